/*
 * Copies a composed GIF picture into a TBitmap, choosing the bitmap's layout from the picture.
 * FillBitmapFromGif first sets the format, then the height and width, then fills every row with
 * one of three helpers. Transparency decides before form: a picture with transparent pixels
 * becomes 32-bit BGRA with no palette. Otherwise a paletted picture gets 8-bit index rows and a
 * 256-entry palette, and a true-colour picture gets 24-bit rows.
 */
#include "gif/gif_to_bitmap.h"

#include <cstring>

#include "surface/palette.h"

namespace {

// The 8-bit format carries a 256-entry table; entries the picture does not use stay black.
std::unique_ptr<TPalette> PaletteOf(const ComposedGif& picture) {
  LOGPALETTE logPalette{};
  logPalette.palVersion = 0x300;
  logPalette.palNumEntries = 256;
  // Entries past 256 are never copied, since an 8-bit index cannot reach them.
  for (size_t i = 0; i < picture.palette.size() && i < 256; ++i) {
    const GifRgb& colour = picture.palette[i];
    logPalette.palPalEntry[i] = {colour.red, colour.green, colour.blue, 0};
  }
  return CreatePalette(logPalette);
}

void FillPaletteRows(const ComposedGif& picture, TBitmap& bitmap) {
  const size_t width = static_cast<size_t>(picture.width);
  for (int y = 0; y < picture.height; ++y) {
    // Indices lie row after row, width bytes each, so row y starts at y * width. Only width bytes
    // go into each bitmap row.
    std::memcpy(bitmap.RowData(y), picture.indices.data() + static_cast<size_t>(y) * width, width);
  }
}

void FillTrueColourRows(const ComposedGif& picture, TBitmap& bitmap) {
  const size_t width = static_cast<size_t>(picture.width);
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* source = picture.rgb.data() + static_cast<size_t>(y) * width * 3;
    uint8_t* row = bitmap.RowData(y);
    for (size_t x = 0; x < width; ++x) {
      // The picture stores red, green, blue and the bitmap row wants blue, green, red: a source
      // pixel of 10, 20, 30 is written as 30, 20, 10.
      row[x * 3] = source[x * 3 + 2];
      row[x * 3 + 1] = source[x * 3 + 1];
      row[x * 3 + 2] = source[x * 3];
    }
  }
}

// Transparent pixels keep their colour (the background's) beside alpha 0, so that readers
// that show no alpha see the picture viewers without transparency always showed.
void FillTransparentRows(const ComposedGif& picture, TBitmap& bitmap) {
  const size_t width = static_cast<size_t>(picture.width);
  for (int y = 0; y < picture.height; ++y) {
    uint8_t* row = bitmap.RowData(y);
    const size_t first = static_cast<size_t>(y) * width;
    for (size_t x = 0; x < width; ++x, row += 4) {
      const size_t pixel = first + x;
      const GifRgb colour =
          picture.IsPaletted()
              ? picture.palette[picture.indices[pixel]]  // the canvas makes no index past it
              : GifRgb{picture.rgb[pixel * 3], picture.rgb[pixel * 3 + 1],
                       picture.rgb[pixel * 3 + 2]};
      row[0] = colour.blue;
      row[1] = colour.green;
      row[2] = colour.red;
      // Alpha comes from the picture pixel by pixel, in the fourth byte.
      row[3] = picture.alpha[pixel];
    }
  }
}

}  // namespace

QavStatus FillBitmapFromGif(const ComposedGif& picture, TBitmap& bitmap) {
  if (picture.HasTransparency()) {
    // The BGRA rows carry their colours themselves, so any palette left on the bitmap is dropped.
    bitmap.SetPalette(nullptr);
    bitmap.SetBgraLayout();
  } else {
    QAV_RETURN_IF_FAILED(bitmap.SetPixelFormat(picture.IsPaletted() ? pf8bit : pf24bit));
  }
  QAV_RETURN_IF_FAILED(bitmap.SetHeight(picture.height));
  QAV_RETURN_IF_FAILED(bitmap.SetWidth(picture.width));
  if (picture.HasTransparency()) {
    // Both direct-colour layouts ignore the palette, so stored pixels are read as colours, not as
    // indices.
    bitmap.SetIgnorePalette(true);
    FillTransparentRows(picture, bitmap);
  } else if (picture.IsPaletted()) {
    bitmap.SetPalette(PaletteOf(picture));
    FillPaletteRows(picture, bitmap);
  } else {
    bitmap.SetPalette(nullptr);
    bitmap.SetIgnorePalette(true);
    FillTrueColourRows(picture, bitmap);
  }
  return QavStatus::Ok();
}
