#pragma once
// TImage: the image control of the main window. It shows its picture's bitmap from its
// top-left corner at the view's zoom (one screen pixel per image pixel at the start), over the
// backdrop where the picture has transparent pixels, and takes the zoomed picture's size
// whenever the picture or the zoom changes and the picture is at least 1 x 1; an empty picture
// leaves its size as it was.

#include <QWidget>

#include "app/transparency_backdrop.h"
#include "app/viewer/reduced_levels.h"
#include "app/viewer/zoom.h"
#include "surface/picture.h"

class TImage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kInitialWidth = 209;
  static constexpr int kInitialHeight = 169;

  TImage(TPicture* picture, QWidget* parent);

  // Called after every change of the picture.
  void PictureChanged();
  TPicture* Picture() const { return picture_; }

  void SetZoom(const TZoom& zoom);
  const TZoom& Zoom() const { return zoom_; }
  // The picture pixel under a point of this control; (-1, -1) outside the picture.
  QPoint PicturePixelAt(const QPoint& point) const;
  // Reduced copies made ahead for a picture just given to the control.
  void TakeReducedCopies(TReducedLevels&& copies);
  // The workers that make reduced copies; none: this thread alone.
  void SetWorkers(TWorkerPool* workers) { workers_ = workers; }
  // What shows under the transparent pixels of a picture with alpha.
  void SetBackdrop(const TBackdrop& backdrop);
  const TBackdrop& Backdrop() const { return backdrop_; }

 signals:
  // The pointer moved over the control, to this picture pixel; or it left the control.
  void PointerMoved(QPoint picturePixel);
  void PointerLeft();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // An empty picture leaves the control at its last size.
  void TakeZoomedPictureSize();

  TPicture* picture_;
  TZoom zoom_;
  TBackdrop backdrop_;
  // Made by the first reduced view that needs them, kept until the picture changes.
  TReducedLevels reduced_;
  TWorkerPool* workers_ = nullptr;
};
