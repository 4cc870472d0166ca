#!/usr/bin/env bash
# run.sh BUILD_DIR SECONDS [START_INPUTS]: runs every fuzz target of BUILD_DIR for SECONDS over its
# corpus. A crash, a sanitizer report, a time-out (10 s for one input) or an input using more than
# 2 GiB fails the run; the input is left in BUILD_DIR/artifacts/ to be kept in fuzz/regressions/.
#
# libFuzzer first replays every input it starts from, and only then mutates. With START_INPUTS (a
# number), each target starts from at most that many of its corpus inputs: all the writer-made
# ones (writer_*, script_*) and an even spread by name of the others, copied into
# BUILD_DIR/corpus-sample/<target>/, where the inputs it finds go as well. A short run (CI's
# minute) then spends its time fuzzing instead of replaying thousands of peer movies.
#
# At the end one line per target says its executions: all of them, those of the replay, the mean
# rate and the inputs it added.
set -uo pipefail
build=$1
seconds=${2:-60}
start_inputs=${3:-}
if [ -n "$start_inputs" ] && ! [[ "$start_inputs" =~ ^[1-9][0-9]*$ ]]; then
    echo "run.sh: START_INPUTS must be a positive number, not '$start_inputs'" >&2
    exit 2
fi
shopt -s nullglob
targets=("$build"/fuzz/*_fuzz)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/fuzz" >&2; exit 1; }
mkdir -p "$build/artifacts" "$build/logs"

# sample_corpus FROM TO COUNT: fills TO afresh with at most COUNT inputs of FROM.
sample_corpus() {
    local from=$1 to=$2 count=$3
    rm -rf "$to"
    mkdir -p "$to"
    local -a own=() others=()
    local file
    for file in "$from"/*; do
        [ -f "$file" ] || continue
        case $(basename "$file") in
            writer_* | script_*) own+=("$file") ;;
            *) others+=("$file") ;;
        esac
    done
    local -a chosen=("${own[@]:0:$count}")
    local room=$((count - ${#chosen[@]}))
    if [ "$room" -gt 0 ] && [ ${#others[@]} -gt 0 ]; then
        if [ ${#others[@]} -le "$room" ]; then
            chosen+=("${others[@]}")
        else
            local i
            for ((i = 0; i < room; i++)); do
                chosen+=("${others[$((i * ${#others[@]} / room))]}")
            done
        fi
    fi
    [ ${#chosen[@]} -eq 0 ] || cp "${chosen[@]}" "$to/"
}

# The value of a final-statistics line (stat::NAME: VALUE) of a log, or empty.
stat_of() { sed -n "s/^stat::$2: *//p" "$1" | tail -n 1; }

failed=0
summary=()
for target in "${targets[@]}"; do
    name=$(basename "$target")
    corpus=$build/corpus/$name
    if [ -n "$start_inputs" ]; then
        sample_corpus "$corpus" "$build/corpus-sample/$name" "$start_inputs"
        corpus=$build/corpus-sample/$name
    fi
    # Inputs longer than this are cut (those of the corpus too). Action byte code beyond 4 KiB
    # only makes each input slower: the run's op allowance ends long before (fuzz_op_limits.h).
    case $name in
        run_actions_fuzz) max_len=4096 ;;
        *) max_len=65536 ;;
    esac
    log=$build/logs/$name.log
    rm -f "$build/artifacts/$name-"*
    inputs=$(ls "$corpus" | wc -l)
    echo "fuzz: $name for ${seconds}s over $corpus ($inputs inputs)"
    # stdout and stderr of the target go to the log; libFuzzer prints a line per new input.
    # Inputs that run quicker are mutated more often (up to 30 times): slow movies stay in the
    # corpus with their coverage, but no longer take most of the time (three to four times the
    # executions, and as many features found, in the playing target).
    if "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len="$max_len" \
        -entropic_scale_per_exec_time=1 -artifact_prefix="$build/artifacts/$name-" \
        -print_final_stats=1 "$corpus" >"$log" 2>&1; then
        grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
        echo "fuzz: $name passed"
        outcome=passed
    else
        failed=1
        outcome=FAILED
        echo "fuzz: $name FAILED; the end of $log:"
        tail -n 60 "$log"
        for artifact in "$build/artifacts/$name-"*; do
            echo "fuzz: failing input $artifact ($(stat -c %s "$artifact") bytes); keep it in" \
                 "fuzz/regressions/ once fixed. First bytes:"
            od -A x -t x1z -N 256 "$artifact"
        done
    fi
    runs=$(stat_of "$log" number_of_executed_units)
    # A run that died early may have no final statistics: its last status line counts then.
    [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9][0-9]*\)\t.*/\1/p' "$log" | tail -n 1)
    # The status line that ends the replay of the starting inputs.
    replayed=$(sed -n 's/^#\([0-9][0-9]*\)\tINITED.*/\1/p' "$log" | tail -n 1)
    rate=$(stat_of "$log" average_exec_per_sec)
    added=$(stat_of "$log" new_units_added)
    if [ -n "$replayed" ]; then
        replay="$replayed replaying $inputs inputs"
    else
        replay="the replay of $inputs inputs did not finish"
    fi
    summary+=("$(printf '%-18s %-6s %9s runs (%s), %s exec/s, %s inputs added' "$name" \
        "$outcome" "${runs:-?}" "$replay" "${rate:-?}" "${added:-?}")")
done
echo "fuzz: executions per target (${seconds}s each):"
printf '  %s\n' "${summary[@]}"
exit $failed
