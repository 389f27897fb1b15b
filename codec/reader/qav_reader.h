#pragma once
// The QAV reader: reads a QAV file into a freshly created TQAV record and fills its bitmap.
// Methods 0 and 1 are decoded on the calling thread. Method 2 is decoded as the options ask: by
// default on the calling thread too; for the viewer on a QAVloader thread that the reader
// starts and waits for. A file that is not shown leaves the record's bitmap empty and its
// arrays null.

#include <cstdint>
#include <span>
#include <string>

#include "base/status.h"
#include "codec/reader/decode_options.h"
#include "codec/reader/qav_record.h"

// Decodes a whole QAV file held in memory. UnknownMethod when the header was accepted but its
// storage method is not one this reader knows (the picture stays empty).
QavStatus ReadQAVBytes(TQAV* image, std::span<const uint8_t> bytes,
                       const QavDecodeOptions& options = {});

// What the headers of a QAV file say, for a caller that wants to know before it decodes.
struct QavImageInfo {
  int width = 0;
  int height = 0;
  int method = 0;        // storage method: 0 run-length, 1 Huffman, 2 fractal
  int bitsPerPixel = 0;  // 1 or 8 for palette images, 24 for fractal ones
};

// Reads only the headers, with the checks ReadQAVBytes makes with the same options, and
// decodes no pixel. info is filled as far as the headers were read.
QavStatus ReadQAVHeaderBytes(std::span<const uint8_t> bytes, QavImageInfo* info,
                             const QavDecodeOptions& options = {});

// Reads the named regular file whole (CannotOpen, NotRegularFile, FileTooLarge, ReadFailed)
// and decodes it with ReadQAVBytes. The format's own ReadQAVFile is a thin form over this one
// (codec/reader/format_entry_points.h).
QavStatus ReadQAVFileChecked(TQAV* image, const std::string& path,
                             const QavDecodeOptions& options = {});
