#pragma once
// Reads a Windows bitmap file held in memory into bitmap storage.

#include <cstdint>
#include <memory>
#include <span>

#include "base/regular_file.h"
#include "base/status.h"
#include "surface/bitmap_storage.h"

// The storage of the picture in the bytes, or the Bmp* code (or NegativeSize, SizeOverLimit)
// that says why it cannot be shown. The bytes must not be empty (an empty file is an empty
// bitmap, which the caller makes).
QavStatus ReadBmp(std::span<const uint8_t> bytes, std::shared_ptr<BitmapStorage>* storage);

// The same from a file read whole. Where the file's rows have the storage's layout (no
// compression, every row there with its padding), the file's own block becomes the storage's
// rows, turned top-down in place, so that the picture is never held twice.
QavStatus ReadBmpTakingBlock(FileBytes file, std::shared_ptr<BitmapStorage>* storage);
