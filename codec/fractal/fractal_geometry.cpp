// The geometry of a fractal image and the checks of a decode's inputs.
#include <cstdint>

#include "codec/fractal/fractal_decoder.h"

namespace {

constexpr int64_t kLargestPaddedSide = 32767;                 // W and H are 16-bit signed
constexpr int64_t kWorkingImageByteLimit = int64_t{1} << 31;  // the working image's bytes

// Only meaningful for a non-negative value and a positive step; for example, 100 with step 8 gives
// (100 + 7) / 8 * 8 = 104.
int64_t RoundUpToMultiple(int64_t value, int64_t step) {
  return (value + step - 1) / step * step;
}

}  // namespace

// For example, 300 gives 255 and -5 gives 0.
int ClampByte(int value) {
  return value > 255 ? 255 : (value < 0 ? 0 : value);
}

int BlockSideFromCode(int blockSizeCode) {
  switch (blockSizeCode) {
    case 1:
      return 8;
    case 2:
      return 16;
    case 3:
      return 32;
    default:
      return 4;
  }
}

QavStatus ComputeFractalGeometry(int blockSizeCode, int width, int height,
                                 FractalGeometry* geometry) {
  if (width < 1 || height < 1)
    return QavStatus(QavCode::BadFractalSize);
  const int side = BlockSideFromCode(blockSizeCode);
  // Both padded sides are multiples of 2n, so W * H / n^2 is a multiple of 4 and the domain count
  // below divides exactly. For example, 100 x 50 with n = 4 pads to 104 x 56, giving 364 range and
  // 91 domain blocks.
  const int64_t paddedWidth = RoundUpToMultiple(width, 2 * side);
  const int64_t paddedHeight = RoundUpToMultiple(height, 2 * side);
  if (paddedWidth > kLargestPaddedSide || paddedHeight > kLargestPaddedSide) {
    return QavStatus(QavCode::BadFractalSize);
  }
  // Four bytes per word; the 64-bit product cannot overflow because each side is at most 32767
  // here.
  if (paddedWidth * paddedHeight * 4 >= kWorkingImageByteLimit)
    return QavStatus(QavCode::BadFractalSize);
  geometry->blockSide = side;
  geometry->paddedWidth = static_cast<int>(paddedWidth);
  geometry->paddedHeight = static_cast<int>(paddedHeight);
  geometry->rangeBlocks = static_cast<size_t>(paddedWidth * paddedHeight / (side * side));
  geometry->domainBlocks = geometry->rangeBlocks / 4;
  return QavStatus::Ok();
}

// Doubles while the next power of two fits the request, the reduction limit and the block side, so
// a request of 0 or 1 gives 1 and a request of 3 gives at most 2.
int FractalReductionFor(int blockSide, int requested) {
  int factor = 1;
  while (factor * 2 <= requested && factor * 2 <= kLargestFractalReduction &&
         factor * 2 <= blockSide) {
    factor *= 2;
  }
  return factor;
}

// The factor is a power of two no larger than the block side, so every division is exact and both
// block counts stay unchanged.
FractalGeometry ReducedFractalGeometry(const FractalGeometry& full, int factor) {
  FractalGeometry reduced = full;
  reduced.blockSide = full.blockSide / factor;
  reduced.paddedWidth = full.paddedWidth / factor;
  reduced.paddedHeight = full.paddedHeight / factor;
  return reduced;
}

QavStatus CheckFractalInputs(int blockSizeCode, const uint16_t* domainIndices, size_t blockCount,
                             int width, int height, int iterations) {
  FractalGeometry geometry;
  const QavStatus sizeStatus = ComputeFractalGeometry(blockSizeCode, width, height, &geometry);
  if (!sizeStatus.IsOk())
    return sizeStatus;
  // Zero passes are accepted.
  if (iterations < 0)
    return QavStatus(QavCode::BadIterations);
  // A missing array holds no blocks.
  if (domainIndices == nullptr || blockCount < geometry.rangeBlocks) {
    return QavStatus(QavCode::ShortArrays);
  }
  // Only the first rangeBlocks indices are read, so any extra entries are left unchecked.
  for (size_t block = 0; block < geometry.rangeBlocks; ++block) {
    if (domainIndices[block] >= geometry.domainBlocks)
      return QavStatus(QavCode::BadDomainIndex);
  }
  return QavStatus::Ok();
}
