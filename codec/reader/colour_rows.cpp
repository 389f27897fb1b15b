#include "codec/reader/colour_rows.h"

#include <cstddef>
#include <cstring>

namespace {

// Bytes 0, 1 and 2 (blue, green, red) of each word; byte 3 is dropped.
void PackColourWords(const uint32_t* colourWords, size_t count, uint8_t* bytes) {
  for (size_t i = 0; i < count; ++i) {
    bytes[3 * i] = static_cast<uint8_t>(colourWords[i]);
    bytes[3 * i + 1] = static_cast<uint8_t>(colourWords[i] >> 8);
    bytes[3 * i + 2] = static_cast<uint8_t>(colourWords[i] >> 16);
  }
}

}  // namespace

void WriteColourWordsToBitmap(const uint32_t* colourWords, int width, int height, uint8_t* rows,
                              TBitmap& bitmap) {
  PackColourWords(colourWords, static_cast<size_t>(width) * static_cast<size_t>(height), rows);
  CopyRowsBottomUp(rows, 3 * static_cast<size_t>(width), height, bitmap);
}

void WriteTopRowFirstWordsToBitmap(const uint32_t* colourWords, size_t rowWords, int width,
                                   int height, TBitmap& bitmap) {
  for (int row = 0; row < height; ++row) {
    PackColourWords(colourWords + static_cast<size_t>(row) * rowWords,
                    static_cast<size_t>(width), bitmap.RowData(row));
  }
}

void CopyRowsBottomUp(const uint8_t* rows, size_t rowBytes, int height, TBitmap& bitmap) {
  for (int j = 0; j < height; ++j) {
    std::memcpy(bitmap.RowData(height - 1 - j), rows + static_cast<size_t>(j) * rowBytes, rowBytes);
  }
}
