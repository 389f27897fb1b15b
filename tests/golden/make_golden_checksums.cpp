// Writes the list of decoded pictures (decoded-checksums.txt) to standard output; see
// make-golden-checksums.sh. Before a line is written, the GIF files that ImageMagick shows as
// our decoder does are rendered by ImageMagick, and the list is not written when a picture
// differs from its rendering: the committed pixels of those files are ImageMagick's too.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "gif/gif_to_bitmap.h"
#include "tests/golden/decoded_pictures.h"
#include "tests/picconv/gif_fixtures.h"
#include "tests/support/scratch_files.h"

namespace {

// ImageMagick's rendering as red, green, blue bytes, its transparent pixels in the colour they
// stand for, and their opacities; empty when ImageMagick fails.
struct Rendering {
  std::vector<uint8_t> rgb;
  std::vector<uint8_t> alpha;
};

Rendering ImageMagickRendering(const DecodedInput& input, const TemporaryFolder& scratch) {
  const std::string file = scratch.File("rendered.gif");
  WriteWholeFile(file, input.bytes);
  const std::vector<uint8_t> rgba = ImageMagickFrameRgba(file, input.imageMagick->frame);
  const GifRgb background = input.imageMagick->background;
  Rendering rendering;
  for (size_t at = 0; at + 4 <= rgba.size(); at += 4) {
    const bool transparent = rgba[at + 3] == 0;
    rendering.rgb.push_back(transparent ? background.red : rgba[at]);
    rendering.rgb.push_back(transparent ? background.green : rgba[at + 1]);
    rendering.rgb.push_back(transparent ? background.blue : rgba[at + 2]);
    rendering.alpha.push_back(rgba[at + 3]);
  }
  return rendering;
}

// The first place where two pictures of the same size differ, as "(x, y)"; empty if none.
std::string FirstDifference(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& theirs,
                            size_t bytesPerPixel, int width) {
  for (size_t at = 0; at < ours.size(); ++at) {
    if (ours[at] != theirs[at]) {
      const size_t pixel = at / bytesPerPixel;
      const size_t columns = static_cast<size_t>(width);
      // Appended piece by piece: g++ 12 at -O3 misreads "literal" + temporary as an overlap.
      std::string where = "(";
      where += std::to_string(pixel % columns);
      where += ", ";
      where += std::to_string(pixel / columns);
      where += ")";
      return where;
    }
  }
  return {};
}

// Says where the decoder's picture first differs from ImageMagick's; true when they agree.
bool AgreesWithImageMagick(const DecodedInput& input, const TemporaryFolder& scratch) {
  ComposedGif picture;
  TBitmap bitmap;
  if (!DecodeGifPicture(input.bytes, &picture).IsOk() ||
      !FillBitmapFromGif(picture, bitmap).IsOk()) {
    std::cerr << input.name << ": the decoder refuses what ImageMagick renders\n";
    return false;
  }
  const std::vector<uint8_t> ours = ShownRgb(bitmap);
  const Rendering theirs = ImageMagickRendering(input, scratch);
  if (ours.size() != theirs.rgb.size()) {
    std::cerr << input.name << ": ImageMagick's rendering has " << theirs.rgb.size() / 3
              << " pixels, the decoder's picture " << ours.size() / 3 << "\n";
    return false;
  }
  const std::string colour = FirstDifference(ours, theirs.rgb, 3, bitmap.GetWidth());
  const std::string opacity =
      FirstDifference(ShownAlpha(bitmap), theirs.alpha, 1, bitmap.GetWidth());
  if (!colour.empty() || !opacity.empty()) {
    std::cerr << input.name << ": the " << (colour.empty() ? "opacity" : "colour") << " of pixel "
              << (colour.empty() ? opacity : colour) << " differs from ImageMagick's rendering\n";
    return false;
  }
  return true;
}

}  // namespace

int main() {
  const std::vector<DecodedInput> inputs = DecodedInputs();
  const TemporaryFolder scratch;
  bool agreed = true;
  for (const DecodedInput& input : inputs) {
    if (input.imageMagick && !AgreesWithImageMagick(input, scratch))
      agreed = false;
  }
  if (!agreed)
    return 1;
  std::cout << "# The pictures our decoders make of the QAV samples and seeds and of the GIF\n"
               "# samples, seeds and crafted test files; made by tests/golden/"
               "make-golden-checksums.sh.\n"
               "# INPUT WIDTHxHEIGHT PIXEL-FORMAT CRC-32 of the shown red, green, blue bytes, "
               "top row first [alpha CRC-32 of the opacities]\n"
               "# INPUT refused CODE\n";
  for (const DecodedInput& input : inputs)
    std::cout << input.name << " " << DecodedPictureLine(input) << "\n";
  return 0;
}
