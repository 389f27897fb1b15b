/*
 * Adapts the bounded codec calls to int lengths and 0 or -1 results. Negative lengths read as 0,
 * counts past INT_MAX give -1, and each status is folded into the plain result as its call needs.
 */
#include "codec/reader/format_entry_points.h"

#include <climits>
#include <cstddef>
#include <cstdint>

#include "codec/fractal/fractal_decoder.h"
#include "codec/reader/qav_reader.h"
#include "codec/streams/huffman.h"
#include "codec/streams/rle.h"

namespace {

constexpr size_t kLargestIntResult = INT_MAX;

// A negative length becomes 0, so it reads nothing instead of converting to a huge size_t.
size_t LengthOf(int length) {
  return length > 0 ? static_cast<size_t>(length) : 0;
}

}  // namespace

int ReadQAVFile(TQAV* image, const char* fileName) {
  const QavStatus status = ReadQAVFileChecked(image, fileName);
  // An unknown storage method still counts as accepted.
  return status.IsOk() || status.Code() == QavCode::UnknownMethod ? 0 : -1;
}

int RleExpand(const uint8_t* source, uint8_t* destination, int storedLength) {
  const RleOutcome outcome =
      RleExpandBounded(source, LengthOf(storedLength), destination, kLargestIntResult);
  // Only a too-long expansion gives -1. Any other failure still returns the bytes produced from
  // the well-formed prefix.
  if (outcome.status.Code() == QavCode::ExpansionTooLong)
    return -1;
  return static_cast<int>(outcome.produced);
}

int RleExpandedSize(const uint8_t* source, int storedLength) {
  const RleOutcome outcome = RleExpandedSizeBounded(source, LengthOf(storedLength));
  if (outcome.produced > kLargestIntResult)
    return -1;
  return static_cast<int>(outcome.produced);
}

void RleExpandToSize(const uint8_t* source, uint8_t* destination, int outputSize) {
  // No stored length is known: the runs up to the outputSize-th byte are all that is read. The
  // documents' form reports nothing.
  (void)RleExpandToSizeBounded(source, SIZE_MAX, destination, LengthOf(outputSize));
}

void HuffmanDecode(const uint8_t* bitStream, uint8_t* output, int symbolCount,
                   const uint8_t* tableBlock) {
  // A negative count leaves the output untouched.
  if (symbolCount < 0)
    return;
  HuffmanDecoder decoder;
  // The documents' form reports nothing.
  (void)decoder.DecodeWellFormed(bitStream, output, static_cast<size_t>(symbolCount), tableBlock);
}

int ReiterateFractal(int blockSizeCode, const uint16_t* domainIndices, const int16_t* offsets,
                     const uint8_t* transforms, int16_t width, int16_t height, uint32_t* output,
                     int iterations) {
  // The documents' form trusts the arrays to hold the image's blocks.
  FractalGeometry geometry;
  // The geometry supplies the image's range block count, which is passed as blockCount because the
  // arrays are trusted to hold that many blocks.
  if (!ComputeFractalGeometry(blockSizeCode, width, height, &geometry).IsOk())
    return -1;
  const QavStatus status =
      DecodeFractalDirect(blockSizeCode, domainIndices, offsets, transforms, geometry.rangeBlocks,
                          width, height, output, iterations);
  return status.IsOk() ? 0 : -1;
}
