#!/usr/bin/env bash
# Sets everything up, builds in Release and runs the benchmarks. Extra
# arguments go to the benchmark program (e.g. --benchmark_filter=Wave).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
bash scripts/install-deps.sh
mapfile -t flags < <(vornitch_cmake_flags)
cmake -S . -B build "${flags[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(vornitch_jobs)" --target graphics_bench
./build/bench/graphics_bench "$@"
