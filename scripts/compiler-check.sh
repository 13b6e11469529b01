#!/usr/bin/env bash
# Proves that another compiler with another CPU's instructions gives the same frames and the same
# soundtrack: builds the capture tool with clang for x86-64-v3 (AVX2 and FMA; VORNITCH_CHECK_MARCH
# names another -march) in build-clang/, then captures the table of runs of
# scripts/capture-table.sh with it and with the native build's (build/, built first if need be)
# and compares them byte for byte; then the native build's captures with the C library's
# mathematics for a CPU without FMA. The machine must run the instructions it builds for.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
bash scripts/install-deps.sh clang
march=${VORNITCH_CHECK_MARCH:-x86-64-v3}
clang -march="$march" -x c -o /dev/null - <<<'int main(void) { return 0; }' 2>/dev/null || {
    echo "clang does not know -march=$march" >&2
    exit 1
}
# x86-64-v3's own instructions (AVX2 and FMA among them); for another -march the run tells.
if [[ $march == x86-64-v3 ]]; then
    for flag in avx2 fma bmi2 movbe; do
        grep -qw "$flag" /proc/cpuinfo || {
            echo "this CPU has no $flag, so it cannot run x86-64-v3 code: set VORNITCH_CHECK_MARCH" >&2
            exit 1
        }
    done
fi

vornitch_build build -- vornitch-capture default_assets
vornitch_build build-clang -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    "-DCMAKE_C_FLAGS=-march=$march" "-DCMAKE_CXX_FLAGS=-march=$march" \
    -DVORNITCH_TESTS=OFF -DVORNITCH_BENCH=OFF -- vornitch-capture
# No multiply and add fused anywhere in it, run by the table or not.
fused=$(objdump -d build-clang/bin/vornitch-capture | grep -c -E "\svf(n)?m(add|sub)" || true)
[[ $fused -eq 0 ]] || {
    echo "clang's $march capture tool holds $fused fused multiply-adds (objdump -d)" >&2
    exit 1
}
bash scripts/capture-table.sh build-clang/table-native build/bin/vornitch-capture
bash scripts/capture-table.sh build-clang/table-clang build-clang/bin/vornitch-capture
bash scripts/capture-table.sh --compare build-clang/table-native build-clang/table-clang
# And the native build on a CPU without FMA or AVX2, as far as the C library's sin, cos and pow
# are concerned: glibc picks other versions of them there, which differ in the last bit for a
# few arguments.
GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA \
    bash scripts/capture-table.sh build-clang/table-no-fma build/bin/vornitch-capture
bash scripts/capture-table.sh --compare build-clang/table-native build-clang/table-no-fma
