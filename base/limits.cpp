/*
 * Size checks for the readers: WithinImageLimits tests both bounds, CheckBitmapSize reports which
 * one failed with the size as "width x height", and PaddedRowBytes rounds rows up to 4 bytes.
 */
#include "base/limits.h"

bool WithinImageLimits(int64_t width, int64_t height) {
  if (width < 0 || height < 0 || width > kMaxImageSide || height > kMaxImageSide)
    return false;
  // Both sides are below 2^16, so the product cannot overflow.
  return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= kMaxImagePixels;
}

uint64_t PaddedRowBytes(uint64_t width, int bitsPerPixel) {
  // Example: width 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3 words, so 12 bytes.
  return (width * static_cast<uint64_t>(bitsPerPixel) + 31) / 32 * 4;
}

QavStatus CheckBitmapSize(int64_t width, int64_t height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width < 0 || height < 0)
    return QavStatus(QavCode::NegativeSize, size);
  if (!WithinImageLimits(width, height))
    return QavStatus(QavCode::SizeOverLimit, size);
  return QavStatus::Ok();
}
