/*
 * Sets a 24-bit format and the size, stopping on any failed step, then fills byte i of each row
 * with row * 3 + i, wrapped to a byte.
 */
#include "bench/support/large_bitmap.h"
#include "bench/support/must_succeed.h"

void MakePatternedBitmap(TBitmap& bitmap, int width, int height) {
  MustSucceed(bitmap.SetPixelFormat(pf24bit));
  MustSucceed(bitmap.SetHeight(height));
  MustSucceed(bitmap.SetWidth(width));
  for (int row = 0; row < height; ++row) {
    uint8_t* pixels = bitmap.RowData(row);
    for (int i = 0; i < bitmap.BytesPerRow(); ++i)
      pixels[i] = static_cast<uint8_t>(row * 3 + i);
  }
}
