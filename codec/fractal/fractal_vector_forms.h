#pragma once
// Which vector forms of the pixel loops a build compiles. On x86: the SSE2 forms (every x86-64
// machine has them) and the AVX2 forms, chosen at run time. A WebAssembly build with SIMD128
// and -msse2 compiles the SSE2 forms as well: emscripten maps SSE2's intrinsics onto SIMD128
// instructions, which gives the same pixels at well under half the portable form's time there.

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QAV_FRACTAL_SSE2 1
#define QAV_FRACTAL_AVX2 1
#elif defined(__wasm_simd128__) && defined(__SSE2__)
#include <emmintrin.h>
#define QAV_FRACTAL_SSE2 1
#endif
