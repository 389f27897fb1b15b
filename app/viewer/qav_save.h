#pragma once
// File > Save as "QAV compressed": the shown picture as a QAV file our own reader shows pixel for
// pixel as it was. Palette pictures keep their palette and indices: 1-bit pictures with the
// run-length method at 1 bit a pixel, 4-bit and 8-bit ones at 8 bits a pixel with the
// run-length or the Huffman method, whichever file is smaller. A true-colour picture of at most
// 256 colours is stored as a palette picture of exactly those colours. Other true-colour
// pictures are refused: QAV keeps them only with its fractal method, whose encoder reaches
// about 28 dB on photographs at its finest blocks (every 4 x 4 block visibly flattened) and
// takes seconds a megapixel; a person saving a picture expects it back as it was.

#include <cstdint>
#include <string>
#include <vector>

#include "surface/bitmap.h"

// The bytes of the QAV file, or empty with the reason, a whole sentence, in *refusal.
std::vector<uint8_t> QavFileOfPicture(const TBitmap& picture, std::string* refusal);
