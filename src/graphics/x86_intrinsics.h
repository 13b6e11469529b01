// x86_intrinsics.h - whether this build targets x86, and its intrinsics
// when it does. The SIMD paths of the pixel kernels are compiled only there
// (with function target attributes and a run-time CPU check); other CPUs
// build the portable paths alone.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VORNITCH_X86 1
#else
#define VORNITCH_X86 0
#endif
