#pragma once
// Edit > Rotate and Flip: the shown picture turned a quarter or mirrored, in its own pixel
// format and palette, so that Save writes it as it is shown and nothing of it is lost.

#include "base/status.h"
#include "surface/bitmap.h"

enum class TTurn { Clockwise, Anticlockwise };
enum class TMirror { LeftToRight, TopToBottom };

// Turns the picture a quarter; width and height change places. The bitmap gets rows of its
// own: bitmaps that shared its storage keep the picture as it was. The turned size is within
// the limits the picture kept, so only a size refused for another reason is reported (and the
// bitmap is then empty).
[[nodiscard]] QavStatus TurnPicture(TBitmap& bitmap, TTurn turn);
// Mirrors the picture in place, in the rows it shares with other bitmaps.
void MirrorPicture(TBitmap& bitmap, TMirror mirror);
