#pragma once
// What the view shows under the transparent pixels of a picture: a checkerboard of light grey
// and white squares, as Eye of GNOME and GIMP show it, or one plain colour (View >
// Transparency). The squares keep their size on the screen at any zoom and move with the
// picture.

#include <QColor>

class QPainter;
class QRect;

struct TBackdrop {
  bool checkerboard = true;
  QColor colour = Qt::white;  // without the checkerboard
  bool operator==(const TBackdrop&) const = default;
};

// Fills the area (in the coordinates of the control that shows the picture, whose origin is
// the picture's top-left corner) with the backdrop.
void PaintBackdrop(QPainter& painter, const QRect& area, const TBackdrop& backdrop);
