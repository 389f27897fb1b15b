#pragma once
// Colours of a bitmap's pixels, whatever its layout: for views that cannot take the rows as
// they are (colour masks of any kind) and for checks against reference pictures.

#include <cstddef>
#include <cstdint>

#include "surface/bitmap.h"

// Writes the GetWidth() colours of a row as 0xFFRRGGBB words. Indexed pixels take their
// palette's colour (black beyond its end or without one); masked fields are scaled to 8 bits,
// so a full field gives 255. Rows outside the bitmap are refused like RowData refuses them.
void ConvertRowToXrgb32(const TBitmap& bitmap, int row, uint32_t* colours);

// Writes the colours as 0xAARRGGBB words: as ConvertRowToXrgb32, with the opacity that the
// alpha mask gives each pixel (255 for every pixel of a bitmap without one).
void ConvertRowToArgb32(const TBitmap& bitmap, int row, uint32_t* colours);

// Writes the colours as red, green, blue and opacity bytes, as a canvas or a PNG takes them:
// ConvertRowToArgb32's colours byte by byte. `colours` is GetWidth() words of room for the
// layouts that go through ConvertRowToArgb32; 24-bit rows are reordered in one step.
void ConvertRowToRgba(const TBitmap& bitmap, int row, uint32_t* colours, uint8_t* rgba);

// An 0xAARRGGBB word with its colours multiplied by its opacity, as Qt's premultiplied
// ARGB32 holds it: the form in which the colours of pixels of any opacity average right.
inline uint32_t PremultipliedArgb(uint32_t argb) {
  const uint32_t alpha = argb >> 24;
  const auto times = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
  return alpha << 24 | times(argb >> 16 & 0xFF) << 16 | times(argb >> 8 & 0xFF) << 8 |
         times(argb & 0xFF);
}

// The value of pixel x of a row of 16 or 32 bits per pixel (little-endian words), for masks.
inline uint32_t MaskedPixelValue(const uint8_t* row, int x, int bitsPerPixel) {
  if (bitsPerPixel == 16)
    return static_cast<uint32_t>(row[x * 2] | row[x * 2 + 1] << 8);
  const uint8_t* p = row + static_cast<ptrdiff_t>(x) * 4;
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}

// The palette index of pixel x of a row of 1, 4 or 8 bits per pixel.
unsigned PaletteIndexInRow(const uint8_t* row, int x, int bitsPerPixel);

// The reverse for 1 bit per pixel: `width` indices (0 or 1, one a byte) packed into a row, the
// leftmost pixel in the most significant bit; the unused low bits of the last byte are 0.
void PackOneBitRow(const uint8_t* indices, int width, uint8_t* row);
