#pragma once
// Whether a build has SSSE3's byte shuffle, for the loops that reorder pixel bytes. On x86 the
// shuffle is compiled with a target attribute and chosen at run time (every x86-64 machine has
// SSE2, not every one SSSE3). A WebAssembly build with SIMD128 and -mssse3 has it always:
// emscripten maps the shuffle onto SIMD128's swizzle.
//
// A loop shuffles what it can with a kernel that returns how many elements it did, and its
// portable form does the rest: QAV_BYTE_SHUFFLED(kernel call) is that count, 0 where the build
// or the machine lacks the shuffle (the kernel is then not compiled, so not named either).

#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QAV_BYTE_SHUFFLE 1
#define QAV_BYTE_SHUFFLE_TARGET __attribute__((target("ssse3")))
// Asked on every loop rather than kept: the answer is one load from the runtime's CPU model,
// and the floors keep no state of their own.
inline bool HasByteShuffle() { return __builtin_cpu_supports("ssse3"); }
#define QAV_BYTE_SHUFFLED(kernelCall) (HasByteShuffle() ? (kernelCall) : size_t{0})
#elif defined(__wasm_simd128__) && defined(__SSSE3__)
#include <tmmintrin.h>
#define QAV_BYTE_SHUFFLE 1
#define QAV_BYTE_SHUFFLE_TARGET
#define QAV_BYTE_SHUFFLED(kernelCall) (kernelCall)
#else
#define QAV_BYTE_SHUFFLED(kernelCall) size_t{0}
#endif
