#include "codec/reader/colour_rows.h"

#include <cstddef>
#include <cstring>

#include "base/byte_shuffle.h"

namespace {

// Bytes 0, 1 and 2 (blue, green, red) of words [first, count); byte 3 is dropped.
void PackColourWordsFrom(const uint32_t* colourWords, size_t first, size_t count, uint8_t* bytes) {
  for (size_t i = first; i < count; ++i) {
    bytes[3 * i] = static_cast<uint8_t>(colourWords[i]);
    bytes[3 * i + 1] = static_cast<uint8_t>(colourWords[i] >> 8);
    bytes[3 * i + 2] = static_cast<uint8_t>(colourWords[i] >> 16);
  }
}

#ifdef QAV_BYTE_SHUFFLE
// Four words a step with SSSE3's byte shuffle, up to the word it returns: Watch Decode writes a
// whole picture a frame, as much memory as a pass moves. Each 16-byte store carries 12 bytes of
// pixels and stops while six pixels are left, so it never reaches past the last pixel's bytes.
QAV_BYTE_SHUFFLE_TARGET size_t PackColourWordsSsse3(const uint32_t* colourWords, size_t count,
                                                    uint8_t* bytes) {
  const __m128i colourBytes = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  size_t i = 0;
  for (; i + 6 <= count; i += 4) {
    const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colourWords + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + 3 * i),
                     _mm_shuffle_epi8(words, colourBytes));
  }
  return i;
}
#endif

void PackColourWords(const uint32_t* colourWords, size_t count, uint8_t* bytes) {
  const size_t packed = QAV_BYTE_SHUFFLED(PackColourWordsSsse3(colourWords, count, bytes));
  PackColourWordsFrom(colourWords, packed, count, bytes);
}

}  // namespace

void WriteColourWordsToBitmap(const uint32_t* colourWords, int width, int height, TBitmap& bitmap) {
  // Straight into the bitmap's rows: a picture-sized staging copy costs as much as the packing.
  for (int row = 0; row < height; ++row) {
    PackColourWords(colourWords + static_cast<size_t>(row) * static_cast<size_t>(width),
                    static_cast<size_t>(width), bitmap.RowData(height - 1 - row));
  }
}

void WriteTopRowFirstWordsToBitmap(const uint32_t* colourWords, size_t rowWords, int width,
                                   int height, TBitmap& bitmap) {
  for (int row = 0; row < height; ++row) {
    PackColourWords(colourWords + static_cast<size_t>(row) * rowWords, static_cast<size_t>(width),
                    bitmap.RowData(row));
  }
}

void CopyRowsBottomUp(const uint8_t* rows, size_t rowBytes, int height, TBitmap& bitmap) {
  for (int j = 0; j < height; ++j) {
    std::memcpy(bitmap.RowData(height - 1 - j), rows + static_cast<size_t>(j) * rowBytes, rowBytes);
  }
}
