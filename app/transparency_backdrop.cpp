#include "app/transparency_backdrop.h"

#include <QBrush>
#include <QPainter>
#include <QImage>

namespace {

constexpr int kSquare = 8;  // screen pixels a side

// Two squares of each shade, which the brush repeats over any area.
QImage CheckerTile() {
  QImage tile(2 * kSquare, 2 * kSquare, QImage::Format_RGB32);
  tile.fill(QColor(0xFF, 0xFF, 0xFF));
  QPainter painter(&tile);
  const QColor grey(0xCC, 0xCC, 0xCC);
  painter.fillRect(kSquare, 0, kSquare, kSquare, grey);
  painter.fillRect(0, kSquare, kSquare, kSquare, grey);
  return tile;
}

}  // namespace

void PaintBackdrop(QPainter& painter, const QRect& area, const TBackdrop& backdrop) {
  if (!backdrop.checkerboard) {
    painter.fillRect(area, backdrop.colour);
    return;
  }
  // The tiles start at the picture's corner, so the squares move with the picture.
  painter.setBrushOrigin(0, 0);
  painter.fillRect(area, QBrush(CheckerTile()));
}
