#pragma once
// What reduced views are painted from. A picture is halved once, the half halved again, and so
// on, each reduced copy made at the first view that needs it, from the finest copy already
// made, and kept until the picture changes; a view at any scale then averages at most 2 x 2
// pixels of the copy just finer than itself for each screen pixel. Zooming out on a large
// picture so costs one pass over the picture for its first halving, and each further step only
// the pixels it shows.

#include <cstdint>
#include <memory>
#include <vector>

#include "surface/bitmap.h"

class TWorkerPool;

// Colours as 0xAARRGGBB words premultiplied by alpha (0xFFRRGGBB for an opaque picture), row 0
// at the top, rows `stride` words apart.
struct TColourArea {
  const uint32_t* words = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;

  const uint32_t* Row(int y) const { return words + static_cast<ptrdiff_t>(y) * stride; }
};

// One reduced copy: each pixel the mean colour of the picture's block of 2^depth x 2^depth
// pixels (of those there are, at the right and bottom edges).
struct TReducedCopy {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> words;

  TColourArea Area() const { return {words.data(), width, height, width}; }
};

class TReducedLevels {
 public:
  // How many halvings a view of `scale` is painted from: the most that still leave at least
  // one pixel of the copy for each screen pixel. 0 (the picture itself) above one half.
  static int DepthForScale(double scale);

  // The picture halved `depth` times (at least once), made now from the finest copy already
  // kept when there is none of that depth yet, its rows shared out among `workers` (none: on
  // the calling thread alone). Null when there is no memory for it.
  const TReducedCopy* Copy(const TBitmap& picture, int depth, TWorkerPool* workers = nullptr);
  // Forgets every copy: the picture changed.
  void Clear() { copies_.clear(); }
  // The memory the copies hold.
  size_t Bytes() const;

 private:
  // Index depth - 1; copies not made yet are null.
  std::vector<std::unique_ptr<TReducedCopy>> copies_;
};

// Fills `out` (screen.width x screen.height words, row by row) with the part of a view that
// starts at screen pixel (left, top), reading `source`, which holds the view's picture copy
// from its pixel (sourceLeft, sourceTop) on. sourcePerScreen (at least 1) is how many source
// pixels one screen pixel spans; each screen pixel gets the mean colour of the source pixels
// its span touches.
struct TAveragedView {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  double sourcePerScreen = 1;
};
void AverageIntoView(const TColourArea& source, int sourceLeft, int sourceTop,
                     const TAveragedView& view, uint32_t* out);

// The source pixels a view's screen pixels [first, first + count) touch along one axis, as
// [begin, end) in source coordinates, limited to a source of `sourceLength` pixels.
void SourceSpanOfScreen(int first, int count, double sourcePerScreen, int sourceLength, int* begin,
                        int* end);
