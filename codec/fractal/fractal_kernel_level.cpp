/*
 * Picks the instruction-set level the pixel loops run at: the widest level this build and machine
 * support, lowered to the requested one when that is narrower.
 */
#include "codec/fractal/fractal_kernel_level.h"

#include "codec/fractal/fractal_vector_forms.h"

namespace {

FractalKernelLevel WidestSupportedLevel() {
#if defined(QAV_FRACTAL_AVX2)
  // The CPU query runs once, on the first call; later calls reuse the answer.
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  return hasAvx2 ? FractalKernelLevel::Avx2 : FractalKernelLevel::Sse2;
#elif defined(QAV_FRACTAL_SSE2)
  return FractalKernelLevel::Sse2;
#else
  return FractalKernelLevel::Portable;
#endif
}

}  // namespace

FractalKernelLevel ResolveFractalKernelLevel(FractalKernelLevel requested) {
  const FractalKernelLevel widest = WidestSupportedLevel();
  if (requested == FractalKernelLevel::Best)
    return widest;
  // Relies on the enum order Portable < Sse2 < Avx2, so the smaller of the request and the widest
  // level wins.
  return static_cast<int>(requested) < static_cast<int>(widest) ? requested : widest;
}
