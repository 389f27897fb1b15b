#pragma once
// TScrollBox: the scroll box around the picture. Beside its scroll bars, the view moves with a
// left-button drag (the hand cursor shows it), with the arrow keys and, when asked, the Page
// keys; it tells the window of a double click, of Ctrl+wheel and of a change of its size, which
// the window turns into full screen, zoom and a fitted picture kept fitted.

#include <QPalette>
#include <QPoint>
#include <QScrollArea>

class QKeyEvent;

class TScrollBox : public QScrollArea {
  Q_OBJECT

 public:
  explicit TScrollBox(QWidget* parent);

  // Moves the view by a distance in screen pixels, within the scroll range.
  void Pan(QPoint by);
  // The arrow keys move the view by a tenth of its size, Page Up and Page Down by a page
  // (less a tenth, so that a strip stays in sight). False for other keys.
  bool PanByKey(const QKeyEvent& key);
  // Full screen: black around a picture smaller than the view, and no frame; else the look
  // the scroll box was made with.
  void SetFullScreenLook(bool fullScreen);

 signals:
  void DoubleClicked();
  // Ctrl+wheel, away from the user (in) or towards (out); `at` is a point of the viewport.
  void ZoomWheel(bool in, QPoint at);
  void ViewportResized();

 protected:
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool DragEvent(QEvent* event);

  bool dragging_ = false;
  QPoint lastDragPoint_;
  // How the viewport was made, to go back to after a dark backdrop.
  QPalette designedPalette_;
  QPalette::ColorRole designedRole_;
  bool designedAutoFill_;
  QFrame::Shape designedFrame_;
};
