#!/usr/bin/env bash
# Sets everything up, builds in Release and runs the benchmarks. Extra
# arguments go to the benchmark program (e.g. --benchmark_filter=Wave).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target graphics_bench
./build/bench/graphics_bench "$@"
