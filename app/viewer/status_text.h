#pragma once
// The texts of the status bar: what is shown, and what lies under the pointer.

#include <string>

#include "app/viewer/zoom.h"
#include "surface/bitmap.h"

// What the status bar tells of the picture shown.
struct TPictureStatus {
  std::string fileName;  // empty for a pasted picture and before the first file
  const TBitmap* bitmap = nullptr;
  TZoom zoom;
  // While Watch Decode plays: the pass shown (0 before the first) and the last pass to play;
  // lastPass is 0 when nothing plays.
  int pass = 0;
  int lastPass = 0;
  // For an animation: the frame shown (from 1) and the frames held, with the frames of the
  // file when the rest did not fit the memory for frames; frames is 0 for any other picture.
  int frame = 0;
  int frames = 0;
  int framesInFile = 0;
  // Watch Decode or the animation holds its frame.
  bool paused = false;
};

// "photo.bmp  300 x 200, 24 bit, RGB TrueColor  100 %", with "  pass 3 of 8" while Watch
// Decode plays, "  frame 2 of 3" for an animation (" (120 in the file)" when frames did not
// fit), and ", paused" when either holds; without a picture only the name (or nothing at all).
// A picture with alpha is named "32 bit, RGB with alpha".
std::string PictureStatusText(const TPictureStatus& status);

// "(12, 34)  RGB 200, 100, 50", with "  index 2" for a palette picture and "  alpha 0" for a
// picture with alpha; empty outside the picture.
std::string PointerStatusText(const TBitmap& bitmap, int x, int y);
