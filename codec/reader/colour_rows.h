#pragma once
// Decoded fractal images are height rows of width colour words (blue bits 0-7, green 8-15,
// red 16-23), decoded row 0 first; in the bitmap decoded row 0 is the bottom row.

#include <cstddef>
#include <cstdint>

#include "surface/bitmap.h"

// Copies height stored rows of rowBytes bytes each, stored row j to bitmap row height - 1 - j:
// stored and decoded images run bottom row first.
void CopyRowsBottomUp(const uint8_t* rows, size_t rowBytes, int height, TBitmap& bitmap);

// Packs the words into 24-bit pixels (bytes blue, green, red; bits 24-31 dropped), decoded
// row j into bitmap row height - 1 - j. The bitmap must be 24-bit and at least width x height.
void WriteColourWordsToBitmap(const uint32_t* colourWords, int width, int height, TBitmap& bitmap);

// Packs `height` rows of colour words, top row first and `rowWords` words apart (a pass-by-pass
// decode's picture), into the rows of a 24-bit bitmap of at least width x height, row for row.
void WriteTopRowFirstWordsToBitmap(const uint32_t* colourWords, size_t rowWords, int width,
                                   int height, TBitmap& bitmap);
