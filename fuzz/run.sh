#!/usr/bin/env bash
# run.sh BUILD_DIR SECONDS: runs every fuzz target of BUILD_DIR for SECONDS over its corpus.
# A crash, a sanitizer report, a time-out (10 s for one input) or an input using more than
# 2 GiB fails the run; the input is left in BUILD_DIR/artifacts/ to be kept in fuzz/regressions/.
set -uo pipefail
build=$1
seconds=${2:-60}
shopt -s nullglob
targets=("$build"/fuzz/*_fuzz)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/fuzz" >&2; exit 1; }
mkdir -p "$build/artifacts" "$build/logs"
failed=0
for target in "${targets[@]}"; do
    name=$(basename "$target")
    corpus=$build/corpus/$name
    log=$build/logs/$name.log
    rm -f "$build/artifacts/$name-"*
    echo "fuzz: $name for ${seconds}s over $corpus ($(ls "$corpus" | wc -l) inputs)"
    # stdout and stderr of the target go to the log; libFuzzer prints a line per new input.
    if "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
        -artifact_prefix="$build/artifacts/$name-" -print_final_stats=1 \
        "$corpus" >"$log" 2>&1; then
        grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
        echo "fuzz: $name passed"
    else
        failed=1
        echo "fuzz: $name FAILED; the end of $log:"
        tail -n 60 "$log"
        for artifact in "$build/artifacts/$name-"*; do
            echo "fuzz: failing input $artifact ($(stat -c %s "$artifact") bytes); keep it in" \
                 "fuzz/regressions/ once fixed. First bytes:"
            od -A x -t x1z -N 256 "$artifact"
        done
    fi
done
exit $failed
