#pragma once
// Writes bitmap storage as a Windows bitmap file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/status.h"
#include "surface/bitmap_storage.h"

// Takes the file's bytes in order, one piece at a time; a failed piece ends the writing.
using BmpPieceSink = std::function<QavStatus(const uint8_t* data, size_t size)>;

// Hands the file to `sink` as its headers and colour table, then one piece a row, bottom row
// first, straight from the storage: the file is never built whole in memory, so saving a large
// picture needs no second copy of it. Nothing for an empty bitmap. The sink's first failure.
QavStatus WriteBmp(const BitmapStorage& storage, const BmpPieceSink& sink);

// The file's bytes in one buffer; none for an empty bitmap.
std::vector<uint8_t> WriteBmp(const BitmapStorage& storage);
