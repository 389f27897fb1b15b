#pragma once
// An animated GIF as the viewer holds it: the still picture that Save, Properties and qavconv
// use, and the frames the view plays, each the whole screen after its image.

#include <memory>
#include <vector>

#include "surface/bitmap.h"

struct TGifFrames {
  std::vector<std::unique_ptr<TBitmap>> Bitmaps;  // each of the still's size
  std::vector<int> Delays;  // one a frame, hundredths of a second, as the file gives them
  // The looping extension's repeat count: -1 plays the frames once, 0 for ever, n plays them
  // n times more after the first.
  int LoopCount = -1;
  // The frames of the file: more than Bitmaps holds when the rest passed the memory budget.
  int ImageCount = 0;

  int Count() const { return static_cast<int>(Bitmaps.size()); }
};

struct TGifAnimation {
  TBitmap Still;
  TGifFrames Frames;  // at least two
};
