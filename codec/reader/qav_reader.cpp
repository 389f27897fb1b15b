#include "codec/reader/qav_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "base/byte_cursor.h"
#include "base/limits.h"
#include "base/regular_file.h"
#include "codec/fractal/fractal_decoder.h"
#include "codec/fractal/parallel_for.h"
#include "codec/reader/colour_rows.h"
#include "codec/reader/fractal_parameter_unpack.h"
#include "codec/reader/qav_header_checks.h"
#include "codec/reader/qav_loader.h"
#include "codec/reader/qav_stream_unpack.h"
#include "codec/streams/rle.h"

namespace {

QavPlace PlaceOf(const ByteCursor& source) {
  return {source.Size(), source.Position()};
}

// Reads the `count`-byte part named `what`, or reports the file cut short inside it. The
// header buffers read into are zeroed first: an optimising build cannot always see that a
// failed read returns before its bytes are used, and warns.
QavStatus ReadPart(ByteCursor& source, void* destination, size_t count, const char* what) {
  const QavPlace place = PlaceOf(source);
  if (!source.Read(destination, count))
    return TruncatedInside(place, what, count);
  return QavStatus::Ok();
}

QavStatus ReadCommonHeader(ByteCursor& source, TQAV& image) {
  uint8_t header[kQavCommonHeaderSize] = {};
  const size_t magicBytes = source.ReadUpTo(header, 3);
  // A file that ends inside a correct start is cut short; any other start is not ours.
  if (magicBytes == 0 || std::memcmp(header, "QAV", magicBytes) != 0)
    return QavStatus(QavCode::NotQav);
  if (magicBytes < 3)
    return TruncatedInside({source.Size(), 0}, "header", kQavCommonHeaderSize);
  std::memcpy(image.magic, header, 3);
  const QavPlace headerStart{source.Size(), 0};
  if (!source.Read(header + 3, 2))
    return TruncatedInside(headerStart, "header", kQavCommonHeaderSize);
  image.reserved = header[3];
  image.version = header[4];
  if (image.version > kNewestQavVersion) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", image.version);
    return QavStatus(QavCode::NewerVersion, hex);
  }
  if (!source.Read(header + 5, 5))
    return TruncatedInside(headerStart, "header", kQavCommonHeaderSize);
  image.method = header[5];
  image.width = static_cast<int16_t>(LoadLe16(header + 6));
  image.height = static_cast<int16_t>(LoadLe16(header + 8));
  return QavStatus::Ok();
}

// Reads `entries` palette entries and hands the palette to the bitmap.
QavStatus ReadPalette(ByteCursor& source, TQAV& image, uint16_t entries) {
  uint8_t bytes[256 * kPaletteEntrySize] = {};
  QAV_RETURN_IF_FAILED(ReadPart(source, bytes, entries * kPaletteEntrySize, "palette"));
  for (size_t i = 0; i < entries; ++i) {
    image.palette.palPalEntry[i] = {bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2],
                                    bytes[4 * i + 3]};
  }
  image.palette.palVersion = 0x300;
  image.palette.palNumEntries = entries;
  return QavStatus::Ok();
}

// The header checks have held the format and the size to what a bitmap can take.
QavStatus ConfigureBitmap(TQAV& image, int pixelFormat) {
  QAV_RETURN_IF_FAILED(image.bitmap->SetPixelFormat(pixelFormat));
  QAV_RETURN_IF_FAILED(image.bitmap->SetHeight(image.height));
  return image.bitmap->SetWidth(image.width);
}

QavStatus GivePalette(TQAV& image) {
  image.bitmap->SetPalette(CreatePalette(image.palette));
  return image.bitmap->SetMonochrome(image.palette.palNumEntries == 2);
}

// Allocates storedData and reads `count` bytes of stored data into it (already checked
// against the bytes present).
QavStatus ReadStoredData(ByteCursor& source, TQAV& image, size_t count, const char* what) {
  image.storedData = std::make_unique<uint8_t[]>(count == 0 ? 1 : count);
  return ReadPart(source, image.storedData.get(), count, what);
}

// The method headers' fields at their places; the padding between them is skipped.
void ParseRleHeader(const uint8_t* bytes, RleHeader& header) {
  header.pixelFormat = bytes[0];
  header.storedSize = LoadLe32(bytes + 4);
  header.fullPalette = bytes[8];
}

void ParseHuffmanHeader(const uint8_t* bytes, HuffmanHeader& header) {
  header.pixelFormat = bytes[0];
  header.decodedSize = LoadLe32(bytes + 4);
  header.bitStreamSize = LoadLe32(bytes + 8);
  header.packedSize = LoadLe32(bytes + 12);
  header.tableSize = LoadLe32(bytes + 16);
}

void ParseFractalHeader(const uint8_t* bytes, FractalHeader& header) {
  header.pixelFormat = bytes[0];
  header.blockCount = LoadLe32(bytes + 4);
  header.blockSizeCode = LoadLe32(bytes + 8);
  header.iterations = LoadLe32(bytes + 12);
  header.domainMethod = bytes[16];
  header.offsetMethod = bytes[17];
  header.domainDecodedSize = LoadLe32(bytes + 20);
  header.domainStoredSize = LoadLe32(bytes + 24);
  header.domainTableSize = LoadLe32(bytes + 28);
  header.offsetDecodedSize = LoadLe32(bytes + 32);
  header.offsetStoredSize = LoadLe32(bytes + 36);
  header.offsetTableSize = LoadLe32(bytes + 40);
  header.transformDecodedSize = LoadLe32(bytes + 44);
  header.transformStoredSize = LoadLe32(bytes + 48);
  header.transformTableSize = LoadLe32(bytes + 52);
}

// Shows decoded palette rows (in `pixels`, bottom row first) and frees them.
QavStatus ShowPaletteRows(TQAV& image, int pixelFormat, size_t rowBytes) {
  QAV_RETURN_IF_FAILED(ConfigureBitmap(image, pixelFormat));
  QAV_RETURN_IF_FAILED(GivePalette(image));
  // Stored rows carry no padding.
  CopyRowsBottomUp(image.pixels.get(), rowBytes, image.height, *image.bitmap);
  image.pixels.reset();
  return QavStatus::Ok();
}

QavStatus ReadRunLengthImage(ByteCursor& source, TQAV& image) {
  uint8_t header[kRleHeaderSize] = {};
  QAV_RETURN_IF_FAILED(ReadPart(source, header, sizeof header, "method header"));
  RleHeader& rle = image.rleHeader;
  ParseRleHeader(header, rle);
  QAV_RETURN_IF_FAILED(CheckRleHeader(image, PlaceOf(source)));
  const bool fullPalette = rle.fullPalette != 0;
  QAV_RETURN_IF_FAILED(ReadPalette(source, image, fullPalette ? 256 : 2));
  QAV_RETURN_IF_FAILED(ReadStoredData(source, image, rle.storedSize, "pixel data"));

  const size_t rowBytes = RleRowBytes(image.width, fullPalette);
  const size_t needed = rowBytes * static_cast<size_t>(image.height);
  // An expansion longer than the rows need is accepted and its tail ignored: older writers may
  // have stored extra runs. Only the rows are kept: the expansion is cut after the run that
  // completes them (a run gives at most 128 bytes), so a small file of long repeat runs cannot
  // make us allocate its whole expansion.
  const RleOutcome counted = RleExpandedSizeBounded(image.storedData.get(), rle.storedSize);
  if (!counted.status.IsOk())
    return QavStatus(counted.status.Code(), "the pixel data");
  constexpr size_t kLongestRunBytes = 128;
  const size_t capacity = std::max(needed, std::min(counted.produced, needed + kLongestRunBytes));
  image.pixels = std::make_unique<uint8_t[]>(capacity);
  const RleOutcome expanded =
      RleExpandBounded(image.storedData.get(), rle.storedSize, image.pixels.get(), capacity);
  QAV_RETURN_IF_FAILED(CheckStreamOutput("pixel", expanded.produced, needed, capacity));
  image.storedData.reset();
  return ShowPaletteRows(image, rle.pixelFormat, rowBytes);
}

QavStatus ReadHuffmanImage(ByteCursor& source, TQAV& image) {
  uint8_t header[kHuffmanHeaderSize] = {};
  QAV_RETURN_IF_FAILED(ReadPart(source, header, sizeof header, "method header"));
  HuffmanHeader& huffman = image.huffmanHeader;
  ParseHuffmanHeader(header, huffman);
  QAV_RETURN_IF_FAILED(CheckHuffmanHeader(image, PlaceOf(source)));
  QAV_RETURN_IF_FAILED(ReadPalette(source, image, 256));

  const bool packed = huffman.packedSize != 0;
  const size_t bitStreamStored = packed ? huffman.packedSize : huffman.bitStreamSize;
  QAV_RETURN_IF_FAILED(
      ReadStoredData(source, image, size_t{huffman.tableSize} + bitStreamStored, "pixel data"));
  const uint8_t* table = image.storedData.get();
  const uint8_t* bitStream = table + huffman.tableSize;
  size_t bitStreamLength = bitStreamStored;
  if (packed) {
    // The packed bit stream expands to at most decodedSize bytes.
    image.scratch = std::make_unique<uint8_t[]>(huffman.decodedSize);
    QAV_RETURN_IF_FAILED(ExpandRleStream("packed bit stream", bitStream, huffman.packedSize,
                                         image.scratch.get(), 0, huffman.decodedSize,
                                         &bitStreamLength));
    bitStream = image.scratch.get();
  }
  image.pixels = std::make_unique<uint8_t[]>(huffman.decodedSize);
  HuffmanDecoder decoder;
  QAV_RETURN_IF_FAILED(DecodeHuffmanStream(decoder, "pixel", table, huffman.tableSize, bitStream,
                                           bitStreamLength, image.pixels.get(),
                                           huffman.decodedSize));
  image.scratch.reset();
  image.storedData.reset();
  return ShowPaletteRows(image, huffman.pixelFormat, static_cast<size_t>(image.width));
}

// Unpacks and decodes the stored parameters on a QAVloader thread that the caller waits for,
// or on the calling thread, as the options ask. The loops' workers are made here, before any
// loader thread starts, so that they run at the caller's priority and never at the loader's.
QavStatus UnpackAndDecodeParameters(TQAV& image, const QavDecodeOptions& options) {
  const TDecodeWorkers workers(options.workers, options.threads);
  QAVloader loader(true, options.loaderPriority, workers.Pool());
  loader.SetImage(&image);
  loader.SetPasses(options.passes);
  if (options.loaderThread) {
    loader.Start();
    loader.WaitFor();
  } else {
    loader.ExecuteOnCallingThread();
  }
  return loader.Outcome();
}

// The fractal header, checked for a decode with `reduction`, and the stored streams in
// storedData; bytes after the last stream are not read.
QavStatus ReadFractalHeaderAndStreams(ByteCursor& source, TQAV& image, uint64_t pixelLimit,
                                      int reduction) {
  uint8_t header[kFractalHeaderSize] = {};
  QAV_RETURN_IF_FAILED(ReadPart(source, header, sizeof header, "method header"));
  ParseFractalHeader(header, image.fractalHeader);
  QAV_RETURN_IF_FAILED(CheckFractalHeader(image, PlaceOf(source), pixelLimit, reduction));
  const size_t stored = static_cast<size_t>(LayoutFractalStreams(image.fractalHeader).total);
  return ReadStoredData(source, image, stored, "parameter data");
}

QavStatus ReadFractalImage(ByteCursor& source, TQAV& image, const QavDecodeOptions& options) {
  QAV_RETURN_IF_FAILED(ReadFractalHeaderAndStreams(source, image, PixelLimit(options), 1));
  QAV_RETURN_IF_FAILED(ConfigureBitmap(image, image.fractalHeader.pixelFormat));
  image.bitmap->SetPalette(nullptr);
  image.bitmap->SetIgnorePalette(true);
  QAV_RETURN_IF_FAILED(image.bitmap->SetMonochrome(false));
  return UnpackAndDecodeParameters(image, options);
}

// The parameters unpacked and checked as the loader checks them before it decodes, and no
// pixel decoded: the bitmap stays empty.
QavStatus ReadFractalParameters(ByteCursor& source, TQAV& image, const QavDecodeOptions& options) {
  QAV_RETURN_IF_FAILED(
      ReadFractalHeaderAndStreams(source, image, PixelLimit(options), options.reduction));
  QAV_RETURN_IF_FAILED(UnpackFractalParameters(image));
  image.storedData.reset();
  const FractalHeader& header = image.fractalHeader;
  return CheckFractalInputs(FractalBlockSizeCode(header), image.domainIndices.get(),
                            header.blockCount, image.width, image.height, 0);
}

// How far a read goes with a fractal picture.
enum class FractalReach { Decoded, Parameters };

QavStatus ReadMethodBody(ByteCursor& source, TQAV& image, const QavDecodeOptions& options,
                         FractalReach reach) {
  switch (image.method) {
    case 0:
      return ReadRunLengthImage(source, image);
    case 1:
      return ReadHuffmanImage(source, image);
    default:
      return reach == FractalReach::Decoded ? ReadFractalImage(source, image, options)
                                            : ReadFractalParameters(source, image, options);
  }
}

// The common header's fields into the record, checked as the reader checks them. A fractal
// picture decoded on a reduced grid meets the caller's limit at that grid's size, which only
// its method header tells; here it meets the library's own.
QavStatus ReadHeaders(ByteCursor& source, TQAV& image, uint64_t pixelLimit, int reduction) {
  QAV_RETURN_IF_FAILED(ReadCommonHeader(source, image));
  if (image.method > 2)
    return QavStatus(QavCode::UnknownMethod, std::to_string(image.method));
  const bool reducedLater = image.method == 2 && reduction > 1;
  return CheckQavImageSize(image.width, image.height, reducedLater ? kMaxImagePixels : pixelLimit);
}

QavStatus ReadFromSource(ByteCursor& source, TQAV& image, const QavDecodeOptions& options,
                         FractalReach reach) {
  QAV_RETURN_IF_FAILED(CheckCallOptions(options));
  const int reduction = reach == FractalReach::Parameters ? options.reduction : 1;
  QAV_RETURN_IF_FAILED(ReadHeaders(source, image, PixelLimit(options), reduction));
  try {
    return ReadMethodBody(source, image, options, reach);
  } catch (const std::bad_alloc&) {
    return QavStatus(QavCode::OutOfMemory);
  }
}

QavStatus ReadWithReach(TQAV* image, std::span<const uint8_t> bytes,
                        const QavDecodeOptions& options, FractalReach reach) {
  ByteCursor source(bytes);
  QavStatus status = ReadFromSource(source, *image, options, reach);
  if (!status.IsOk())
    image->ClearImage();
  return status;
}

// The method header's checks without the pixel data.
QavStatus ProbeMethodHeader(ByteCursor& source, TQAV& image, QavImageInfo& info,
                            uint64_t pixelLimit) {
  switch (image.method) {
    case 0: {
      uint8_t header[kRleHeaderSize] = {};
      QAV_RETURN_IF_FAILED(ReadPart(source, header, sizeof header, "method header"));
      ParseRleHeader(header, image.rleHeader);
      info.bitsPerPixel = image.rleHeader.fullPalette != 0 ? 8 : 1;
      return CheckRleHeader(image, PlaceOf(source));
    }
    case 1: {
      uint8_t header[kHuffmanHeaderSize] = {};
      QAV_RETURN_IF_FAILED(ReadPart(source, header, sizeof header, "method header"));
      ParseHuffmanHeader(header, image.huffmanHeader);
      info.bitsPerPixel = 8;
      return CheckHuffmanHeader(image, PlaceOf(source));
    }
    default: {
      uint8_t header[kFractalHeaderSize] = {};
      QAV_RETURN_IF_FAILED(ReadPart(source, header, sizeof header, "method header"));
      const FractalHeader& fractal = image.fractalHeader;
      ParseFractalHeader(header, image.fractalHeader);
      info.bitsPerPixel = 24;
      info.storedPasses = static_cast<int>(std::min<uint32_t>(fractal.iterations, INT32_MAX));
      info.largestReduction = FractalReductionFor(BlockSideFromCode(FractalBlockSizeCode(fractal)),
                                                  kLargestFractalReduction);
      return CheckFractalHeader(image, PlaceOf(source), pixelLimit);
    }
  }
}

}  // namespace

QavStatus CheckCallOptions(const QavDecodeOptions& options) {
  if (options.passes < 0 || options.passes > kMaxRequestedPasses)
    return QavStatus(QavCode::BadIterations, std::to_string(options.passes));
  const int reduction = options.reduction;
  if (reduction != 1 && reduction != 2 && reduction != 4 && reduction != 8) {
    return QavStatus(QavCode::InvalidArgument,
                     "the reduction factor " + std::to_string(reduction) + " is not 1, 2, 4 or 8");
  }
  return QavStatus::Ok();
}

QavStatus ReadQAVBytes(TQAV* image, std::span<const uint8_t> bytes,
                       const QavDecodeOptions& options) {
  return ReadWithReach(image, bytes, options, FractalReach::Decoded);
}

QavStatus ReadQAVForPixels(TQAV* image, std::span<const uint8_t> bytes,
                           const QavDecodeOptions& options) {
  return ReadWithReach(image, bytes, options, FractalReach::Parameters);
}

QavStatus ReadQAVHeaderBytes(std::span<const uint8_t> bytes, QavImageInfo* info,
                             const QavDecodeOptions& options) {
  ByteCursor source(bytes);
  TQAV headers;
  *info = QavImageInfo{};
  const QavStatus common = ReadCommonHeader(source, headers);
  info->width = headers.width;
  info->height = headers.height;
  info->method = headers.method;
  info->version = headers.version;
  QAV_RETURN_IF_FAILED(common);
  if (headers.method > 2)
    return QavStatus(QavCode::UnknownMethod, std::to_string(headers.method));
  const uint64_t pixelLimit = PixelLimit(options);
  QAV_RETURN_IF_FAILED(CheckQavImageSize(headers.width, headers.height, pixelLimit));
  return ProbeMethodHeader(source, headers, *info, pixelLimit);
}

QavStatus ReadQAVFileChecked(TQAV* image, const std::string& path,
                             const QavDecodeOptions& options) {
  FileBytes file;
  QAV_RETURN_IF_FAILED(ReadRegularFile(path, kMaxImageFileBytes, &file));
  return ReadQAVBytes(image, file.Span(), options);
}
