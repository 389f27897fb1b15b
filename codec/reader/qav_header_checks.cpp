/*
 * Holds each claim of a QAV header against the bytes left in the file and against the header's
 * other fields, so that nothing a header sizes is allocated or decoded before it passes. A
 * QavPlace carries the file length and the offset of the next byte. Each storage method's check
 * steps that place past the palette and compares the stored data's size with what remains. Checks
 * run in a fixed order, and the first failure is returned through QAV_RETURN_IF_FAILED as a status
 * naming the numbers involved. For fractal files, LayoutFractalStreams places the three parameter
 * streams back to back, and both the truncation check here and the unpacker take their spans from
 * it.
 */
#include "codec/reader/qav_header_checks.h"

#include <algorithm>
#include <string>

#include "codec/fractal/fractal_decoder.h"

namespace {

std::string Number(uint64_t value) {
  return std::to_string(value);
}

// Renders a size as, for example, "640 x 480" for messages.
std::string SizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

QavStatus Inconsistent(const std::string& what) {
  return QavStatus(QavCode::InconsistentHeader, what);
}

// method and expectedName only shape the message; any mismatch is InconsistentHeader.
QavStatus CheckPixelFormat(int method, int stored, int expected, const char* expectedName) {
  if (stored == expected)
    return QavStatus::Ok();
  return Inconsistent("storage method " + Number(method) + " needs pixel format " +
                      Number(expected) + " (" + expectedName + ") but the header says " +
                      Number(stored));
}

// Methods 0 (raw), 1 (run-length) and 2 (Huffman) are the ones the unpacker switches on; anything
// above 2 gets no bytes in LayoutFractalStreams.
bool IsKnownStreamMethod(uint8_t method) {
  return method <= 2;
}

// One parameter stream's claims: its array needs `needed` bytes for the image's blocks and
// holds `capacity` (blockCount entries).
QavStatus CheckParameterStream(const char* streamName, uint8_t method, uint32_t storedSize,
                               uint32_t tableSize, uint32_t decodedSize, uint64_t needed,
                               uint64_t capacity) {
  // A raw stream is copied straight into its array, so its stored size must equal the capacity
  // exactly: with 100 blocks, a raw offset stream must be 300 bytes.
  switch (method) {
    case 0:
      if (storedSize != capacity) {
        return Inconsistent(std::string("the raw ") + streamName + " stream is " +
                            Number(storedSize) + " bytes, not the " + Number(capacity) +
                            " its blocks take");
      }
      return QavStatus::Ok();
    case 2:
      // The count table lies inside storedSize ahead of the bit data, and the unpacker decodes
      // storedSize - tableSize bytes, so a larger table would make that length wrap.
      if (tableSize > storedSize) {
        return Inconsistent(std::string("the count table of the ") + streamName + " stream (" +
                            Number(tableSize) + " bytes) is longer than the stream (" +
                            Number(storedSize) + " bytes)");
      }
      // decodedSize is the claimed output, and it must cover the image's blocks and fit the
      // blockCount-sized array.
      return CheckStreamOutput(streamName, decodedSize, needed, capacity);
    default:  // run-length streams are measured when expanded; unknown ones take no bytes
      return QavStatus::Ok();
  }
}

QavStatus CheckPixelCount(const char* which, int width, int height, uint64_t pixelLimit) {
  // The tighter of the two limits applies, so a pixelLimit above kMaxImagePixels cannot raise the
  // cap; `which` only prefixes the message.
  const uint64_t limit = std::min(pixelLimit, kMaxImagePixels);
  // Both sides are below 2^16 once WithinImageLimits holds, so the product cannot overflow.
  if (WithinImageLimits(width, height) &&
      static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= limit) {
    return QavStatus::Ok();
  }
  return QavStatus(QavCode::OverMemoryLimit, std::string(which) + SizeText(width, height) +
                                                 " pixels, more than the " + Number(limit) +
                                                 " this viewer holds");
}

}  // namespace

// With needed 200 and capacity 240: produced 180 is ExpansionShort, 250 is InconsistentHeader, and
// 220 passes.
QavStatus CheckStreamOutput(const char* streamName, uint64_t produced, uint64_t needed,
                            uint64_t capacity) {
  if (produced < needed) {
    return QavStatus(QavCode::ExpansionShort,
                     std::string("the ") + streamName + " data gives " + Number(produced) +
                         " bytes where the picture needs " + Number(needed));
  }
  if (produced > capacity) {
    return Inconsistent(std::string("the ") + streamName + " data gives " + Number(produced) +
                        " bytes, more than the " + Number(capacity) + " its array holds");
  }
  return QavStatus::Ok();
}

// The message gives the file length and the part's size, and adds the part's start only when
// place.offset is nonzero.
QavStatus TruncatedInside(QavPlace place, const char* what, uint64_t size) {
  std::string detail =
      Number(place.fileLength) + " bytes, inside the " + Number(size) + "-byte " + what;
  if (place.offset > 0)
    detail += " that starts at byte " + Number(place.offset);
  return QavStatus(QavCode::Truncated, std::move(detail));
}

QavStatus CheckQavImageSize(int width, int height, uint64_t pixelLimit) {
  // A zero or negative side is refused as NoPixels before any product is formed; the empty prefix
  // leaves CheckPixelCount's message as just the size.
  if (width < 1 || height < 1)
    return QavStatus(QavCode::NoPixels, SizeText(width, height));
  return CheckPixelCount("", width, height, pixelLimit);
}

// Partial bytes round up: width 10 takes (10 + 7) / 8 = 2 bytes at 1 bit a pixel, and 10 bytes at
// 8 bits.
size_t RleRowBytes(int width, bool fullPalette) {
  const size_t pixels = static_cast<size_t>(width);
  return fullPalette ? pixels : (pixels + 7) / 8;
}

QavStatus CheckRleHeader(const TQAV& image, QavPlace place) {
  const RleHeader& header = image.rleHeader;
  const bool fullPalette = header.fullPalette != 0;
  QAV_RETURN_IF_FAILED(CheckPixelFormat(0, header.pixelFormat, fullPalette ? pf8bit : pf1bit,
                                        fullPalette ? "8-bit" : "1-bit"));
  // A full palette has 256 entries and a two-colour one has 2, each kPaletteEntrySize bytes.
  const uint64_t paletteBytes = (fullPalette ? 256 : 2) * kPaletteEntrySize;
  // The palette is checked before `data` is formed, so data.offset never passes fileLength and
  // data.Remaining() cannot wrap.
  if (place.Remaining() < paletteBytes)
    return TruncatedInside(place, "palette", paletteBytes);
  const QavPlace data{place.fileLength, place.offset + paletteBytes};
  if (header.storedSize > data.Remaining())
    return TruncatedInside(data, "pixel data", header.storedSize);
  return QavStatus::Ok();
}

QavStatus CheckHuffmanHeader(const TQAV& image, QavPlace place) {
  const HuffmanHeader& header = image.huffmanHeader;
  QAV_RETURN_IF_FAILED(CheckPixelFormat(1, header.pixelFormat, pf8bit, "8-bit"));
  const uint64_t pixels = static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height);
  // An 8-bit picture decodes to one byte a pixel, so the claim must equal width x height exactly.
  if (header.decodedSize != pixels) {
    return Inconsistent("the decoded size " + Number(header.decodedSize) +
                        " is not width x height (" + Number(pixels) + ")");
  }
  const uint64_t paletteBytes = 256 * kPaletteEntrySize;
  if (place.Remaining() < paletteBytes)
    return TruncatedInside(place, "palette", paletteBytes);
  const QavPlace data{place.fileLength, place.offset + paletteBytes};
  // A nonzero packedSize takes the place of bitStreamSize as the bit data's length; the table is
  // added in 64 bits.
  const uint64_t bitStream = header.packedSize != 0 ? header.packedSize : header.bitStreamSize;
  const uint64_t stored = uint64_t{header.tableSize} + bitStream;
  if (stored > data.Remaining())
    return TruncatedInside(data, "pixel data", stored);
  return QavStatus::Ok();
}

// Streams lie back to back: domain, then offset, then transform. With domain 200 bytes, an offset
// of method 5 claiming 90, and transform 40, the offset span is 200 with length 0, the transform
// starts at 200, and the total is 240. The transform stream is always Huffman, so its size always
// counts.
FractalStreamLayout LayoutFractalStreams(const FractalHeader& header) {
  FractalStreamLayout layout;
  layout.domain.length = IsKnownStreamMethod(header.domainMethod) ? header.domainStoredSize : 0;
  layout.offset.start = layout.domain.length;
  layout.offset.length = IsKnownStreamMethod(header.offsetMethod) ? header.offsetStoredSize : 0;
  layout.transform.start = layout.offset.start + layout.offset.length;
  layout.transform.length = header.transformStoredSize;
  layout.total = layout.transform.start + layout.transform.length;
  return layout;
}

int FractalBlockSizeCode(const FractalHeader& header) {
  // Stored as unsigned 32 bits: values beyond the int range must not turn negative.
  return header.blockSizeCode <= 3 ? static_cast<int>(header.blockSizeCode) : 0;
}

// A stored 0 runs 8 passes. Any other value is the stored count, which CheckFractalWork has kept
// at most kMaxFractalIterations before the int cast is relied on.
int StoredPassCount(const FractalHeader& header) {
  constexpr int kPassesWhenNoneStored = 8;
  return header.iterations == 0 ? kPassesWhenNoneStored : static_cast<int>(header.iterations);
}

namespace {

QavStatus CheckFractalWork(const FractalHeader& header, uint64_t paddedPixels) {
  if (header.iterations > kMaxFractalIterations) {
    return QavStatus(QavCode::TooMuchWork, Number(header.iterations) + " passes, more than the " +
                                               Number(kMaxFractalIterations) + " this viewer runs");
  }
  const uint64_t passes = static_cast<uint64_t>(StoredPassCount(header));
  // 64 passes over 4096 x 4096 padded pixels make exactly 2^30 and pass, while a 65th pass is
  // refused.
  if (passes * paddedPixels > kMaxFractalPixelPasses) {
    return QavStatus(QavCode::TooMuchWork, Number(passes) + " passes over " + Number(paddedPixels) +
                                               " pixels, more than the " +
                                               Number(kMaxFractalPixelPasses) +
                                               " pixel passes this viewer runs");
  }
  return QavStatus::Ok();
}

QavStatus CheckBlockCount(const FractalHeader& header, uint64_t imageBlocks) {
  // Fewer stored blocks would leave range blocks without parameters. More are allowed up to
  // kMaxFractalBlockCount, which bounds every array sized by blockCount.
  if (header.blockCount < imageBlocks) {
    return Inconsistent("the header stores " + Number(header.blockCount) +
                        " blocks but the picture has " + Number(imageBlocks));
  }
  if (header.blockCount > kMaxFractalBlockCount) {
    return QavStatus(QavCode::OverMemoryLimit,
                     Number(header.blockCount) + " parameter blocks, more than the " +
                         Number(kMaxFractalBlockCount) + " this viewer holds");
  }
  return QavStatus::Ok();
}

}  // namespace

QavStatus CheckFractalHeader(const TQAV& image, QavPlace place, uint64_t pixelLimit,
                             int reduction) {
  const FractalHeader& header = image.fractalHeader;
  QAV_RETURN_IF_FAILED(CheckPixelFormat(2, header.pixelFormat, pf24bit, "24-bit"));
  FractalGeometry geometry;
  // Any geometry failure is reported as BadFractalSize rather than under the geometry's own
  // status.
  if (!ComputeFractalGeometry(FractalBlockSizeCode(header), image.width, image.height, &geometry)
           .IsOk()) {
    return QavStatus(QavCode::BadFractalSize, SizeText(image.width, image.height));
  }
  // The pixel limit applies to the padded size after reduction, the picture actually decoded.
  // Block count and work use the unreduced geometry.
  const FractalGeometry decoded =
      ReducedFractalGeometry(geometry, FractalReductionFor(geometry.blockSide, reduction));
  QAV_RETURN_IF_FAILED(
      CheckPixelCount("a padded size of ", decoded.paddedWidth, decoded.paddedHeight, pixelLimit));
  // imageBlocks is what each stream must at least supply; `blocks` is what its array holds.
  const uint64_t imageBlocks = geometry.rangeBlocks;
  QAV_RETURN_IF_FAILED(CheckBlockCount(header, imageBlocks));
  QAV_RETURN_IF_FAILED(CheckFractalWork(
      header, static_cast<uint64_t>(geometry.paddedWidth) * uint64_t(geometry.paddedHeight)));
  const uint64_t blocks = header.blockCount;
  // Domain indices take two bytes a block, offsets three and transform codes one. The transform
  // stream is checked as method 2 whatever the header says, as it is unpacked.
  QAV_RETURN_IF_FAILED(CheckParameterStream("domain-index", header.domainMethod,
                                            header.domainStoredSize, header.domainTableSize,
                                            header.domainDecodedSize, 2 * imageBlocks, 2 * blocks));
  QAV_RETURN_IF_FAILED(CheckParameterStream("offset", header.offsetMethod, header.offsetStoredSize,
                                            header.offsetTableSize, header.offsetDecodedSize,
                                            3 * imageBlocks, 3 * blocks));
  QAV_RETURN_IF_FAILED(CheckParameterStream("transform", 2, header.transformStoredSize,
                                            header.transformTableSize, header.transformDecodedSize,
                                            imageBlocks, blocks));
  // Checked after every stream's own sizes agree; bytes beyond the total are accepted.
  const uint64_t stored = LayoutFractalStreams(header).total;
  if (stored > place.Remaining())
    return TruncatedInside(place, "parameter data", stored);
  return QavStatus::Ok();
}
