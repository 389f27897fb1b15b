#pragma once
// Writes a bitmap as a PNG file: a bitmap of 1, 4 or 8 bits per pixel with a palette as a
// palette PNG of that depth (its colour table as PLTE), a bitmap with alpha as 8-bit RGBA
// (colours as they are, not premultiplied), every other layout as 8-bit RGB. Only the chunks
// a viewer needs are written (IHDR, PLTE for palette pictures, IDAT, IEND): no time, text or
// colour-space chunks, so the same picture always gives the same bytes.

#include "base/status.h"
#include "surface/bitmap.h"

// Writes the PNG to an open file descriptor, row by row (no second copy of the picture).
// PngEmptyPicture for an empty bitmap, CannotWrite with the system's reason for a failed write,
// PngEncoderMemory or PngEncoderFailed when the encoder fails.
QavStatus WritePngToDescriptor(const TBitmap& bitmap, int descriptor);
