#pragma once
// The texts of the status bar: what is shown, and what lies under the pointer.

#include <string>

#include "app/viewer/zoom.h"
#include "surface/bitmap.h"

// "photo.bmp  300 x 200, 24 bit, RGB TrueColor  100 %"; without a picture only the name
// (or nothing at all before the first file).
std::string PictureStatusText(const std::string& fileName, const TBitmap* bitmap,
                              const TZoom& zoom);

// "frame 2 of 3" for the frame an animation shows (counted from 1), with " (120 in the file)"
// when the rest did not fit the memory for frames, and ", paused" when it does not play.
std::string FrameStatusText(int frame, int frames, int framesInFile, bool playing);

// "(12, 34)  RGB 200, 100, 50", with "  index 2" for a palette picture and "  alpha 0" for a
// picture with alpha; empty outside the picture.
std::string PointerStatusText(const TBitmap& bitmap, int x, int y);
