#!/usr/bin/env bash
# Sets everything up, builds in Release and runs the benchmarks. Extra
# arguments go to the benchmark program (e.g. --benchmark_filter=Wave).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
bash scripts/install-deps.sh
vornitch_build build -DCMAKE_BUILD_TYPE=Release -- graphics_bench
./build/bench/graphics_bench "$@"
