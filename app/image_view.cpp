/*
 * Shows the bitmap of a picture it does not own at the current zoom, with the backdrop under
 * pictures with alpha, and reports which picture pixel the pointer is over. PictureChanged and
 * SetZoom both pass through TakeZoomedPictureSize, which resizes the control and asks for a
 * repaint. paintEvent hands each exposed rectangle to PaintViewArea, together with the reduced
 * copies and the worker pool the control keeps between paints.
 */
#include "app/image_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "app/zoomed_area.h"

TImage::TImage(TPicture* picture, QWidget* parent) : QWidget(parent), picture_(picture) {
  setObjectName(QStringLiteral("Image1"));
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setMouseTracking(true);
  resize(kInitialWidth, kInitialHeight);
}

void TImage::PictureChanged() {
  // The reduced copies were made from the old bitmap, so they must go before any repaint uses
  // them.
  reduced_.Clear();
  TakeZoomedPictureSize();
}

void TImage::SetZoom(const TZoom& zoom) {
  zoom_ = zoom;
  TakeZoomedPictureSize();
}

void TImage::TakeZoomedPictureSize() {
  const TBitmap* bitmap = picture_->PeekBitmap();
  if (bitmap != nullptr && !bitmap->Empty()) {
    resize(zoom_.ToScreen(bitmap->GetWidth()), zoom_.ToScreen(bitmap->GetHeight()));
  }
  // Reached even when the size stays, so a new zoom repaints.
  update();
}

void TImage::TakeReducedCopies(TReducedLevels&& copies) {
  // Replaces whatever copies were held, and the repaint then draws from them.
  reduced_ = std::move(copies);
  update();
}

QPoint TImage::PicturePixelAt(const QPoint& point) const {
  const TBitmap* bitmap = picture_->PeekBitmap();
  // A point on the control's edge or beyond it, and any point while there is no bitmap, gives (-1,
  // -1).
  if (bitmap == nullptr || bitmap->Empty() || !rect().contains(point))
    return QPoint(-1, -1);
  // The control's last screen pixel may reach a hair past the picture's last pixel.
  return QPoint(std::min(zoom_.ToPicture(point.x()), bitmap->GetWidth() - 1),
                std::min(zoom_.ToPicture(point.y()), bitmap->GetHeight() - 1));
}

void TImage::paintEvent(QPaintEvent* event) {
  const TBitmap* bitmap = picture_->PeekBitmap();
  if (bitmap == nullptr || bitmap->Empty())
    return;
  QPainter painter(this);
  // Only the exposed rectangles are drawn, so a huge picture scrolls and zooms at the cost of
  // the window's size, not the picture's.
  for (const QRect& exposed : event->region()) {
    // Drawn first, and clipped to the control, so the transparent pixels of the picture show it
    // through; opaque pictures skip it.
    if (bitmap->HasAlpha())
      PaintBackdrop(painter, exposed & rect(), backdrop_);
    PaintViewArea(painter, *bitmap, zoom_, reduced_, workers_, exposed);
  }
}

void TImage::SetBackdrop(const TBackdrop& backdrop) {
  backdrop_ = backdrop;
  update();
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
  // Sent also when the pixel is (-1, -1).
  emit PointerMoved(PicturePixelAt(event->position().toPoint()));
  QWidget::mouseMoveEvent(event);
}

void TImage::leaveEvent(QEvent* event) {
  emit PointerLeft();
  QWidget::leaveEvent(event);
}
