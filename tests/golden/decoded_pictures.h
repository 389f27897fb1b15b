#pragma once
// The pictures our decoders make of every QAV sample and seed and of every GIF sample, seed and
// crafted test file, each as one line of text, and the committed list of those lines
// (decoded-checksums.txt). A changed decoder differs from the list until the list is made again
// on purpose with make-golden-checksums.sh.
//
// A line is "WIDTHxHEIGHT FORMAT CRC" for a shown picture: its size, its pixel format as the
// bitmap surface names it (pf1bit, pf8bit, pf24bit, ...) and the CRC-32 (zlib's) of the picture
// as a view without transparency paints it: every row from the top, every pixel from the left
// as its red, green and blue bytes. A picture with alpha adds "alpha CRC", the CRC-32 of its
// opacities in the same order. A refused file's line is "refused CODE", the name of the
// refusal's code.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gif/gif_decoder.h"
#include "surface/bitmap.h"

// How ImageMagick shows a GIF file that it shows as our decoder does: the frame that is the
// picture (counted from 0, the frames before it composed under it), and the colour that the
// pixels it leaves transparent stand for (transparent in our picture too).
struct ImageMagickView {
  int frame = 0;
  GifRgb background;
};

struct DecodedInput {
  enum class Format { kQav, kGif };
  std::string name;  // the file's path in the checkout, or crafted-gif/TABLE/CASE
  Format format = Format::kQav;
  std::vector<uint8_t> bytes;
  std::optional<ImageMagickView> imageMagick;  // set where ImageMagick must agree
};

// Every input, files read from the checkout, crafted files made as the tests make them.
std::vector<DecodedInput> DecodedInputs();

// The input's picture as a line, with the same limits as the viewer and the converter.
std::string DecodedPictureLine(const DecodedInput& input);

// The committed lines by input name; throws std::runtime_error when the list cannot be read.
std::map<std::string, std::string> CommittedDecodedPictures();

// The picture as a view without transparency paints it: red, green and blue bytes, top row
// first.
std::vector<uint8_t> ShownRgb(const TBitmap& bitmap);
// The opacity of each pixel in the same order (all 255 for a bitmap without alpha).
std::vector<uint8_t> ShownAlpha(const TBitmap& bitmap);
