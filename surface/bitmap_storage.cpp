/*
 * Allocates, adopts and copies a bitmap's row block. CopyLayout duplicates every field but the
 * rows, and Copy then gives the duplicate fresh rows of the same size. Every row block passes
 * through AdoptRows, so rows always points at the start of block.
 */
#include "surface/bitmap_storage.h"

#include <cstring>

#include "base/limits.h"

std::shared_ptr<BitmapStorage> BitmapStorage::CopyLayout() const {
  auto copy = std::make_shared<BitmapStorage>();
  copy->width = width;
  copy->height = height;
  copy->bitsPerPixel = bitsPerPixel;
  copy->device = device;
  copy->hasMasks = hasMasks;
  copy->masks = masks;
  copy->palette = palette;
  copy->ignorePalette = ignorePalette;
  copy->coreHeader = coreHeader;
  copy->bytesPerRow = bytesPerRow;
  return copy;
}

std::shared_ptr<BitmapStorage> BitmapStorage::Copy() const {
  auto copy = CopyLayout();
  // No clearing is needed, since the memcpy below overwrites every byte of the block.
  copy->AllocateRows(false);
  // When the block is empty, rows is null, and passing null to memcpy is undefined even for zero
  // bytes.
  if (RowBlockBytes() > 0)
    std::memcpy(copy->rows, rows, RowBlockBytes());
  return copy;
}

void BitmapStorage::AllocateRows(bool zeroed) {
  bytesPerRow = static_cast<int>(PaddedRowBytes(static_cast<uint64_t>(width), bitsPerPixel));
  const size_t total = RowBlockBytes();
  if (total == 0) {
    // A zero width or height leaves rows null and releases any earlier block.
    AdoptRows(nullptr);
    return;
  }
  AdoptRows(zeroed ? std::make_unique<uint8_t[]>(total)
                   : std::unique_ptr<uint8_t[]>(new uint8_t[total]));
}

void BitmapStorage::AdoptRows(std::unique_ptr<uint8_t[]> rowBlock) {
  block = std::move(rowBlock);
  rows = block.get();
}
