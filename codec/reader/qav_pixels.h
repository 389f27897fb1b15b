#pragma once
// A QAV file decoded into the layouts that programs outside the viewer take: red, green, blue
// and alpha bytes for every picture, or the palette indices and the palette of a palette
// picture. Rows run top row first. The pixel blocks come from malloc and their takers free them
// with std::free, so that a C caller can own them as they are.
//
// A fractal picture is decoded pass by pass in its own RGBA layout: the working image is the
// picture handed over, which keeps the decode's peak memory near twice the picture's.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "base/status.h"
#include "codec/reader/decode_options.h"
#include "surface/palette.h"

struct TFreeWithStdFree {
  void operator()(uint8_t* block) const { std::free(block); }
};
using TMallocBlock = std::unique_ptr<uint8_t[], TFreeWithStdFree>;

struct TRgbaPixels {
  int width = 0;
  int height = 0;
  size_t stride = 0;  // bytes from one row to the next
  TMallocBlock rgba;  // alpha 255 everywhere
};

struct TIndexedPixels {
  int width = 0;
  int height = 0;
  size_t stride = 0;                  // bytes from one row to the next
  int bitsPerPixel = 0;               // as the file stores them: 1 or 8
  std::vector<PALETTEENTRY> palette;  // 2 or 256 entries: every index names one
  TMallocBlock indices;               // one byte a pixel
};

// Palette pictures whole; fractal pictures with the options' passes, reduction, threads and
// pass callback. On failure *pixels is left empty.
QavStatus ReadQAVRgba(std::span<const uint8_t> bytes, const QavDecodeOptions& options,
                      TRgbaPixels* pixels);

// Palette pictures only: NotPalettePicture for a fractal one, which is refused after its
// headers are checked and before anything is decoded.
QavStatus ReadQAVIndexed(std::span<const uint8_t> bytes, const QavDecodeOptions& options,
                         TIndexedPixels* pixels);
