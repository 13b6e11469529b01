#!/usr/bin/env bash
# Sets everything up, builds the three programs (vornitch, vornitch-capture,
# vornitch-pak) and the default data files (not the tests and benchmarks), and
# runs the presentation in a window with sound.
# Arguments are passed on to vornitch (--data DIR for data files of your own;
# VORNITCH_DATA works too). Without them it plays the data the build made.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
bash scripts/install-deps.sh
log=$(mktemp)
trap 'rm -f "$log"' EXIT
echo "building vornitch, vornitch-capture and vornitch-pak..." >&2
if ! vornitch_build build -- vornitch vornitch-capture vornitch-pak default_assets >"$log" 2>&1; then
    cat "$log" >&2
    echo "run.sh: the build failed (see above)" >&2
    exit 1
fi
rm -f "$log"
data=()
[[ -z "${VORNITCH_DATA:-}" ]] && data=(--data build/data)
exec build/bin/vornitch "${data[@]}" "$@"
