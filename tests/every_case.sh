#!/usr/bin/env bash
# Runs every case of a GoogleTest program in one process where it can, for where a process start
# costs more than most cases (under Wine). A case that crashes the program, or runs longer than
# CASE_SECONDS, is named as failed and the program is started again on the cases it had not run
# yet, so that, as with one CTest test a case, every case runs and every failure is named.
#   tests/every_case.sh CASE_SECONDS COMMAND...
# COMMAND is the test program, after its runner if it has one. The status is 0 when every case
# passed (or was skipped).
set -uo pipefail
case_seconds=$1
shift
out=$(mktemp)
trap 'rm -f "$out" "$out.hung"' EXIT

# Ends PID when the case it runs has run CASE_SECONDS, and says so in $out.hung.
watch_case() { # PID
    local started_cases=0 now since=$SECONDS
    while kill -0 "$1" 2>/dev/null; do
        sleep 1
        now=$(grep -c '^\[ RUN      \] ' "$out")
        if [[ $now != "$started_cases" ]]; then
            started_cases=$now
            since=$SECONDS
        elif ((SECONDS - since > case_seconds)); then
            echo "ran longer than $case_seconds s" >"$out.hung"
            kill "$1" 2>/dev/null
            return
        fi
    done
}

ran=()    # the cases already run, which a new start leaves out
failed=() # the cases that failed, and how when they ended the program
status_all=0
while :; do
    filter=()
    if ((${#ran[@]})); then
        filter=("--gtest_filter=-$(
            IFS=:
            echo "${ran[*]}"
        )")
    fi
    rm -f "$out.hung"
    "$@" "${filter[@]}" >"$out" 2>&1 &
    pid=$!
    watch_case "$pid" >/dev/null 2>&1 & # not on the output, which CTest reads to its end
    watcher=$!
    status=0
    wait "$pid" 2>/dev/null || status=$?
    kill "$watcher" 2>/dev/null
    wait "$watcher" 2>/dev/null
    cat "$out"
    # A failed case's end line: its name, then " (N ms)" or ", where GetParam() = ...".
    mapfile -t -O "${#failed[@]}" failed < <(sed -n 's/^\[  FAILED  \] \([^ ,]*\.[^ ,]*\)[ ,].*/\1/p' "$out" | awk '!seen[$0]++')
    if grep -q '^\[==========\] .* ran\.' "$out"; then
        [[ $status -eq 0 && ${#failed[@]} -eq 0 ]] || status_all=1
        break
    fi
    status_all=1
    # The case the program was in when it ended: started, with no line of its end.
    mapfile -t started < <(sed -n 's/^\[ RUN      \] \(.*\)/\1/p' "$out" | awk '!seen[$0]++')
    if ((${#started[@]} == 0)); then
        failed+=("(before its first case): the program ended with status $status")
        break
    fi
    last=${started[-1]}
    if grep -qE "^\[ +(OK|FAILED|SKIPPED) +\] ${last//./\\.} \(" "$out"; then
        failed+=("(after $last): the program ended with status $status")
    else
        how="the program ended with status $status in it"
        [[ -f $out.hung ]] && how=$(cat "$out.hung")
        failed+=("$last: $how")
    fi
    ran+=("${started[@]}")
done
if ((${#failed[@]})); then
    echo "every case run, ${#failed[@]} failed:"
    printf '[  FAILED  ] %s\n' "${failed[@]}"
fi
exit "$status_all"
