#pragma once
// The six lines of File > Properties: whether the picture came from a QAV file, and the width,
// height and pixel format of the bitmap that is shown.

#include <string>
#include <vector>

#include "surface/bitmap.h"

// The text for a pixel-format ordinal; "Unknown" for 0, 8 and anything else.
std::string PixelFormatText(int ordinal);

// The lines for a shown bitmap (none: an empty picture) and whether a QAV record is current.
std::vector<std::string> PicturePropertiesLines(bool qavRecordCurrent, const TBitmap* shown);
