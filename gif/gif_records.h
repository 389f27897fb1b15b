#pragma once
// The block structure of a GIF file: the screen descriptor with its global colour table, then
// extensions and images up to the trailer. Only what the picture needs is kept: the graphic
// control extension that precedes an image; other extensions are skipped.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/byte_cursor.h"
#include "base/status.h"
#include "gif/gif_decoder.h"

struct GifScreen {
  int width = 0;
  int height = 0;
  bool hasGlobalTable = false;
  std::vector<GifRgb> globalTable;
  int backgroundIndex = 0;
};

// What a graphic control extension says of the image after it.
enum class GifDisposal { kNone, kKeep, kRestoreBackground, kRestorePrevious };

struct GifControl {
  GifDisposal disposal = GifDisposal::kNone;
  int delay = 0;              // hundredths of a second
  int transparentIndex = -1;  // -1: no transparent colour
};

struct GifImageRecord {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  bool hasLocalTable = false;
  std::vector<GifRgb> localTable;
  GifControl control;
  int minCodeSize = 0;
  // The image's data sub-blocks joined; shorter than written when the file ends inside them.
  std::vector<uint8_t> data;
};

// Where in the file a block was cut short.
enum class GifPlace {
  kScreenDescriptor,
  kGlobalTable,
  kExtension,
  kImageDescriptor,
  kLocalTable,
  kPixelData,
  kBeforeFirstImage,  // after the last whole block, with no image and no trailer
};

// GifCutShort naming the place; imageNumber is the image the place belongs to or precedes.
QavStatus GifCutShortAt(GifPlace place, int imageNumber);

// Walks the blocks of a GIF file held in memory through the one bounded cursor; a file that
// ends inside a block is refused with GifCutShort naming where.
class GifRecordReader {
 public:
  explicit GifRecordReader(std::span<const uint8_t> bytes) : in_(bytes) {}

  // Reads the signature, the screen descriptor and the global colour table.
  QavStatus ReadScreen(GifScreen* screen);

  // Reads up to and including the next image into *image and sets *found. *found is false at
  // the trailer, at the end of the bytes after a whole block, or at a byte that starts no block
  // (taken, as browsers take it, for the end of the picture data).
  QavStatus NextImage(GifImageRecord& image, int imageNumber, bool* found);
  // After NextImage found none: whether the bytes ran out rather than a trailer (or another
  // byte) ending the blocks.
  bool RanOut() const { return ranOut_; }

 private:
  QavStatus ReadTable(int flags, GifPlace place, int imageNumber, std::vector<GifRgb>* table);
  QavStatus ReadExtension(GifControl& control, int imageNumber);
  QavStatus SkipSubBlocks(int imageNumber);
  QavStatus ReadImage(GifImageRecord& image, int imageNumber);
  void JoinDataSubBlocks(std::vector<uint8_t>& data);

  ByteCursor in_;
  bool ranOut_ = false;
};
