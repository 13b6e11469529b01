# What the platform checks (windows-check.sh, arm64-check.sh) share; sourced, not run.
#   fail TEXT    says a check failed, on standard error, and the script goes on; $failed is then 1
#   seconds      the clock, in seconds
#   took START   the time since START (from `seconds`), as "1.2 s"
#   require_made COMMAND FILE...   ends the script, saying to run COMMAND first, when a FILE is missing
failed=0
fail() {
    echo "FAILED: $*" >&2
    failed=1
}
seconds() { date +%s.%N; }
took() { awk -v from="$1" -v to="$(seconds)" 'BEGIN { printf "%.1f s", to - from }'; }
require_made() {
    local command=$1 f
    shift
    for f in "$@"; do
        [[ -e $f ]] || {
            echo "$0: $f is missing: run $command first" >&2
            exit 1
        }
    done
}
