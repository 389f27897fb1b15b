/*
 * Turns rows of any bitmap layout into 32-bit colour words or RGBA bytes. ConvertRow picks the
 * path by depth: 1, 4 and 8 bits look up the palette, and 24 bits reorder blue, green, red. Every
 * other depth reads mask fields, which MaskField scales to 0..255. For RGBA output, 24-bit rows
 * skip the colour words: a four-pixel SSSE3 step runs where QAV_BYTE_SHUFFLE is defined, and a
 * plain loop does the rest.
 */
#include "surface/pixel_colours.h"

#include <bit>

#include "base/byte_shuffle.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000;

uint32_t Xrgb(uint32_t red, uint32_t green, uint32_t blue) {
  return kOpaque | red << 16 | green << 8 | blue;
}

// Extracts the field of a mask from a pixel and scales it to 0..255 with rounding.
class MaskField {
 public:
  // countr_zero of 0 is 32, and shifting a 32-bit value by 32 is undefined. So an empty mask gets
  // shift 0 and top 0, which Scale turns into 0.
  explicit MaskField(uint32_t mask)
      : mask_(mask), shift_(mask == 0 ? 0 : std::countr_zero(mask)), top_(mask >> shift_) {}
  uint32_t Scale(uint32_t pixel) const {
    if (top_ == 0)
      return 0;
    const uint64_t value = (pixel & mask_) >> shift_;
    // Mask 0x7C00 has shift 10 and top 31, so a field of 16 gives (4080 + 15) / 31 = 132.
    return static_cast<uint32_t>((value * 255 + top_ / 2) / top_);
  }

 private:
  uint32_t mask_;
  int shift_;
  uint64_t top_;
};

// The masks a layout without stored ones implies.
TColorMasks ImpliedMasks(int bitsPerPixel) {
  if (bitsPerPixel == 16)
    return {0x7C00, 0x03E0, 0x001F};
  return {0x00FF0000, 0x0000FF00, 0x000000FF};
}

void ConvertIndexedRow(const TBitmap& bitmap, const uint8_t* row, uint32_t* colours) {
  const int bits = bitmap.BitsPerPixel();
  const TPalette* palette = bitmap.GetPalette();
  // Without a palette, known is 0, so every pixel falls to opaque black.
  const size_t known = palette ? palette->Size() : 0;
  for (int x = 0; x < bitmap.GetWidth(); ++x) {
    const size_t index = PaletteIndexInRow(row, x, bits);
    if (index >= known) {
      colours[x] = kOpaque;
      continue;
    }
    const PALETTEENTRY& entry = palette->Entries()[index];
    colours[x] = Xrgb(entry.peRed, entry.peGreen, entry.peBlue);
  }
}

// With keepAlpha false every pixel is opaque, whatever the masks say.
void ConvertMaskedRow(const TBitmap& bitmap, const uint8_t* row, bool keepAlpha,
                      uint32_t* colours) {
  const TColorMasks masks =
      bitmap.HasColorMasks() ? bitmap.GetColorMasks() : ImpliedMasks(bitmap.BitsPerPixel());
  const MaskField red(masks.red), green(masks.green), blue(masks.blue);
  // Alpha is scaled only when it is asked for and the masks have an alpha field; otherwise the
  // 0xFF from Xrgb stays.
  const bool alphaShown = keepAlpha && masks.alpha != 0;
  const MaskField alpha(alphaShown ? masks.alpha : 0);
  const int bits = bitmap.BitsPerPixel();
  for (int x = 0; x < bitmap.GetWidth(); ++x) {
    const uint32_t pixel = MaskedPixelValue(row, x, bits);
    colours[x] = Xrgb(red.Scale(pixel), green.Scale(pixel), blue.Scale(pixel));
    if (alphaShown)
      colours[x] = (colours[x] & ~kOpaque) | alpha.Scale(pixel) << 24;
  }
}

void ConvertRow(const TBitmap& bitmap, int row, bool keepAlpha, uint32_t* colours) {
  const uint8_t* pixels = bitmap.RowData(row);
  switch (bitmap.BitsPerPixel()) {
    case 1:
    case 4:
    case 8:
      ConvertIndexedRow(bitmap, pixels, colours);
      break;
    case 24:
      for (int x = 0; x < bitmap.GetWidth(); ++x) {
        const uint8_t* bgr = pixels + 3 * x;
        colours[x] = Xrgb(bgr[2], bgr[1], bgr[0]);
      }
      break;
    default:
      ConvertMaskedRow(bitmap, pixels, keepAlpha, colours);
      break;
  }
}

// Blue, green, red pixels [first, width) as red, green, blue, 255.
void ReorderBgrToRgbaFrom(const uint8_t* bgr, size_t first, size_t width, uint8_t* rgba) {
  for (size_t x = first; x < width; ++x) {
    rgba[4 * x] = bgr[3 * x + 2];
    rgba[4 * x + 1] = bgr[3 * x + 1];
    rgba[4 * x + 2] = bgr[3 * x];
    rgba[4 * x + 3] = 0xFF;
  }
}

#ifdef QAV_BYTE_SHUFFLE
// Four pixels a step, up to the pixel it returns: a page shows every picture through this,
// 16 MiB for 2048 x 2048. Each 16-byte load takes 12 bytes of pixels and stops while six pixels
// are left, so it never reads past the row's last pixel.
QAV_BYTE_SHUFFLE_TARGET size_t ReorderBgrToRgbaSsse3(const uint8_t* bgr, size_t width,
                                                     uint8_t* rgba) {
  // Shuffle index -1 gives a zero byte in each fourth place, which the OR with kOpaque then sets
  // to 255.
  const __m128i rgbOrder = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
  size_t x = 0;
  // A load reads bytes 3x to 3x + 15, and x + 6 <= width keeps them inside the row's 3 * width
  // bytes. With width 10 the loop runs x = 0 and x = 4, leaving pixels 8 and 9 to the plain loop.
  for (; x + 6 <= width; x += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 3 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rgba + 4 * x),
                     _mm_or_si128(_mm_shuffle_epi8(pixels, rgbOrder), opaque));
  }
  return x;
}
#endif

void ReorderBgrToRgba(const uint8_t* bgr, size_t width, uint8_t* rgba) {
  ReorderBgrToRgbaFrom(bgr, QAV_BYTE_SHUFFLED(ReorderBgrToRgbaSsse3(bgr, width, rgba)), width, rgba);
}

}  // namespace

unsigned PaletteIndexInRow(const uint8_t* row, int x, int bitsPerPixel) {
  const int perByte = 8 / bitsPerPixel;
  const unsigned valueMask = (1u << bitsPerPixel) - 1;
  // The leftmost pixel of a byte sits in its most significant bits.
  const int shift = 8 - bitsPerPixel * (x % perByte + 1);
  // At 4 bits, pixel 3 is the low half of byte 1 (shift 0) and pixel 2 its high half (shift 4); at
  // 1 bit, pixel 10 is bit 5 of byte 1.
  return row[x / perByte] >> shift & valueMask;
}

void ConvertRowToXrgb32(const TBitmap& bitmap, int row, uint32_t* colours) {
  ConvertRow(bitmap, row, false, colours);
}

void ConvertRowToArgb32(const TBitmap& bitmap, int row, uint32_t* colours) {
  ConvertRow(bitmap, row, true, colours);
}

void PackOneBitRow(const uint8_t* indices, int width, uint8_t* row) {
  for (int byte = 0; byte < (width + 7) / 8; ++byte) {
    uint8_t bits = 0;
    for (int x = byte * 8; x < byte * 8 + 8 && x < width; ++x)
      bits = static_cast<uint8_t>(bits | (indices[x] & 1) << (7 - x % 8));
    row[byte] = bits;
  }
}

void ConvertRowToRgba(const TBitmap& bitmap, int row, uint32_t* colours, uint8_t* rgba) {
  const size_t width = static_cast<size_t>(bitmap.GetWidth());
  if (bitmap.BitsPerPixel() == 24) {
    // A row that RowData does not give leaves rgba as it was.
    if (const uint8_t* bgr = bitmap.RowData(row))
      ReorderBgrToRgba(bgr, width, rgba);
    return;
  }
  // colours must hold width words here, since ConvertRowToArgb32 fills them before they are split
  // into bytes.
  ConvertRowToArgb32(bitmap, row, colours);
  for (size_t x = 0; x < width; ++x) {
    rgba[4 * x] = static_cast<uint8_t>(colours[x] >> 16);
    rgba[4 * x + 1] = static_cast<uint8_t>(colours[x] >> 8);
    rgba[4 * x + 2] = static_cast<uint8_t>(colours[x]);
    rgba[4 * x + 3] = static_cast<uint8_t>(colours[x] >> 24);
  }
}
