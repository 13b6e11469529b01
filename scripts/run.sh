#!/usr/bin/env bash
# Sets everything up, builds and runs the program's main job.
# Until the presentation itself is in place, that is the graphics benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./scripts/bench.sh "$@"
