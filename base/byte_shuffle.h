#pragma once
// Whether a build has SSSE3's byte shuffle, for the loops that reorder pixel bytes. On x86 the
// shuffle is compiled with a target attribute and chosen at run time (every x86-64 machine has
// SSE2, not every one SSSE3). A WebAssembly build with SIMD128 and -mssse3 has it always:
// emscripten maps the shuffle onto SIMD128's swizzle.

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QAV_BYTE_SHUFFLE 1
#define QAV_BYTE_SHUFFLE_TARGET __attribute__((target("ssse3")))
inline bool HasByteShuffle() {
  static const bool hasSsse3 = __builtin_cpu_supports("ssse3");
  return hasSsse3;
}
#elif defined(__wasm_simd128__) && defined(__SSSE3__)
#include <tmmintrin.h>
#define QAV_BYTE_SHUFFLE 1
#define QAV_BYTE_SHUFFLE_TARGET
inline bool HasByteShuffle() {
  return true;
}
#endif
