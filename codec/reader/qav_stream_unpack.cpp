/*
 * Wraps run-length expansion and Huffman decoding so that each failure names its stream;
 * ExpandRleStream also checks the produced length against needed and capacity.
 */
#include "codec/reader/qav_stream_unpack.h"

#include <string>

#include "codec/reader/qav_header_checks.h"
#include "codec/streams/rle.h"

namespace {

// The stream's name leads the detail: "pixel", "offset", ...
QavStatus Named(const char* streamName, QavStatus status) {
  if (status.IsOk())
    return status;
  // For example, streamName "pixel" with detail "too short" gives "the pixel data: too short"; an
  // empty detail gives just "the pixel data".
  std::string detail = std::string("the ") + streamName + " data";
  if (!status.Detail().empty())
    detail += ": " + status.Detail();
  return QavStatus(status.Code(), std::move(detail));
}

}  // namespace

QavStatus ExpandRleStream(const char* streamName, const uint8_t* source, size_t storedLength,
                          uint8_t* destination, size_t needed, size_t capacity, size_t* produced) {
  // *produced is set before the status is checked, so a caller sees the count even when expansion
  // fails.
  const RleOutcome outcome = RleExpandBounded(source, storedLength, destination, capacity);
  *produced = outcome.produced;
  if (!outcome.status.IsOk())
    return Named(streamName, outcome.status);
  // The name goes to CheckStreamOutput directly rather than through Named.
  return CheckStreamOutput(streamName, outcome.produced, needed, capacity);
}

QavStatus DecodeHuffmanStream(HuffmanDecoder& decoder, const char* streamName, const uint8_t* table,
                              size_t tableLength, const uint8_t* bitStream, size_t bitStreamLength,
                              uint8_t* destination, size_t symbolCount) {
  return Named(streamName, decoder.Decode(bitStream, bitStreamLength, destination, symbolCount,
                                          table, tableLength));
}
