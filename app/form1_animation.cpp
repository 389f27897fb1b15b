// The main window's View items for animated GIF images (Play/Pause, the frame steps) and for
// transparent pictures (what shows under their transparent pixels).

#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QMenu>

#include "app/animation_playback.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/viewer_settings.h"

void TForm1::CreateAnimationItems(QMenu* view) {
  playback_ = new TAnimationPlayback(&Picture, this);
  view->addSeparator();
  // Space also pauses Watch Decode; the two never run at once (one plays a QAV file, the
  // other a GIF file), and each key is enabled only while its player has something to play.
  PlayPause1 = view->addAction(QStringLiteral("&Play/Pause"), QKeySequence(Qt::Key_Space), this,
                               &TForm1::PlayPause1Click);
  PlayPause1->setCheckable(true);
  NextFrame1 = view->addAction(QStringLiteral("&Next Frame"), QKeySequence(Qt::Key_Period), this,
                               &TForm1::NextFrame1Click);
  PreviousFrame1 = view->addAction(QStringLiteral("Pre&vious Frame"), QKeySequence(Qt::Key_Comma),
                                   this, &TForm1::PreviousFrame1Click);
  connect(playback_, &TAnimationPlayback::Changed, this, &TForm1::AnimationChanged);
  AnimationChanged();
}

void TForm1::CreateTransparencyItems(QMenu* view) {
  QMenu* transparency = view->addMenu(QStringLiteral("&Transparency"));
  transparency->setObjectName(QStringLiteral("Transparency1"));
  auto* choice = new QActionGroup(transparency);
  Checkerboard1 =
      transparency->addAction(QStringLiteral("&Checkerboard"), this, &TForm1::Checkerboard1Click);
  PlainColour1 =
      transparency->addAction(QStringLiteral("&Plain Colour..."), this, &TForm1::PlainColour1Click);
  for (QAction* item : {Checkerboard1, PlainColour1}) {
    item->setCheckable(true);
    choice->addAction(item);
  }
  Checkerboard1->setChecked(true);
}

void TForm1::AnimationChanged() {
  const bool animated = playback_->HasAnimation();
  for (QAction* item : {PlayPause1, NextFrame1, PreviousFrame1})
    item->setEnabled(animated);
  PlayPause1->setChecked(playback_->Playing());
  UpdatePictureStatus();
}

void TForm1::PlayPause1Click() {
  playback_->TogglePlay();
}

void TForm1::NextFrame1Click() {
  playback_->StepForward();
}

void TForm1::PreviousFrame1Click() {
  playback_->StepBack();
}

void TForm1::Checkerboard1Click() {
  SetBackdrop({true, Image1->Backdrop().colour});
  ViewerSettings::SetBackdrop(true, Image1->Backdrop().colour);
}

// Qt's own colour dialog, modal, starting at the colour last chosen; Cancel keeps what was.
void TForm1::PlainColour1Click() {
  const QColor chosen =
      QColorDialog::getColor(Image1->Backdrop().colour, this, QStringLiteral("Plain Colour"),
                             QColorDialog::DontUseNativeDialog);
  if (!chosen.isValid()) {
    SetBackdrop(Image1->Backdrop());
    return;
  }
  SetBackdrop({false, chosen});
  ViewerSettings::SetBackdrop(false, chosen);
}

void TForm1::SetBackdrop(const TBackdrop& backdrop) {
  Image1->SetBackdrop(backdrop);
  (backdrop.checkerboard ? Checkerboard1 : PlainColour1)->setChecked(true);
}
