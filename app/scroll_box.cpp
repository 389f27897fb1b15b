/*
 * Moves the scroll area's view in answer to keys, left-button drags and the scroll bars, and
 * passes Ctrl+wheel, double clicks and viewport resizes on as signals. Unmodified keys go through
 * keyPressEvent to PanByKey and then Pan. Mouse events on the viewport go through viewportEvent to
 * DragEvent, where dragging_ and lastDragPoint_ carry a drag from press to release. The
 * constructor records the viewport's look, which SetFullScreenLook puts back.
 */
#include "app/scroll_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {
// A key moves the view by this share of its size.
constexpr int kKeyStepDivisor = 10;
}  // namespace

// Read before anything changes the viewport, so that leaving full screen gives back this look.
TScrollBox::TScrollBox(QWidget* parent)
    : QScrollArea(parent),
      designedPalette_(viewport()->palette()),
      designedRole_(viewport()->backgroundRole()),
      designedAutoFill_(viewport()->autoFillBackground()),
      designedFrame_(frameShape()) {
  // The box takes focus by click and by Tab, so the arrow keys reach keyPressEvent.
  setFocusPolicy(Qt::StrongFocus);
}

void TScrollBox::Pan(QPoint by) {
  // setValue keeps the value within the bar's range, so a pan past the edge stops there.
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + by.x());
  verticalScrollBar()->setValue(verticalScrollBar()->value() + by.y());
}

bool TScrollBox::PanByKey(const QKeyEvent& key) {
  const QSize view = viewport()->size();
  // A viewport of 800 x 600 gives 80 across, 60 down and a page of 540; max keeps every step at
  // least one pixel in a viewport under ten pixels.
  const int stepAcross = std::max(1, view.width() / kKeyStepDivisor);
  const int stepDown = std::max(1, view.height() / kKeyStepDivisor);
  const int page = std::max(1, view.height() - stepDown);
  QPoint step;
  switch (key.key()) {
    case Qt::Key_Left:
      step = QPoint(-stepAcross, 0);
      break;
    case Qt::Key_Right:
      step = QPoint(stepAcross, 0);
      break;
    case Qt::Key_Up:
      step = QPoint(0, -stepDown);
      break;
    case Qt::Key_Down:
      step = QPoint(0, stepDown);
      break;
    case Qt::Key_PageUp:
      step = QPoint(0, -page);
      break;
    case Qt::Key_PageDown:
      step = QPoint(0, page);
      break;
    default:
      return false;
  }
  Pan(step);
  return true;
}

void TScrollBox::SetFullScreenLook(bool fullScreen) {
  QWidget* view = viewport();
  if (!fullScreen) {
    setFrameShape(designedFrame_);
    view->setPalette(designedPalette_);
    view->setBackgroundRole(designedRole_);
    view->setAutoFillBackground(designedAutoFill_);
    return;
  }
  setFrameShape(QFrame::NoFrame);
  // A copy of the recorded palette with the window colour made black; with auto-fill, the viewport
  // paints it around a picture smaller than the view.
  QPalette palette = designedPalette_;
  palette.setColor(QPalette::Window, Qt::black);
  view->setPalette(palette);
  view->setBackgroundRole(QPalette::Window);
  view->setAutoFillBackground(true);
}

void TScrollBox::keyPressEvent(QKeyEvent* event) {
  // Keys with a modifier, and keys that PanByKey turns down, go to the scroll area's own handling.
  if (event->modifiers() == Qt::NoModifier && PanByKey(*event))
    return;
  QScrollArea::keyPressEvent(event);
}

bool TScrollBox::DragEvent(QEvent* event) {
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint at = mouse->globalPosition().toPoint();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (mouse->button() != Qt::LeftButton)
        return false;
      dragging_ = true;
      lastDragPoint_ = at;
      // Shown on the viewport for as long as the drag lasts; the release clears it.
      viewport()->setCursor(Qt::ClosedHandCursor);
      return true;
    case QEvent::MouseMove:
      if (!dragging_)
        return false;
      // The picture follows the pointer: the view moves the other way.
      Pan(lastDragPoint_ - at);
      // Each move pans only by the distance since the last one: the pointer going from x 100 to
      // 130 pans by -30.
      lastDragPoint_ = at;
      return true;
    case QEvent::MouseButtonRelease:
      // A release with no drag started here, or of another button, goes on to the scroll area.
      if (!dragging_ || mouse->button() != Qt::LeftButton)
        return false;
      dragging_ = false;
      viewport()->unsetCursor();
      return true;
    case QEvent::MouseButtonDblClick:
      if (mouse->button() != Qt::LeftButton)
        return false;
      emit DoubleClicked();
      return true;
    default:
      return false;
  }
}

bool TScrollBox::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      // Events that DragEvent turns down go on to the scroll area below.
      if (DragEvent(event))
        return true;
      break;
    case QEvent::Wheel: {
      const auto* wheel = static_cast<QWheelEvent*>(event);
      if (wheel->modifiers() & Qt::ControlModifier) {
        // A positive angle is a turn away from the user; a purely horizontal turn gives 0 and no
        // zoom, yet the event is still taken, so Ctrl+wheel never scrolls.
        if (const int notches = wheel->angleDelta().y(); notches != 0)
          emit ZoomWheel(notches > 0, wheel->position().toPoint());
        return true;
      }
      break;
    }
    case QEvent::Resize: {
      // The scroll area handles the resize before the signal goes out, so the window sees the
      // viewport at its new size.
      const bool handled = QScrollArea::viewportEvent(event);
      emit ViewportResized();
      return handled;
    }
    default:
      break;
  }
  return QScrollArea::viewportEvent(event);
}
