#pragma once
// qavconv reads QAV files through the library other programs link (qav/qav.h), as a program
// outside the viewer would, into the bitmap that File > Save writes: palette pictures at their
// depth with their palette, fractal pictures at 24 bits.

#include <memory>
#include <string>

#include "surface/bitmap.h"

// The picture of the QAV file at `path`: a fractal picture decoded with `passes` passes, or
// with the count it stores for 0. Raises the viewer's errors: EFOpenError when the file cannot
// be read, EInvalidGraphic "Cannot show QAV file %s" when it cannot be shown.
std::unique_ptr<TBitmap> ReadQavThroughLibrary(const std::string& path, int passes, int threads);
