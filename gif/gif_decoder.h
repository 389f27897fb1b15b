#pragma once
// Decoding of the picture a GIF file shows, composed on its logical screen.
//
// The choices this decoder makes where the format leaves room:
// - The picture is the screen after every image up to and including the first one whose
//   graphic control extension has a non-zero delay (the first still of an animation); when no
//   image has a delay, after all of them. Later images are not read. Between images each
//   image's disposal method is applied: restore to background clears its area to the
//   background, restore to previous puts back the screen as it was before the image.
// - Images are drawn at their offset and clipped to the screen. Screen pixels that no image
//   covers take the background colour: the global colour table's entry at the screen's
//   background index, or black when there is no global table or the index lies outside it.
//   A transparent pixel, or a pixel value outside its image's colour table, leaves the screen
//   as it was, as browsers do.
// - A logical screen of width or height 0 takes the extent of the first image with pixels.
// - A file with a trailer and no image shows the empty screen; one that ends before its first
//   image without a trailer is cut short and refused.
// - A file whose images together would take more than GifDecodeLimits::maxPixelWork shows
//   the picture as it stands after the last image within that work.
// - A damaged file (a missing end code, missing pixels, codes past the table, the file cut
//   short) shows what was decoded, the rest as uncovered pixels, once at least one row of an
//   image has been decoded; before that it is refused.
// - The result is a palette image while its colours fit one table of at most 256 entries,
//   else a true-colour image.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/limits.h"
#include "base/status.h"

struct GifRgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const GifRgb&) const = default;
};

// The composed picture. Rows run top-down; row 0 is the top of the picture.
struct ComposedGif {
  int width = 0;
  int height = 0;
  // Palette form: palette holds at most 256 colours and indices one byte a pixel.
  std::vector<GifRgb> palette;
  std::vector<uint8_t> indices;
  // True-colour form (palette empty): three bytes a pixel, red, green, blue.
  std::vector<uint8_t> rgb;
  // How many image pixels the LZW decoding produced, clipped ones included: the work done.
  uint64_t decodedPixels = 0;

  bool IsPaletted() const { return !palette.empty(); }
  GifRgb PixelAt(int x, int y) const;
};

struct GifDecodeLimits {
  // Bounds the logical screen and each image: the limit every reader keeps; GIF sizes go up
  // to 65535 x 65535.
  uint64_t maxPixels = kMaxImagePixels;
  // Bounds the pixels decoded, drawn, saved and restored for all images together, about a
  // second of work. Past it the images that are left are not drawn: a small file can hold
  // many thousands of images as large as the screen, each with next to no data.
  uint64_t maxPixelWork = uint64_t{1} << 30;
};

// Decodes the picture of the GIF file held in bytes into *picture, or says with a Gif* code
// why the file cannot be shown.
QavStatus DecodeGifPicture(std::span<const uint8_t> bytes, ComposedGif* picture,
                           GifDecodeLimits limits = {});
