#include "app/zoomed_area.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <vector>

#include "qtimage/bitmap_qimage.h"

namespace {

// The words a view is painted from: 0xFFRRGGBB, or for a picture with alpha 0xAARRGGBB
// premultiplied, in which blocks of pixels average as the reduced copies do.
QImage::Format ViewFormat(const TBitmap& bitmap) {
  return bitmap.HasAlpha() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// The picture's pixels of `source` as words of the view's format, or a null image when none
// is there.
QImage SourcePixels(const TBitmap& bitmap, const QRect& source) {
  QRect covered;
  const QImage area = BitmapAreaImage(bitmap, source, &covered);
  if (area.isNull())
    return QImage();
  const QRect wanted = source & covered;
  // copy() detaches from the bitmap's rows, convertToFormat() gives words of one layout.
  return area.copy(wanted.translated(-covered.topLeft())).convertToFormat(ViewFormat(bitmap));
}

TColourArea AreaOf(const QImage& words) {
  return {reinterpret_cast<const uint32_t*>(words.constBits()), words.width(), words.height(),
          static_cast<int>(words.bytesPerLine() / sizeof(uint32_t))};
}

void PaintActualSize(QPainter& painter, const TBitmap& bitmap, const QRect& screenArea) {
  QRect covered;
  const QImage area = BitmapAreaImage(bitmap, screenArea, &covered);
  if (!area.isNull())
    painter.drawImage(covered.topLeft(), area);
}

// The picture coordinate under each screen coordinate of [first, first + count), kept inside
// the picture's `length` pixels and made relative to `origin`.
std::vector<int> PictureCoordinates(const TZoom& zoom, int first, int count, int length,
                                    int origin) {
  std::vector<int> coordinates(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    coordinates[static_cast<size_t>(i)] =
        std::clamp(zoom.ToPicture(first + i), 0, length - 1) - origin;
  return coordinates;
}

void PaintEnlarged(QPainter& painter, const TBitmap& bitmap, const TZoom& zoom,
                   const QRect& screenArea) {
  const int width = bitmap.GetWidth();
  const int height = bitmap.GetHeight();
  const QRect source =
      QRect(QPoint(zoom.ToPicture(screenArea.left()), zoom.ToPicture(screenArea.top())),
            QPoint(zoom.ToPicture(screenArea.right()), zoom.ToPicture(screenArea.bottom()))) &
      QRect(0, 0, width, height);
  const QImage pixels = SourcePixels(bitmap, source);
  QImage enlarged(screenArea.size(), ViewFormat(bitmap));
  if (pixels.isNull() || enlarged.isNull())
    return;
  const std::vector<int> columns =
      PictureCoordinates(zoom, screenArea.left(), screenArea.width(), width, source.left());
  const std::vector<int> rows =
      PictureCoordinates(zoom, screenArea.top(), screenArea.height(), height, source.top());
  for (int y = 0; y < enlarged.height(); ++y) {
    auto* out = reinterpret_cast<QRgb*>(enlarged.scanLine(y));
    if (y > 0 && rows[static_cast<size_t>(y)] == rows[static_cast<size_t>(y) - 1]) {
      std::memcpy(out, enlarged.constScanLine(y - 1), static_cast<size_t>(enlarged.bytesPerLine()));
      continue;
    }
    const auto* in =
        reinterpret_cast<const QRgb*>(pixels.constScanLine(rows[static_cast<size_t>(y)]));
    for (int x = 0; x < enlarged.width(); ++x)
      out[x] = in[columns[static_cast<size_t>(x)]];
  }
  painter.drawImage(screenArea.topLeft(), enlarged);
}

void PaintAveraged(QPainter& painter, const TColourArea& source, int sourceLeft, int sourceTop,
                   const TAveragedView& view, QImage::Format format) {
  QImage averaged(view.width, view.height, format);
  if (averaged.isNull())
    return;
  // A QImage of 32-bit pixels has rows without padding, so the words follow one another.
  AverageIntoView(source, sourceLeft, sourceTop, view,
                  reinterpret_cast<uint32_t*>(averaged.bits()));
  painter.drawImage(view.left, view.top, averaged);
}

void PaintReduced(QPainter& painter, const TBitmap& bitmap, const TZoom& zoom,
                  TReducedLevels& levels, TWorkerPool* workers, const QRect& screenArea) {
  const int depth = TReducedLevels::DepthForScale(zoom.Scale());
  TAveragedView view{screenArea.left(), screenArea.top(), screenArea.width(), screenArea.height(),
                     1 / (zoom.Scale() * (1 << depth))};
  if (depth > 0) {
    const TReducedCopy* copy = levels.Copy(bitmap, depth, workers);
    if (copy == nullptr)
      return;
    // At 50 %, 25 % ... the copy is the view itself.
    if (view.sourcePerScreen == 1) {
      const QImage words(reinterpret_cast<const uchar*>(copy->words.data()), copy->width,
                         copy->height, static_cast<qsizetype>(copy->width) * 4, ViewFormat(bitmap));
      painter.drawImage(screenArea.topLeft(), words, screenArea);
      return;
    }
    PaintAveraged(painter, copy->Area(), 0, 0, view, ViewFormat(bitmap));
    return;
  }
  // Scales above one half read the picture itself, only the part the area covers.
  int left = 0, right = 0, top = 0, bottom = 0;
  SourceSpanOfScreen(view.left, view.width, view.sourcePerScreen, bitmap.GetWidth(), &left, &right);
  SourceSpanOfScreen(view.top, view.height, view.sourcePerScreen, bitmap.GetHeight(), &top,
                     &bottom);
  const QImage pixels = SourcePixels(bitmap, QRect(left, top, right - left, bottom - top));
  if (!pixels.isNull())
    PaintAveraged(painter, AreaOf(pixels), left, top, view, ViewFormat(bitmap));
}

}  // namespace

void PaintViewArea(QPainter& painter, const TBitmap& bitmap, const TZoom& zoom,
                   TReducedLevels& levels, TWorkerPool* workers, const QRect& screenArea) {
  if (zoom.Enlarges()) {
    PaintEnlarged(painter, bitmap, zoom, screenArea);
  } else if (zoom.Reduces()) {
    PaintReduced(painter, bitmap, zoom, levels, workers, screenArea);
  } else {
    PaintActualSize(painter, bitmap, screenArea);
  }
}
