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

// A file read as ReadQAVBytes reads it, except that a fractal picture's parameters are
// unpacked and checked as the loader checks them before it decodes, and no pixel is decoded:
// the record's bitmap then stays empty and its arrays are ready for a caller that runs the
// passes itself, on the grid options.reduction asks for (whose size the caller's pixel limit
// applies to). Palette pictures are read whole, as ReadQAVBytes reads them.
QavStatus ReadQAVForPixels(TQAV* image, std::span<const uint8_t> bytes,
                           const QavDecodeOptions& options);

// BadIterations for options.passes outside 0..kMaxRequestedPasses, InvalidArgument for a
// reduction other than 1, 2, 4 or 8; the readers refuse such options before reading a byte.
QavStatus CheckCallOptions(const QavDecodeOptions& options);

// What the headers of a QAV file say, for a caller that wants to know before it decodes.
struct QavImageInfo {
  int width = 0;
  int height = 0;
  int method = 0;        // storage method: 0 run-length, 1 Huffman, 2 fractal
  int bitsPerPixel = 0;  // 1 or 8 for palette images, 24 for fractal ones
  int version = 0;       // the version byte
  // Fractal images: the pass count the file stores (0 means 8), and the largest reduction
  // (QavDecodeOptions::reduction) its block size allows. 0 and 1 for the others.
  int storedPasses = 0;
  int largestReduction = 1;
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
