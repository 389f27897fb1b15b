#include "qtimage/bitmap_qimage.h"

#include <numeric>

#include "surface/pixel_colours.h"

namespace {

QVector<QRgb> MonochromeTable(const TBitmap& bitmap) {
  if (bitmap.GetPalette() != nullptr)
    return PaletteColourTable(bitmap, 2);
  return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
}

// Moves the left edge of an area down to a whole number of 32-bit words of a row, so that the
// wrapped rows start on an aligned address.
int AlignedLeft(int left, int bitsPerPixel) {
  const int pixelsPerWord = bitsPerPixel >= 32 ? 1 : 32 / std::gcd(32, bitsPerPixel);
  return left - left % pixelsPerWord;
}

QImage WrapRows(const TBitmap& bitmap, const QRect& area, QImage::Format format) {
  const int bitsPerPixel = bitmap.BitsPerPixel();
  const uchar* first = bitmap.Bits() + static_cast<size_t>(area.top()) * bitmap.BytesPerRow() +
                       static_cast<size_t>(area.left()) * bitsPerPixel / 8;
  return QImage(first, area.width(), area.height(), bitmap.BytesPerRow(), format);
}

// Layouts Qt has no format for are turned into 0xFFRRGGBB words, or 0xAARRGGBB words where
// the bitmap has alpha, whole rows at a time.
QImage ConvertRows(const TBitmap& bitmap, int top, int height) {
  const bool alpha = bitmap.HasAlpha();
  QImage converted(bitmap.GetWidth(), height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* colours = reinterpret_cast<uint32_t*>(converted.scanLine(y));
    if (alpha)
      ConvertRowToArgb32(bitmap, top + y, colours);
    else
      ConvertRowToXrgb32(bitmap, top + y, colours);
  }
  return converted;
}

// Blue, green, red and alpha bytes are Qt's ARGB32 words as they are.
bool IsQtArgb32(const TBitmap& bitmap) {
  return bitmap.BitsPerPixel() == 32 && bitmap.HasColorMasks() &&
         bitmap.GetColorMasks() == kBgraMasks;
}

}  // namespace

QVector<QRgb> PaletteColourTable(const TBitmap& bitmap, int size) {
  QVector<QRgb> table(size, qRgb(0, 0, 0));
  if (const TPalette* palette = bitmap.GetPalette()) {
    const auto& entries = palette->Entries();
    for (int i = 0; i < size && i < static_cast<int>(entries.size()); ++i) {
      table[i] = qRgb(entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
    }
  }
  return table;
}

QImage BitmapAreaImage(const TBitmap& bitmap, const QRect& area, QRect* covered) {
  QRect clipped = area & QRect(0, 0, bitmap.GetWidth(), bitmap.GetHeight());
  if (clipped.isEmpty() || bitmap.Bits() == nullptr) {
    *covered = QRect();
    return QImage();
  }
  const int bitsPerPixel = bitmap.BitsPerPixel();
  clipped.setLeft(AlignedLeft(clipped.left(), bitsPerPixel));
  *covered = clipped;
  if (bitsPerPixel == 1) {
    QImage image = WrapRows(bitmap, clipped, QImage::Format_Mono);
    image.setColorTable(MonochromeTable(bitmap));
    return image;
  }
  if (bitsPerPixel == 8) {
    QImage image = WrapRows(bitmap, clipped, QImage::Format_Indexed8);
    image.setColorTable(PaletteColourTable(bitmap, 256));
    return image;
  }
  if (bitsPerPixel == 24)
    return WrapRows(bitmap, clipped, QImage::Format_BGR888);
  if (IsQtArgb32(bitmap))
    return WrapRows(bitmap, clipped, QImage::Format_ARGB32);
  *covered = QRect(0, clipped.top(), bitmap.GetWidth(), clipped.height());
  return ConvertRows(bitmap, clipped.top(), clipped.height());
}
