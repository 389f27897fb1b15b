/*
 * Implements TBitmap over a BitmapStorage held by shared pointer, which ShareStorageOf lets
 * several bitmaps use at once. Changes that keep size and layout go through OwnStorage, which
 * copies shared storage first. Size and layout changes build a new storage and swap it in, so the
 * old one is never written. Loads read into a fresh storage that replaces the old only on success,
 * and saves hand the storage to the BMP writer.
 */
#include "surface/bitmap.h"

#include <algorithm>
#include <cstring>

#include "base/atomic_file.h"
#include "base/limits.h"
#include "surface/bitmap_storage.h"
#include "surface/bmp_reader.h"
#include "surface/bmp_writer.h"

namespace {

// The stored layout that a pixel-format ordinal stands for.
struct Layout {
  int bitsPerPixel;
  bool device;
  bool hasMasks;
  TColorMasks masks;
};

// False for ordinals without a fixed layout (8, custom, and anything outside 0..8).
bool LayoutOf(int ordinal, Layout* layout) {
  // pf15bit and pf16bit both store 16 bits; only hasMasks and the masks set them apart, which is
  // what GetPixelFormat reads back.
  switch (ordinal) {
    case pfDevice:
      *layout = {32, true, false, {}};
      return true;
    case pf1bit:
      *layout = {1, false, false, {}};
      return true;
    case pf4bit:
      *layout = {4, false, false, {}};
      return true;
    case pf8bit:
      *layout = {8, false, false, {}};
      return true;
    case pf15bit:
      *layout = {16, false, false, {}};
      return true;
    case pf16bit:
      *layout = {16, false, true, {0xF800, 0x07E0, 0x001F}};
      return true;
    case pf24bit:
      *layout = {24, false, false, {}};
      return true;
    case pf32bit:
      *layout = {32, false, false, {}};
      return true;
    default:
      return false;
  }
}

// The palette a change to an indexed format brings along: a grey ramp over all pixel values
// (black and white for 1 bit), so that a new bitmap shows something sensible.
std::shared_ptr<const TPalette> GreyPalette(int bitsPerPixel) {
  // Layouts above 8 bits take no palette, so a change to them drops any palette the bitmap had.
  if (bitsPerPixel > 8)
    return nullptr;
  return std::make_shared<const TPalette>(GreyRampEntries(bitsPerPixel));
}

}  // namespace

TBitmap::TBitmap() : storage_(std::make_shared<BitmapStorage>()) {}
TBitmap::~TBitmap() = default;

// Copy on write: storage used by another bitmap is copied before this one changes it, so the
// change never reaches the sharer.
BitmapStorage& TBitmap::OwnStorage() {
  if (storage_.use_count() > 1)
    storage_ = storage_->Copy();
  return *storage_;
}

QavStatus TBitmap::Resize(int width, int height) {
  QAV_RETURN_IF_FAILED(CheckBitmapSize(width, height));
  const BitmapStorage& old = *storage_;
  auto resized = old.CopyLayout();
  resized->width = width;
  resized->height = height;
  resized->AllocateRows(true);
  // Without width a bitmap has no rows at all, only a height.
  const int commonRows = old.width == 0 || width == 0 ? 0 : std::min(old.height, height);
  // Only the bytes both rows hold are copied: a 24-bit row of width 10 is 30 bytes padded to 32,
  // and one of width 5 is 15 padded to 16, so shrinking copies the first 16 bytes of each common
  // row.
  const int commonBytes = std::min(old.bytesPerRow, resized->bytesPerRow);
  for (int row = 0; row < commonRows; ++row)
    std::memcpy(resized->rows + static_cast<size_t>(row) * resized->bytesPerRow,
                old.rows + static_cast<size_t>(row) * old.bytesPerRow,
                static_cast<size_t>(commonBytes));
  // The old storage is only read, never written; bitmaps still sharing it keep the old size and
  // pixels.
  storage_ = std::move(resized);
  return QavStatus::Ok();
}

int TBitmap::GetWidth() const {
  return storage_->width;
}
int TBitmap::GetHeight() const {
  return storage_->height;
}

QavStatus TBitmap::SetWidth(int width) {
  // An unchanged size returns at once, keeping the storage and any sharing.
  if (width == storage_->width)
    return QavStatus::Ok();
  return Resize(width, storage_->height);
}

QavStatus TBitmap::SetHeight(int height) {
  if (height == storage_->height)
    return QavStatus::Ok();
  return Resize(storage_->width, height);
}

TBitmapFormat TBitmap::GetPixelFormat() const {
  const BitmapStorage& s = *storage_;
  // An empty bitmap reports pfDevice whatever layout it stores, and a device bitmap is caught here
  // before its 32 bits could read as pf32bit.
  if (Empty() || s.device)
    return pfDevice;
  switch (s.bitsPerPixel) {
    case 1:
      return pf1bit;
    case 4:
      return pf4bit;
    case 8:
      return pf8bit;
    case 16:
      if (!s.hasMasks)
        return pf15bit;
      // Only the green mask is compared: 16 bits with green 0x03E0 report pfCustom.
      return s.masks.green == 0x07E0 ? pf16bit : pfCustom;
    case 24:
      return pf24bit;
    default:
      return s.hasMasks ? pfCustom : pf32bit;
  }
}

QavStatus TBitmap::SetPixelFormat(int ordinal) {
  Layout layout{};
  if (!LayoutOf(ordinal, &layout))
    return QavStatus(QavCode::InvalidPixelFormat, std::to_string(ordinal));
  return ChangeLayout(layout.bitsPerPixel, layout.device, layout.hasMasks, layout.masks);
}

void TBitmap::SetBgraLayout() {
  // The size is already within the bound, so the change cannot be refused.
  (void)ChangeLayout(32, false, true, kBgraMasks);
}

QavStatus TBitmap::ChangeLayout(int bitsPerPixel, bool device, bool hasMasks,
                                const TColorMasks& masks) {
  const BitmapStorage& s = *storage_;
  // The same layout returns at once, so its rows and palette survive; any real change loses both.
  if (bitsPerPixel == s.bitsPerPixel && device == s.device && hasMasks == s.hasMasks &&
      masks == s.masks)
    return QavStatus::Ok();
  QAV_RETURN_IF_FAILED(CheckBitmapSize(s.width, s.height));
  // The rows of the old layout mean nothing in the new one; callers rewrite them.
  auto changed = s.CopyLayout();
  changed->bitsPerPixel = bitsPerPixel;
  changed->device = device;
  changed->hasMasks = hasMasks;
  changed->masks = masks;
  // A palette set before is replaced: by a grey one for 1, 4 and 8 bits, and by none above that.
  changed->palette = GreyPalette(bitsPerPixel);
  changed->AllocateRows(true);
  storage_ = std::move(changed);
  return QavStatus::Ok();
}

int TBitmap::BitsPerPixel() const {
  return storage_->bitsPerPixel;
}
bool TBitmap::HasColorMasks() const {
  return storage_->hasMasks;
}
TColorMasks TBitmap::GetColorMasks() const {
  return storage_->masks;
}
bool TBitmap::HasAlpha() const {
  return storage_->hasMasks && storage_->masks.alpha != 0;
}

void TBitmap::SetPalette(std::unique_ptr<TPalette> palette) {
  OwnStorage().palette = std::move(palette);
}

const TPalette* TBitmap::GetPalette() const {
  return storage_->palette.get();
}

// Monochrome is what 1 bit per pixel means; asking for the other state changes the format
// (to 1 bit, or back to the device layout).
QavStatus TBitmap::SetMonochrome(bool monochrome) {
  if (monochrome == GetMonochrome())
    return QavStatus::Ok();
  // Leaving monochrome goes to the 32-bit device layout, not back to the format held before.
  return SetPixelFormat(monochrome ? pf1bit : pfDevice);
}

bool TBitmap::GetMonochrome() const {
  return storage_->bitsPerPixel == 1;
}

void TBitmap::SetIgnorePalette(bool ignorePalette) {
  if (ignorePalette != storage_->ignorePalette)
    OwnStorage().ignorePalette = ignorePalette;
}

bool TBitmap::GetIgnorePalette() const {
  return storage_->ignorePalette;
}

uint8_t* TBitmap::RowData(int row) {
  return const_cast<uint8_t*>(static_cast<const TBitmap*>(this)->RowData(row));
}

const uint8_t* TBitmap::RowData(int row) const {
  const BitmapStorage& s = *storage_;
  // A bitmap of width 0 has no rows even with a height, so every row is refused.
  if (row < 0 || row >= s.height || s.width == 0)
    return nullptr;
  // The offset is formed in size_t so that row times bytesPerRow of a large picture cannot
  // overflow int.
  return s.rows + static_cast<size_t>(row) * static_cast<size_t>(s.bytesPerRow);
}

int TBitmap::BytesPerRow() const {
  return storage_->bytesPerRow;
}
const uint8_t* TBitmap::Bits() const {
  return Empty() ? nullptr : storage_->rows;
}
bool TBitmap::Empty() const {
  return storage_->width == 0 || storage_->height == 0;
}

QavStatus TBitmap::LoadFromBitmapFile(const std::string& fileName) {
  FileBytes file;
  QAV_RETURN_IF_FAILED(ReadRegularFile(fileName, kMaxImageFileBytes, &file));
  return TakeBitmapFile(std::move(file));
}

// The old storage stays until the new picture is complete, so a refused file changes nothing.
QavStatus TBitmap::LoadFromBitmapBytes(const uint8_t* data, size_t size) {
  // Zero bytes give a fresh empty storage, which also ends any sharing.
  if (size == 0) {
    storage_ = std::make_shared<BitmapStorage>();
    return QavStatus::Ok();
  }
  std::shared_ptr<BitmapStorage> read;
  QAV_RETURN_IF_FAILED(ReadBmp({data, size}, &read));
  storage_ = std::move(read);
  return QavStatus::Ok();
}

QavStatus TBitmap::TakeBitmapFile(FileBytes file) {
  if (file.size == 0)
    return LoadFromBitmapBytes(nullptr, 0);
  std::shared_ptr<BitmapStorage> read;
  QAV_RETURN_IF_FAILED(ReadBmpTakingBlock(std::move(file), &read));
  storage_ = std::move(read);
  return QavStatus::Ok();
}

QavStatus TBitmap::SaveToBitmapFile(const std::string& fileName) const {
  // Open, write, then Commit: a failed write returns before Commit, so the file under the name is
  // left as it was.
  TAtomicFile file(fileName);
  QAV_RETURN_IF_FAILED(file.Open());
  QAV_RETURN_IF_FAILED(WriteBitmapFile(file));
  return file.Commit();
}

QavStatus TBitmap::WriteBitmapFile(TAtomicFile& file) const {
  return WriteBmp(*storage_,
                  [&file](const uint8_t* data, size_t size) { return file.Put(data, size); });
}

std::vector<uint8_t> TBitmap::SaveToBitmapBytes() const {
  return WriteBmp(*storage_);
}

bool TBitmap::HasCoreHeader() const {
  return storage_->coreHeader;
}

void TBitmap::ShareStorageOf(const TBitmap& source) {
  // From here both bitmaps read and write the same rows until one of them changes size, layout,
  // palette or flags, or loads, and so gets storage of its own.
  storage_ = source.storage_;
}

bool TBitmap::SharesStorageWith(const TBitmap& other) const {
  return storage_ == other.storage_;
}
