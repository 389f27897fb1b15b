#pragma once
// Puts a composed GIF picture into a bitmap: an 8-bit palette bitmap for the palette form,
// a 24-bit bitmap for the true-colour form, and a 32-bit bitmap of blue, green, red and alpha
// bytes (kBgraMasks) for a picture with transparent pixels, whatever its form.

#include "gif/gif_decoder.h"
#include "surface/bitmap.h"

// The composed picture is within the limit every bitmap keeps, so this fails only if it is not.
QavStatus FillBitmapFromGif(const ComposedGif& picture, TBitmap& bitmap);
