#pragma once
// How picconv hands the frames of an animation to the viewer, beside the still picture
// "picconv.bmp" in the folder it runs in: one Windows bitmap file a frame
// ("picconv-frame-1.bmp", ...), then the list "picconv-frames.txt", written last, which says
// how many frames there are, how long each shows and how the animation loops. A folder
// without the list holds no animation. The list is a few lines of "word number":
//
//   loop 0          the looping extension's repeat count (0: for ever; -1: no extension)
//   images 120      the images of the file, more than the frames when the rest did not fit
//   delay 10        one line a frame, in order: its delay in hundredths of a second
//
// Both sides keep the frames within one memory budget, counted as the bitmaps hold them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "surface/bitmap.h"

inline constexpr const char* kFrameListName = "picconv-frames.txt";

// The frames of one animation together never take more than this as bitmaps: 256 MiB, as
// much as the largest still picture (64 Mi pixels of 4 bytes), so that playing an animation
// never needs more memory than showing the largest picture does. Frames past it are left out.
inline constexpr uint64_t kFrameMemoryBudget = uint64_t{256} << 20;
// And never more frames than this: over a minute and a half at the fastest delay browsers
// keep (2 hundredths), however small the frames.
inline constexpr int kMaxHandedFrames = 5000;

// "picconv-frame-7.bmp" for frame 7; frames count from 1.
std::string FrameFileName(int frameNumber);

// The memory a frame's bitmap takes: its rows and its colour table.
uint64_t FrameMemoryBytes(const TBitmap& frame);

struct GifFrameList {
  int loopCount = -1;
  int imageCount = 0;
  std::vector<int> delays;  // one a frame, hundredths of a second
};

std::string FrameListText(const GifFrameList& list);

// Reads a list written by FrameListText; false for anything else (a word out of place, a
// number out of its range, more delays than kMaxHandedFrames or than images).
bool ParseFrameList(std::string_view text, GifFrameList* list);
