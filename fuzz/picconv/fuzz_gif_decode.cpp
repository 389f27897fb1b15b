// Feeds arbitrary bytes to the GIF decoder: the still picture, the outline of the blocks and
// the frames of an animation. Refusals are expected; crashes, out-of-bounds accesses, leaks
// and hangs are not.

#include <cstddef>
#include <cstdint>

#include "gif/gif_decoder.h"

namespace {

// Touches every 7th pixel, colour and opacity, through the accessors that check their bounds.
unsigned TouchPixels(const ComposedGif& picture) {
  unsigned sum = 0;
  for (int y = 0; y < picture.height; y += 7) {
    for (int x = 0; x < picture.width; x += 7) {
      sum += picture.PixelAt(x, y).red + (picture.OpaqueAt(x, y) ? 1u : 0u);
    }
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Smaller limits keep each run fast; the decoding path is the same.
  GifDecodeLimits limits;
  limits.maxPixels = uint64_t{1} << 22;
  limits.maxPixelWork = uint64_t{1} << 25;
  ComposedGif picture;
  if (!DecodeGifPicture({data, size}, &picture, limits).IsOk())
    return 0;
  unsigned sum = TouchPixels(picture);
  if (ReadGifAnimationOutline({data, size}).IsAnimation()) {
    (void)DecodeGifFrames(
        {data, size},
        [&sum](GifFrame frame) {
          sum += TouchPixels(frame.picture) + static_cast<unsigned>(frame.delay);
          return true;
        },
        limits);
  }
  static_cast<void>(sum);
  return 0;
}
