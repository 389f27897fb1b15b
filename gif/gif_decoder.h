#pragma once
// Decoding of the pictures a GIF file shows, composed on its logical screen: the still picture
// (DecodeGifPicture), and for an animation every frame with its delay (DecodeGifFrames).
//
// The choices this decoder makes where the format leaves room:
// - The still picture is the screen after every image up to and including the first one whose
//   graphic control extension has a non-zero delay (the first still of an animation); when no
//   image has a delay, after all of them. A file with a looping extension (NETSCAPE2.0) is an
//   animation even when no image has a delay, and its still is the screen after its first
//   image. Later images are not read.
// - A frame of an animation is the screen right after one image is drawn, one frame an image,
//   shown for that image's delay. Between images each image's disposal method is applied:
//   restore to background clears its area to the background, restore to previous puts back
//   the screen as it was before the image.
// - The screen starts transparent, and the background it is restored to is transparent too:
//   browsers show it so, whatever colour the screen descriptor names. A transparent screen
//   pixel keeps the background colour (the global colour table's entry at the screen's
//   background index, or black when there is no global table or the index lies outside it),
//   which is what viewers that show no transparency see.
// - Images are drawn at their offset and clipped to the screen. A transparent pixel, or a pixel
//   value outside its image's colour table, leaves the screen as it was, as browsers do.
// - A logical screen of width or height 0 takes the extent of the first image with pixels.
// - A file with a trailer and no image shows the empty screen; one that ends before its first
//   image without a trailer is cut short and refused. An image of no pixels needs neither a
//   colour table nor data: a file that ends inside them ends after that image.
// - A file whose images together would take more than GifDecodeLimits::maxPixelWork shows
//   the picture as it stands after the last image within that work, and its animation ends
//   with the last frame within that work.
// - A damaged file (a missing end code, missing pixels, codes past the table, the file cut
//   short) shows what was decoded, the rest as uncovered pixels, once at least one row of an
//   image has been decoded; before that it is refused.
// - The result is a palette image while its colours fit one table of at most 256 entries,
//   else a true-colour image; its opacity, where any pixel is transparent, is kept beside it.

#include <cstddef>
#include <cstdint>
#include <functional>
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
  // Each pixel's opacity, 0 (transparent) or 255, when some pixel is transparent; empty when
  // every pixel is opaque. A transparent pixel's colour is the screen's background colour.
  std::vector<uint8_t> alpha;
  // How many image pixels the LZW decoding produced, clipped ones included: the work done.
  uint64_t decodedPixels = 0;

  bool IsPaletted() const { return !palette.empty(); }
  bool HasTransparency() const { return !alpha.empty(); }
  GifRgb PixelAt(int x, int y) const;
  bool OpaqueAt(int x, int y) const;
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

// Decodes the still picture of the GIF file held in bytes into *picture, or says with a Gif*
// code why the file cannot be shown.
QavStatus DecodeGifPicture(std::span<const uint8_t> bytes, ComposedGif* picture,
                           GifDecodeLimits limits = {});

// What a file's blocks say of it as an animation, read without decoding any pixels.
struct GifAnimationOutline {
  int imageCount = 0;     // images before the trailer, the end of the bytes or a damaged block
  bool anyDelay = false;  // whether some image has a non-zero delay
  // The looping extension's repeat count: how many times the images play again after the
  // first time, 0 for ever; -1 without a looping extension (the images play once).
  int loopCount = -1;

  // An animation has more than one image and a delay or a looping extension; other files of
  // several images are one picture built of tiles.
  bool IsAnimation() const { return imageCount > 1 && (anyDelay || loopCount >= 0); }
};

GifAnimationOutline ReadGifAnimationOutline(std::span<const uint8_t> bytes);

// One frame of an animation: the screen after its image, and how long it shows.
struct GifFrame {
  ComposedGif picture;
  int delay = 0;  // hundredths of a second, as the file gives it (0: none given)
};

// Receives the frames in order; returns false to have no more frames decoded.
using GifFrameSink = std::function<bool(GifFrame frame)>;

// Decodes the frames of the GIF file held in bytes in order, one frame an image, handing each
// to the sink as it is composed, so that no more than one frame is held at a time. Copying the
// screen for a frame counts as work against limits.maxPixelWork as drawing does. The same
// refusals as DecodeGifPicture when not even the first frame shows; a fault later ends the
// frames at the last one that shows.
QavStatus DecodeGifFrames(std::span<const uint8_t> bytes, const GifFrameSink& sink,
                          GifDecodeLimits limits = {});
