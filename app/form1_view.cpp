// The main window's View menu: the zoom steps and Fit to Window, full screen, the keys that
// move a zoomed view, and the status bar.

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <filesystem>

#include "app/animation_playback.h"
#include "app/decode_watch.h"
#include "app/elided_label.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/scroll_box.h"
#include "app/viewer/status_text.h"
#include "app/viewer_settings.h"

void TForm1::CreateViewMenu() {
  QMenu* view1 = menuBar()->addMenu(QStringLiteral("&View"));
  view1->setObjectName(QStringLiteral("View1"));
  ZoomIn1 = view1->addAction(QStringLiteral("Zoom &In"), this, &TForm1::ZoomIn1Click);
  ZoomIn1->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  ZoomOut1 = view1->addAction(QStringLiteral("Zoom &Out"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
                              this, &TForm1::ZoomOut1Click);
  ActualSize1 = view1->addAction(QStringLiteral("&Actual Size"), QKeySequence(Qt::CTRL | Qt::Key_0),
                                 this, &TForm1::ActualSize1Click);
  FitToWindow1 =
      view1->addAction(QStringLiteral("&Fit to Window"), QKeySequence(Qt::CTRL | Qt::Key_F), this,
                       &TForm1::FitToWindow1Click);
  FitLargePictures1 = view1->addAction(QStringLiteral("Fit &Large Pictures When Opened"), this,
                                       &TForm1::FitLargePictures1Click);
  FitLargePictures1->setCheckable(true);
  view1->addSeparator();
  FullScreen1 = view1->addAction(QStringLiteral("F&ull Screen"), QKeySequence(Qt::Key_F11), this,
                                 &TForm1::FullScreen1Click);
  FullScreen1->setCheckable(true);
  StatusBar1 = view1->addAction(QStringLiteral("&Status Bar"), this, &TForm1::StatusBar1Click);
  StatusBar1->setCheckable(true);
  CreateTransparencyItems(view1);
  CreateAnimationItems(view1);
}

void TForm1::ZoomIn1Click() {
  ZoomAboutCentre(Image1->Zoom().In());
}

void TForm1::ZoomOut1Click() {
  ZoomAboutCentre(Image1->Zoom().Out());
}

void TForm1::ActualSize1Click() {
  ZoomAboutCentre(TZoom());
}

void TForm1::FitToWindow1Click() {
  const TBitmap* shown = Picture.PeekBitmap();
  if (shown == nullptr || shown->Empty())
    return;
  fitted_ = true;
  Refit();
}

void TForm1::FitLargePictures1Click() {
  ViewerSettings::SetFitLargePictures(FitLargePictures1->isChecked());
}

void TForm1::Refit() {
  const TBitmap* shown = Picture.PeekBitmap();
  if (!fitted_ || shown == nullptr || shown->Empty())
    return;
  // The room the view has without scroll bars, which a fitted picture never needs.
  const QSize room = ScrollBox1->maximumViewportSize();
  Image1->SetZoom(TZoom::ToFit(shown->GetWidth(), shown->GetHeight(), room.width(), room.height()));
  UpdatePlacement();
  UpdatePictureStatus();
}

void TForm1::ZoomNewPicture() {
  const TBitmap* shown = Picture.PeekBitmap();
  const QSize room = ScrollBox1->maximumViewportSize();
  fitted_ =
      FitLargePictures1->isChecked() && shown != nullptr &&
      PictureOverflowsView(shown->GetWidth(), shown->GetHeight(), room.width(), room.height());
  Image1->SetZoom(TZoom());
  Refit();
  UpdatePlacement();
}

void TForm1::UpdatePlacement() {
  const bool designedStart = Image1->Zoom() == TZoom() && !fitted_ && !isFullScreen();
  const Qt::Alignment placement =
      designedStart ? Qt::AlignLeft | Qt::AlignTop : Qt::Alignment(Qt::AlignCenter);
  if (ScrollBox1->alignment() != placement)
    ScrollBox1->setAlignment(placement);
}

void TForm1::ZoomAboutCentre(const TZoom& zoom) {
  ZoomAbout(zoom, ScrollBox1->viewport()->rect().center());
}

void TForm1::ZoomAbout(const TZoom& zoom, const QPoint& anchor) {
  const TBitmap* shown = Picture.PeekBitmap();
  if (shown == nullptr || shown->Empty())
    return;
  fitted_ = false;
  if (zoom == Image1->Zoom()) {
    UpdatePlacement();
    return;
  }
  // The middle of the anchor's screen pixel, in picture pixels, before and after the change.
  const QPointF middle = QPointF(anchor) + QPointF(0.5, 0.5);
  const QPointF onPicture = (middle - QPointF(Image1->pos())) / Image1->Zoom().Scale();
  Image1->SetZoom(zoom);
  UpdatePlacement();
  const QPointF onScreen = onPicture * zoom.Scale() - middle;
  ScrollBox1->horizontalScrollBar()->setValue(qRound(onScreen.x()));
  ScrollBox1->verticalScrollBar()->setValue(qRound(onScreen.y()));
  UpdatePictureStatus();
  UpdatePointerStatusWhereItIs();
}

void TForm1::FullScreen1Click() {
  SetFullScreen(!isFullScreen());
}

void TForm1::SetFullScreen(bool fullScreen) {
  if (fullScreen == isFullScreen())
    return;
  // The menu's commands keep their keys while the menu bar is hidden.
  addActions(menuBar()->actions());
  if (fullScreen) {
    statesBeforeFullScreen_ = windowState();
    menuBar()->hide();
    if (pictureStatus_ != nullptr)
      statusBar()->hide();
    ScrollBox1->SetFullScreenLook(true);
    showFullScreen();
  } else {
    setWindowState(statesBeforeFullScreen_);
    menuBar()->show();
    ShowStatusBar(StatusBar1->isChecked());
    ScrollBox1->SetFullScreenLook(false);
  }
  FullScreen1->setChecked(fullScreen);
  WatchStateChanged();
  UpdatePlacement();
}

void TForm1::EscapeKeyClick() {
  if (watch_->Running()) {
    watch_->Stop();
  } else {
    SetFullScreen(false);
  }
}

bool TForm1::event(QEvent* event) {
  // While the picture is enlarged, Page Up and Page Down move the view instead of going to
  // another file: taking the key here keeps it from the Go menu's shortcuts.
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool pageKey = key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
    if (pageKey && key->modifiers() == Qt::NoModifier && Image1->Zoom().Enlarges()) {
      event->accept();
      return true;
    }
  }
  return QMainWindow::event(event);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  // Keys the scroll box did not get, because another part of the window has the focus.
  if (event->modifiers() == Qt::NoModifier && ScrollBox1->PanByKey(*event))
    return;
  QMainWindow::keyPressEvent(event);
}

void TForm1::StatusBar1Click() {
  ShowStatusBar(StatusBar1->isChecked());
  ViewerSettings::SetStatusBarShown(StatusBar1->isChecked());
}

void TForm1::ShowStatusBar(bool shown) {
  // The bar is made on first use only, so the window at start is exactly as it was designed.
  if (shown && pictureStatus_ == nullptr) {
    pictureStatus_ = new TElidedLabel(this);
    pictureStatus_->setObjectName(QStringLiteral("PictureStatus"));
    pointerStatus_ = new QLabel(this);
    pointerStatus_->setObjectName(QStringLiteral("PointerStatus"));
    statusBar()->addWidget(pictureStatus_, 1);
    statusBar()->addPermanentWidget(pointerStatus_);
    UpdatePictureStatus();
  }
  if (pictureStatus_ != nullptr)
    statusBar()->setVisible(shown && !isFullScreen());
}

void TForm1::UpdatePictureStatus() {
  if (pictureStatus_ == nullptr)
    return;
  TPictureStatus status;
  if (!currentPath_.empty())
    status.fileName = std::filesystem::path(currentPath_).filename().string();
  status.bitmap = Picture.PeekBitmap();
  status.zoom = Image1->Zoom();
  if (watch_->Running()) {
    status.pass = watch_->Pass();
    status.lastPass = watch_->LastPass();
    status.paused = watch_->Paused();
  }
  if (CurrentAnimation && playback_->HasAnimation()) {
    status.frame = playback_->Frame() + 1;
    status.frames = CurrentAnimation->Frames.Count();
    status.framesInFile = CurrentAnimation->Frames.ImageCount;
    status.paused = !playback_->Playing();
  }
  pictureStatus_->SetFullText(QString::fromLocal8Bit(PictureStatusText(status)));
}

void TForm1::UpdatePointerStatus(QPoint picturePixel) {
  if (pointerStatus_ == nullptr)
    return;
  const TBitmap* shown = Picture.PeekBitmap();
  pointerStatus_->setText(shown == nullptr ? QString()
                                           : QString::fromStdString(PointerStatusText(
                                                 *shown, picturePixel.x(), picturePixel.y())));
}

void TForm1::UpdatePointerStatusWhereItIs() {
  // Asked of the window system rather than of the last mouse event: the picture may have grown
  // under the pointer or shrunk away from it.
  const QPoint onScreen = QCursor::pos();
  const bool overPicture = QApplication::widgetAt(onScreen) == Image1;
  UpdatePointerStatus(overPicture ? Image1->PicturePixelAt(Image1->mapFromGlobal(onScreen))
                                  : QPoint(-1, -1));
}
