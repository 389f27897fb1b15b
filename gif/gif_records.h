#pragma once
// The block structure of a GIF file: the screen descriptor with its global colour table, then
// extensions and images up to the trailer. Only what the pictures need is kept: the graphic
// control extension that precedes an image and the looping extension (NETSCAPE2.0, or its
// twin ANIMEXTS1.0); other extensions are skipped.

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
  // (taken, as browsers take it, for the end of the picture data). With keepPixelData false
  // the image's data is passed over, not kept: for walks that need only the blocks.
  // An image of no pixels needs no colours and no data: a file that ends inside its colour
  // table or before its data ends the blocks there, as if it ended right after the image.
  QavStatus NextImage(GifImageRecord& image, int imageNumber, bool* found,
                      bool keepPixelData = true);
  // After NextImage found none: whether the bytes ran out rather than a trailer (or another
  // byte) ending the blocks.
  bool RanOut() const { return ranOut_; }
  // The repeat count of the first looping extension read so far: how many times the images
  // play again after the first time, 0 for ever; -1 while none has been read.
  int LoopCount() const { return loopCount_; }

 private:
  QavStatus ReadTable(int flags, GifPlace place, int imageNumber, std::vector<GifRgb>* table);
  QavStatus ReadExtension(GifControl& control, int imageNumber);
  void ReadLoopCount(std::span<const uint8_t> identifier);
  QavStatus SkipSubBlocks(int imageNumber);
  QavStatus ReadImage(GifImageRecord& image, int imageNumber, bool keepPixelData);
  void JoinDataSubBlocks(std::vector<uint8_t>& data);
  void PassOverDataSubBlocks();

  ByteCursor in_;
  bool ranOut_ = false;
  int loopCount_ = -1;
};
