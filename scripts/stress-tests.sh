#!/usr/bin/env bash
# Runs a build tree's tests several times in a row while every core is busy (stress-ng), to show
# that no test depends on the machine's speed. Each load is bounded by a timeout and ends with its
# run, so a machine shared with others is not left loaded.
#
#   scripts/stress-tests.sh BUILD_DIR [RUNS] [CTEST ARGUMENTS...]
#
# RUNS is 5 by default; the ctest arguments default to "-j 6" (e.g. -R Mplayer --repeat
# until-fail:50 -j 6). Prints one line a run and the number of runs that passed; the exit status
# is 0 only when every run passed.
set -uo pipefail
if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [RUNS] [CTEST ARGUMENTS...]" >&2
    exit 2
fi
build=$1
runs=${2:-5}
shift $(($# < 2 ? $# : 2))
ctest_args=("$@")
[ ${#ctest_args[@]} -gt 0 ] || ctest_args=(-j 6)
command -v stress-ng >/dev/null || { echo "stress-ng is not installed" >&2; exit 2; }
[ -f "$build/CTestTestfile.cmake" ] || { echo "$build holds no tests" >&2; exit 2; }

# One load at most this long; a run that outlasts it goes on unloaded (and says so).
load_seconds=${STRESS_SECONDS:-900}
stress_pid=
stop_load() {
    if [ -n "$stress_pid" ]; then
        kill "$stress_pid" 2>/dev/null
        wait "$stress_pid" 2>/dev/null
        stress_pid=
    fi
}
trap stop_load EXIT INT TERM

passed=0
for run in $(seq 1 "$runs"); do
    stress-ng --cpu 0 --timeout "${load_seconds}s" --quiet &
    stress_pid=$!
    sleep 1 # the workers are up
    start=$(date +%s)
    log=$(mktemp "${TMPDIR:-/tmp}/stress-tests-XXXXXX")
    (cd "$build" && ctest --output-on-failure "${ctest_args[@]}") >"$log" 2>&1
    status=$?
    loaded=yes
    kill -0 "$stress_pid" 2>/dev/null || loaded="no (the load ended first)"
    stop_load
    summary=$(grep -E "tests passed|No tests were found" "$log" | tail -1)
    echo "run $run: ${summary:-no summary} in $(($(date +%s) - start)) s, loaded all along: $loaded"
    if [ $status -eq 0 ]; then
        passed=$((passed + 1))
    else
        grep -E "\((Failed|Timeout|SEGFAULT|Subprocess aborted)\)" "$log" | sed 's/^/    /'
        echo "    full output: $log"
        continue
    fi
    rm -f "$log"
done
echo "$passed of $runs runs passed"
[ "$passed" -eq "$runs" ]
