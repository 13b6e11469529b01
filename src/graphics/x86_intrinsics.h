// x86_intrinsics.h - whether this build targets x86 (or WebAssembly's
// SIMD), and its intrinsics when it does. The SIMD paths of the pixel kernels are compiled only
// there (with function target attributes and a run-time CPU check); other CPUs build the portable
// paths alone.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VORNITCH_X86 1
#else
#define VORNITCH_X86 0
#endif

// WebAssembly's 128-bit SIMD, when the build targets it (-msimd128): every
// engine that takes such a module runs it, so no run-time check.
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define VORNITCH_WASM_SIMD 1
#else
#define VORNITCH_WASM_SIMD 0
#endif
