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
  bool paused = false;
};

// "photo.bmp  300 x 200, 24 bit, RGB TrueColor  100 %", with "  pass 3 of 8" (and ", paused")
// while Watch Decode plays; without a picture only the name (or nothing at all).
std::string PictureStatusText(const TPictureStatus& status);

// "(12, 34)  RGB 200, 100, 50", with "  index 2" for a palette picture; empty outside
// the picture.
std::string PointerStatusText(const TBitmap& bitmap, int x, int y);
