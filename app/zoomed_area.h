#pragma once
// Paints one area of a view of a picture at any zoom, reading only the pixels that area shows:
// at Actual Size as the rows are, enlarged with every picture pixel as a block of its colour,
// reduced with every screen pixel the mean colour of the pixels it covers (from the reduced
// copies of TReducedLevels). Transparent pixels stay transparent, weighted by their opacity
// in the means: the control paints the backdrop under them first.

#include <QRect>

#include "app/viewer/reduced_levels.h"
#include "app/viewer/zoom.h"
#include "surface/bitmap.h"

class QPainter;

// Paints the area `screenArea` of the view (in screen pixels from the picture's top-left
// corner). A reduced view makes the reduced copy it needs in `levels` when there is none yet,
// on `workers` (none: on this thread alone).
void PaintViewArea(QPainter& painter, const TBitmap& bitmap, const TZoom& zoom,
                   TReducedLevels& levels, TWorkerPool* workers, const QRect& screenArea);
