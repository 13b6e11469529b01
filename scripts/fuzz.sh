#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/: libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz/ with clang and runs each for SECONDS (default 60), all at once, one
# core each, on a copy of its seed corpus. What a target finds is copied into
# fuzz/regressions/<target>/, which tests/fuzz_regression_test.cpp replays in the
# regular build; the script then exits 1.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
root=$PWD
seconds=${1:-60}
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2; }
targets=(pak_picture module png png_writer tga pak_walk song_capture capture_run program_options)
# A whole capture takes about a second: its inputs (a list of edits, 7 bytes
# each) get their full length from the start instead of growing to it.
declare -A target_flags=([capture_run]="-max_len=114 -len_control=0")

# clang, and the runtime libraries that hold libFuzzer.
bash scripts/install-deps.sh clang libclang-rt-14-dev

build=$root/build-fuzz
mkdir -p "$build"
vornitch_build "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVORNITCH_FUZZ=ON \
    -DVORNITCH_TESTS=OFF -DVORNITCH_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo "${vornitch_sanitizer_flags[@]}" \
    -- "${targets[@]/#/fuzz_}" >"$build/build.log" 2>&1 ||
    { cat "$build/build.log" >&2; exit 1; }

# The entries change the current directory (the archive reader reads index.dat
# from it), so every path given to a fuzzer is absolute. The run's corpus is
# kept between runs, so a later run starts from what an earlier one learnt.
run=$build/run
mkdir -p "$run"
# Scratch files in memory where there is such a folder: ten times the executions.
[[ -d /dev/shm && -w /dev/shm ]] && export TMPDIR=/dev/shm
# Every finding kept so far, first, through clang's sanitizers (the regular test
# build replays them too, but GCC's checks do not see every fault clang's do).
for t in "${targets[@]}"; do
    kept=("$root/fuzz/regressions/$t/"*)
    [[ -e "${kept[0]}" ]] || continue
    "$build/fuzz/fuzz_$t" -timeout=10 -artifact_prefix="$run/$t-regressions-" "${kept[@]}" >"$run/$t-regressions.log" 2>&1 || {
        tail -n 30 "$run/$t-regressions.log" >&2
        echo "fuzz_$t fails on a kept finding (log: $run/$t-regressions.log)" >&2
        exit 1
    }
done
pids=()
for t in "${targets[@]}"; do
    mkdir -p "$run/$t/corpus" "$run/$t/findings"
    rm -f "$run/$t/findings/"*
    cp -n "$root/fuzz/corpus/$t/"* "$run/$t/corpus/"
    # shellcheck disable=SC2086 # the flags are words
    "$build/fuzz/fuzz_$t" "$run/$t/corpus" ${target_flags[$t]:-} -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -malloc_limit_mb=1024 -close_fd_mask=3 -print_final_stats=1 \
        -artifact_prefix="$run/$t/findings/" >"$run/$t.log" 2>&1 &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

status=0
for t in "${targets[@]}"; do
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/$t.log")
    echo "fuzz_$t: ${runs:-?} executions in ${seconds} s (log: $run/$t.log)"
    for finding in "$run/$t/findings/"*; do
        [[ -e "$finding" ]] || continue
        mkdir -p "$root/fuzz/regressions/$t"
        cp "$finding" "$root/fuzz/regressions/$t/"
        echo "fuzz_$t found a fault: fuzz/regressions/$t/$(basename "$finding")" >&2
        status=1
    done
done
exit $status
