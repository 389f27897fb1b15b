#include "surface/bmp_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/byte_cursor.h"
#include "base/limits.h"
#include "surface/bmp_rle.h"
#include "surface/pixel_colours.h"

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kV2HeaderBytes = 52;  // adds the red, green and blue masks
constexpr uint32_t kV3HeaderBytes = 56;  // adds the alpha mask

enum Compression : uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitFields = 3,
  kJpeg = 4,  // and, in OS/2 files, 24-bit run-length coding
  kPng = 5,
  kAlphaBitFields = 6,
};

// Run-length data of two bytes gives at most 255 pixels, about 128 bytes of rows. A file whose
// rows would be much larger than that can only come from moves and early end marks skipping
// most of the picture; we refuse those beyond a small floor, so that a few bytes cannot make us
// allocate a huge block.
constexpr uint64_t kRleExpansionLimit = 128;
constexpr uint64_t kRleAlwaysAllowedRowBytes = uint64_t{16} << 20;

struct Header {
  uint32_t pixelOffset = 0;
  uint32_t headerBytes = 0;
  int64_t width = 0;
  int64_t height = 0;  // positive; topDown tells the order
  bool topDown = false;
  int planes = 0;
  int bitsPerPixel = 0;
  uint32_t compression = kRgb;
  uint32_t coloursUsed = 0;  // 0: the full table of an indexed depth
  bool hasMasks = false;
  TColorMasks masks;
  size_t tableStart = 0;  // where the colour table begins
  size_t tableEntryBytes = 4;
};

bool IsKnownHeaderSize(uint32_t bytes) {
  switch (bytes) {
    case kCoreHeaderBytes:
    case kInfoHeaderBytes:
    case kV2HeaderBytes:
    case kV3HeaderBytes:
    case 108:
    case 124:
      return true;
    default:
      return false;
  }
}

bool IsIndexed(int bitsPerPixel) {
  return bitsPerPixel <= 8;
}

std::string Number(int64_t value) {
  return std::to_string(value);
}

// The information header after its size field: the 12-byte core form or the 40-byte form and
// its longer kin, whose masks follow the first 40 bytes when they are bit fields.
void ParseCoreHeader(const uint8_t* info, Header& h) {
  h.width = LoadLe16(info + 4);
  h.height = LoadLe16(info + 6);
  h.planes = LoadLe16(info + 8);
  h.bitsPerPixel = LoadLe16(info + 10);
  h.tableEntryBytes = 3;
}

// The red, green and blue masks, and the alpha mask after them when the file has one.
void ParseMasks(const uint8_t* masks, bool withAlpha, Header& h) {
  h.hasMasks = true;
  h.masks.red = LoadLe32(masks);
  h.masks.green = LoadLe32(masks + 4);
  h.masks.blue = LoadLe32(masks + 8);
  h.masks.alpha = withAlpha ? LoadLe32(masks + 12) : 0;
}

void ParseInfoHeader(const uint8_t* info, Header& h) {
  h.width = static_cast<int32_t>(LoadLe32(info + 4));
  const auto height = static_cast<int32_t>(LoadLe32(info + 8));
  h.topDown = height < 0;
  h.height = height < 0 ? -static_cast<int64_t>(height) : height;
  h.planes = LoadLe16(info + 12);
  h.bitsPerPixel = LoadLe16(info + 14);
  h.compression = LoadLe32(info + 16);
  // The image size (often 0 or wrong: we work it out) and the resolution are not needed.
  h.coloursUsed = LoadLe32(info + 32);
  const bool bitFields = h.compression == kBitFields || h.compression == kAlphaBitFields;
  if (bitFields && h.headerBytes >= kV2HeaderBytes)
    ParseMasks(info + 40, h.headerBytes >= kV3HeaderBytes, h);
}

bool IsKnownDepth(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      return true;
    default:
      return false;
  }
}

QavStatus CheckCompression(const Header& h) {
  switch (h.compression) {
    case kRgb:
      return QavStatus::Ok();
    case kRle8:
    case kRle4:
      if (h.bitsPerPixel != (h.compression == kRle8 ? 8 : 4))
        return QavStatus(QavCode::BmpRunsDepth, {Number(h.compression), Number(h.bitsPerPixel)});
      // The runs are defined from the bottom row up; a negative height cannot apply to them.
      if (h.topDown)
        return QavStatus(QavCode::BmpRunsTopDown);
      return QavStatus::Ok();
    case kBitFields:
    case kAlphaBitFields:
      if (h.bitsPerPixel != 16 && h.bitsPerPixel != 32)
        return QavStatus(QavCode::BmpMasksDepth, Number(h.bitsPerPixel));
      return QavStatus::Ok();
    default:
      return QavStatus(QavCode::BmpUnknownCompression, Number(h.compression));
  }
}

QavStatus CheckLayout(const Header& h) {
  if (h.planes != 1)
    return QavStatus(QavCode::BmpPlanes, Number(h.planes));
  if (h.width <= 0 || h.height == 0)
    return QavStatus(QavCode::BmpNoPixels, Number(h.width) + " x " + Number(h.height));
  // Embedded pictures carry no depth of their own, so say what they are first.
  if (h.compression == kJpeg || h.compression == kPng)
    return QavStatus(QavCode::BmpEmbedded, h.compression == kJpeg ? "JPEG" : "PNG");
  if (!IsKnownDepth(h.bitsPerPixel))
    return QavStatus(QavCode::BmpBadDepth, Number(h.bitsPerPixel));
  QAV_RETURN_IF_FAILED(CheckCompression(h));
  return CheckBitmapSize(h.width, h.height);
}

QavStatus ReadHeaders(ByteCursor& in, Header* header) {
  Header& h = *header;
  const uint8_t* fileHeader = in.Take(kFileHeaderBytes + 4);
  if (fileHeader == nullptr)
    return QavStatus(QavCode::BmpHeadersShort);
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M')
    return QavStatus(QavCode::BmpNoMark);
  // The file size and the reserved words are unreliable in practice and not needed.
  h.pixelOffset = LoadLe32(fileHeader + 10);
  h.headerBytes = LoadLe32(fileHeader + 14);
  if (!IsKnownHeaderSize(h.headerBytes))
    return QavStatus(QavCode::BmpUnknownHeader, Number(h.headerBytes));
  const uint8_t* rest = in.Take(h.headerBytes - 4);
  if (rest == nullptr)
    return QavStatus(QavCode::BmpEndsInside, "the information header");
  const uint8_t* info = rest - 4;  // the size field starts the information header
  if (h.headerBytes == kCoreHeaderBytes)
    ParseCoreHeader(info, h);
  else
    ParseInfoHeader(info, h);
  QAV_RETURN_IF_FAILED(CheckLayout(h));
  // A 40-byte header keeps its masks right behind it, four when the fourth is alpha's.
  if (!h.hasMasks && (h.compression == kBitFields || h.compression == kAlphaBitFields)) {
    const bool withAlpha = h.compression == kAlphaBitFields;
    const uint8_t* masks = in.Take(withAlpha ? 16 : 12);
    if (masks == nullptr)
      return QavStatus(QavCode::BmpEndsInside, "the colour masks");
    ParseMasks(masks, withAlpha, h);
  }
  h.tableStart = in.Position();
  if (h.pixelOffset < h.tableStart || h.pixelOffset > in.Size())
    return QavStatus(QavCode::BmpPixelOffset,
                     {Number(h.pixelOffset), Number(static_cast<int64_t>(h.tableStart)),
                      Number(static_cast<int64_t>(in.Size()))});
  return QavStatus::Ok();
}

// The colour table of an indexed picture, widened to the full 2^depth entries (black where the
// file gives none). A table without a count takes what fits before the pixel data, at most the
// full size; one with a count must fit there, and entries beyond the depth's are not used.
QavStatus ReadColourTable(std::span<const uint8_t> bytes, const Header& h, int storedBitsPerPixel,
                          std::shared_ptr<const TPalette>* palette) {
  const size_t fullCount = size_t{1} << h.bitsPerPixel;
  const size_t room = (h.pixelOffset - h.tableStart) / h.tableEntryBytes;
  size_t count = std::min(fullCount, room);
  if (h.coloursUsed != 0) {
    if (h.coloursUsed > room)
      return QavStatus(QavCode::BmpTableOverrun, Number(h.coloursUsed));
    count = std::min<size_t>(h.coloursUsed, fullCount);
  }
  if (count == 0)
    return QavStatus(QavCode::BmpNoColourTable);
  std::vector<PALETTEENTRY> entries(size_t{1} << storedBitsPerPixel, PALETTEENTRY{0, 0, 0, 0});
  // count entries lie before the pixel offset, which lies within the bytes.
  const uint8_t* table = bytes.data() + h.tableStart;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* bgr = table + i * h.tableEntryBytes;
    entries[i] = {bgr[2], bgr[1], bgr[0], 0};
  }
  *palette = std::make_shared<const TPalette>(std::move(entries));
  return QavStatus::Ok();
}

// Widens a row of 2-bit pixels to the 4-bit layout: each index becomes a nibble.
void WidenTwoBitRow(const uint8_t* source, int width, uint8_t* target) {
  for (int x = 0; x < width; ++x) {
    const int index = source[x >> 2] >> (6 - 2 * (x & 3)) & 3;
    uint8_t& byte = target[x >> 1];
    byte = static_cast<uint8_t>((x & 1) ? byte | index : index << 4);
  }
}

uint64_t FileRowBytes(const Header& h) {
  return PaddedRowBytes(static_cast<uint64_t>(h.width), h.bitsPerPixel);
}

// The pixel data must hold every row; the last one may lack its padding.
QavStatus CheckRowsPresent(const Header& h, size_t fileSize) {
  const uint64_t fileRowBytes = FileRowBytes(h);
  const uint64_t packedRowBytes = (static_cast<uint64_t>(h.width) * h.bitsPerPixel + 7) / 8;
  const uint64_t needed = fileRowBytes * static_cast<uint64_t>(h.height - 1) + packedRowBytes;
  const uint64_t present = fileSize - h.pixelOffset;
  if (needed > present)
    return QavStatus(QavCode::BmpRowsShort,
                     {Number(static_cast<int64_t>(present / fileRowBytes)), Number(h.height)});
  return QavStatus::Ok();
}

void CopyUncompressedRows(std::span<const uint8_t> bytes, const Header& h, BitmapStorage& s) {
  const uint64_t fileRowBytes = FileRowBytes(h);
  const uint8_t* pixels = bytes.data() + h.pixelOffset;
  const uint64_t present = bytes.size() - h.pixelOffset;
  s.AllocateRows(h.bitsPerPixel == 2);
  for (int64_t row = 0; row < h.height; ++row) {
    const int64_t fileRow = h.topDown ? row : h.height - 1 - row;
    const uint8_t* source = pixels + static_cast<uint64_t>(fileRow) * fileRowBytes;
    uint8_t* target = s.rows + static_cast<size_t>(row) * s.bytesPerRow;
    if (h.bitsPerPixel == 2) {
      WidenTwoBitRow(source, static_cast<int>(h.width), target);
      continue;
    }
    const uint64_t available = std::min(fileRowBytes, present - fileRow * fileRowBytes);
    std::memcpy(target, source, available);
    std::memset(target + available, 0, fileRowBytes - available);
  }
}

QavStatus ReadRunLengthRows(std::span<const uint8_t> bytes, const Header& h, BitmapStorage& s) {
  const uint64_t rowBlock = FileRowBytes(h) * static_cast<uint64_t>(h.height);
  ByteCursor runs(bytes.subspan(h.pixelOffset));
  // Bytes after the end mark are not run-length data: they cannot fill rows.
  const uint64_t runBytes = BmpRleBytesToEndMark(runs.Rest().data(), runs.Size(), h.bitsPerPixel);
  if (rowBlock > kRleAlwaysAllowedRowBytes && rowBlock > runBytes * kRleExpansionLimit)
    return QavStatus(QavCode::BmpRunsCannotFill, {Number(static_cast<int64_t>(runBytes)),
                                                  Number(static_cast<int64_t>(rowBlock))});
  s.AllocateRows(true);
  return DecodeBmpRle(runs, h.bitsPerPixel, s.width, s.height, s.rows, s.bytesPerRow);
}

bool IsRunLength(const Header& h) {
  return h.compression == kRle8 || h.compression == kRle4;
}

// The headers and colour table into a storage without rows yet.
QavStatus ReadLayout(std::span<const uint8_t> bytes, Header* header,
                     std::shared_ptr<BitmapStorage>* storage) {
  ByteCursor in(bytes);
  QAV_RETURN_IF_FAILED(ReadHeaders(in, header));
  const Header& h = *header;
  auto s = std::make_shared<BitmapStorage>();
  s->width = static_cast<int>(h.width);
  s->height = static_cast<int>(h.height);
  s->bitsPerPixel = h.bitsPerPixel == 2 ? 4 : h.bitsPerPixel;
  s->device = false;
  s->hasMasks = h.hasMasks;
  s->masks = h.masks;
  s->coreHeader = h.headerBytes == kCoreHeaderBytes;
  // True-colour files may carry a colour table for displays with few colours; we do not use it.
  if (IsIndexed(h.bitsPerPixel))
    QAV_RETURN_IF_FAILED(ReadColourTable(bytes, h, s->bitsPerPixel, &s->palette));
  if (!IsRunLength(h))
    QAV_RETURN_IF_FAILED(CheckRowsPresent(h, bytes.size()));
  *storage = std::move(s);
  return QavStatus::Ok();
}

// Whether the file's pixel data is the storage's row block as it stands, but for its place in
// the file and, bottom-up, the order of its rows.
bool RowsCanStayInPlace(const Header& h, size_t fileSize) {
  return !IsRunLength(h) && h.bitsPerPixel != 2 &&
         FileRowBytes(h) * static_cast<uint64_t>(h.height) <= fileSize - h.pixelOffset;
}

// Moves the rows to the start of the block (aligned, as views of the rows need) and puts them
// top-down, row 0 first, one row of scratch at a time.
void TurnRowsInPlace(uint8_t* block, const Header& h, size_t rowBytes) {
  const size_t height = static_cast<size_t>(h.height);
  std::memmove(block, block + h.pixelOffset, rowBytes * height);
  if (h.topDown)
    return;
  std::vector<uint8_t> scratch(rowBytes);
  for (size_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    uint8_t* upper = block + top * rowBytes;
    uint8_t* lower = block + bottom * rowBytes;
    std::memcpy(scratch.data(), upper, rowBytes);
    std::memcpy(upper, lower, rowBytes);
    std::memcpy(lower, scratch.data(), rowBytes);
  }
}

// Some writers give a file an alpha mask but leave every alpha field 0; taken at its word,
// such a picture shows nothing at all. As browsers do, it is shown opaque: the mask is dropped
// unless at least one pixel has an opacity above 0.
void DropAlphaThatHidesEverything(BitmapStorage& s) {
  if (s.masks.alpha == 0)
    return;
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* row = s.rows + static_cast<size_t>(y) * static_cast<size_t>(s.bytesPerRow);
    for (int x = 0; x < s.width; ++x) {
      if ((MaskedPixelValue(row, x, s.bitsPerPixel) & s.masks.alpha) != 0)
        return;
    }
  }
  s.masks.alpha = 0;
}

}  // namespace

QavStatus ReadBmp(std::span<const uint8_t> bytes, std::shared_ptr<BitmapStorage>* storage) {
  Header h;
  std::shared_ptr<BitmapStorage> s;
  QAV_RETURN_IF_FAILED(ReadLayout(bytes, &h, &s));
  if (IsRunLength(h))
    QAV_RETURN_IF_FAILED(ReadRunLengthRows(bytes, h, *s));
  else
    CopyUncompressedRows(bytes, h, *s);
  DropAlphaThatHidesEverything(*s);
  *storage = std::move(s);
  return QavStatus::Ok();
}

QavStatus ReadBmpTakingBlock(FileBytes file, std::shared_ptr<BitmapStorage>* storage) {
  const std::span<const uint8_t> bytes = file.Span();
  Header h;
  std::shared_ptr<BitmapStorage> s;
  QAV_RETURN_IF_FAILED(ReadLayout(bytes, &h, &s));
  if (!RowsCanStayInPlace(h, bytes.size()))
    return ReadBmp(bytes, storage);
  s->bytesPerRow = static_cast<int>(FileRowBytes(h));
  TurnRowsInPlace(file.data.get(), h, static_cast<size_t>(s->bytesPerRow));
  s->AdoptRows(std::move(file.data));
  DropAlphaThatHidesEverything(*s);
  *storage = std::move(s);
  return QavStatus::Ok();
}
