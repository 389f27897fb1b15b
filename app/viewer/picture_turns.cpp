/*
 * Turns and mirrors a bitmap's pixels at whatever depth it holds, through TPixelRows, which reads
 * and writes one pixel as a whole value without interpreting it. TurnPicture copies the old rows
 * aside, gives the bitmap the swapped size, and writes each pixel to its turned place.
 * MirrorPicture works in place, swapping whole rows for a top-to-bottom mirror and single pixels
 * for a left-to-right one.
 */
#include "app/viewer/picture_turns.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "surface/pixel_colours.h"

namespace {

// Pixels of any depth as whole values: 1, 4 or 8-bit palette indices, or the 2, 3 or 4 bytes
// of a colour, moved without looking at what they mean.
class TPixelRows {
 public:
  TPixelRows(uint8_t* rows, int bytesPerRow, int bitsPerPixel)
      : rows_(rows), bytesPerRow_(bytesPerRow), bits_(bitsPerPixel) {}

  // Below 8 bits the packed index comes from PaletteIndexInRow; otherwise the pixel's bytes are
  // put together low byte first, so bytes 0x10, 0x20, 0x30 give 0x302010, and Set writes them back
  // in the same order.
  uint32_t Get(int x, int y) const {
    const uint8_t* row = Row(y);
    if (bits_ < 8)
      return PaletteIndexInRow(row, x, bits_);
    uint32_t value = 0;
    const uint8_t* pixel = row + static_cast<size_t>(x) * (bits_ / 8);
    for (int i = 0; i < bits_ / 8; ++i)
      value |= uint32_t{pixel[i]} << (8 * i);
    return value;
  }

  void Set(int x, int y, uint32_t value) {
    uint8_t* row = Row(y);
    if (bits_ < 8) {
      // For 4 bits, perByte is 2: x = 2 gives shift 8 - 4 * 1 = 4, the high nibble of byte 1, and
      // x = 3 gives shift 0, its low nibble.
      const int perByte = 8 / bits_;
      // The leftmost pixel of a byte sits in its most significant bits.
      const int shift = 8 - bits_ * (x % perByte + 1);
      const auto mask = static_cast<uint8_t>(((1u << bits_) - 1) << shift);
      uint8_t& packed = row[x / perByte];
      packed = static_cast<uint8_t>((packed & ~mask) | ((value << shift) & mask));
      return;
    }
    uint8_t* pixel = row + static_cast<size_t>(x) * (bits_ / 8);
    for (int i = 0; i < bits_ / 8; ++i)
      pixel[i] = static_cast<uint8_t>(value >> (8 * i));
  }

  uint8_t* Row(int y) const { return rows_ + static_cast<size_t>(y) * bytesPerRow_; }

 private:
  uint8_t* rows_;
  int bytesPerRow_;
  int bits_;
};

}  // namespace

QavStatus TurnPicture(TBitmap& bitmap, TTurn turn) {
  if (bitmap.Empty())
    return QavStatus::Ok();
  const int width = bitmap.GetWidth();
  const int height = bitmap.GetHeight();
  const int bits = bitmap.BitsPerPixel();
  // The old pixels must be held apart because the resize below replaces the rows they would be
  // read from.
  std::vector<uint8_t> before(bitmap.Bits(),
                              bitmap.Bits() + static_cast<size_t>(bitmap.BytesPerRow()) * height);
  const TPixelRows source(before.data(), bitmap.BytesPerRow(), bits);
  // Without width the old rows go at once, before the turned ones are made; format, palette
  // and masks stay.
  QAV_RETURN_IF_FAILED(bitmap.SetWidth(0));
  QAV_RETURN_IF_FAILED(bitmap.SetHeight(width));
  QAV_RETURN_IF_FAILED(bitmap.SetWidth(height));
  // The target rows are taken only after both sizes are set, since each resize can give the bitmap
  // new storage.
  TPixelRows target(bitmap.RowData(0), bitmap.BytesPerRow(), bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t value = source.Get(x, y);
      // Clockwise, source (x, y) lands at column height-1-y, row x: in a 3 x 2 picture the
      // top-left pixel (0, 0) goes to (1, 0), the top-right of the 2 x 3 result; anticlockwise it
      // goes to (0, 2), the bottom-left.
      if (turn == TTurn::Clockwise) {
        target.Set(height - 1 - y, x, value);
      } else {
        target.Set(y, width - 1 - x, value);
      }
    }
  }
  return QavStatus::Ok();
}

void MirrorPicture(TBitmap& bitmap, TMirror mirror) {
  if (bitmap.Empty())
    return;
  const int width = bitmap.GetWidth();
  const int height = bitmap.GetHeight();
  const size_t rowBytes = static_cast<size_t>(bitmap.BytesPerRow());
  if (mirror == TMirror::TopToBottom) {
    std::vector<uint8_t> spare(rowBytes);
    // Only height / 2 pairs are swapped, so the middle row of an odd height stays where it is.
    for (int y = 0; y < height / 2; ++y) {
      uint8_t* upper = bitmap.RowData(y);
      uint8_t* lower = bitmap.RowData(height - 1 - y);
      std::memcpy(spare.data(), upper, rowBytes);
      std::memcpy(upper, lower, rowBytes);
      std::memcpy(lower, spare.data(), rowBytes);
    }
    return;
  }
  TPixelRows rows(bitmap.RowData(0), bitmap.BytesPerRow(), bitmap.BitsPerPixel());
  for (int y = 0; y < height; ++y) {
    // Likewise width / 2 pairs, leaving an odd width's middle column; Get and Set handle packed
    // pixels, so this works at every depth.
    for (int x = 0; x < width / 2; ++x) {
      const uint32_t left = rows.Get(x, y);
      rows.Set(x, y, rows.Get(width - 1 - x, y));
      rows.Set(width - 1 - x, y, left);
    }
  }
}
