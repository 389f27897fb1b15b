// The main window's Edit menu: the picture to and from the clipboard, turned and mirrored, and
// its file moved to the desktop's trash.

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QStandardPaths>

#include "app/animation_playback.h"
#include "app/decode_watch.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/picture_image.h"
#include "app/viewer/open_command.h"
#include "app/viewer/picture_turns.h"

namespace {

const TBitmap* ShownPicture(const TPicture& picture) {
  const TBitmap* shown = picture.PeekBitmap();
  return shown != nullptr && !shown->Empty() ? shown : nullptr;
}

// A turn that fails leaves an empty picture, which the error box explains.
void Turn(TBitmap& picture, TTurn turn) {
  const QavStatus turned = TurnPicture(picture, turn);
  if (!turned.IsOk())
    throw Exception("Cannot turn the picture", QavSentence(turned));
}

}  // namespace

void TForm1::CreateEditMenu() {
  // After the designed menus; "&Effects" holds the letter E.
  QMenu* edit1 = menuBar()->addMenu(QStringLiteral("E&dit"));
  edit1->setObjectName(QStringLiteral("Edit1"));
  Copy1 = edit1->addAction(QStringLiteral("&Copy"), QKeySequence::Copy, this, &TForm1::Copy1Click);
  Paste1 =
      edit1->addAction(QStringLiteral("&Paste"), QKeySequence::Paste, this, &TForm1::Paste1Click);
  edit1->addSeparator();
  RotateRight1 =
      edit1->addAction(QStringLiteral("Rotate &Right"), QKeySequence(Qt::Key_BracketRight), this,
                       &TForm1::RotateRight1Click);
  RotateLeft1 = edit1->addAction(QStringLiteral("Rotate &Left"), QKeySequence(Qt::Key_BracketLeft),
                                 this, &TForm1::RotateLeft1Click);
  FlipHorizontally1 =
      edit1->addAction(QStringLiteral("Flip &Horizontally"), QKeySequence(Qt::Key_H), this,
                       &TForm1::FlipHorizontally1Click);
  FlipVertically1 = edit1->addAction(QStringLiteral("Flip &Vertically"), QKeySequence(Qt::Key_V),
                                     this, &TForm1::FlipVertically1Click);
  edit1->addSeparator();
  MoveToTrash1 = edit1->addAction(QStringLiteral("Move to &Trash"), QKeySequence::Delete, this,
                                  &TForm1::MoveToTrash1Click);
}

void TForm1::Copy1Click() {
  const TBitmap* shown = ShownPicture(Picture);
  if (shown == nullptr)
    return;
  RunGuarded([shown] {
    // Qt offers the image to other programs in their formats, image/png among them, when they
    // ask for it.
    QGuiApplication::clipboard()->setImage(PictureAsImage(*shown));
  });
}

void TForm1::Paste1Click() {
  RunGuarded([this] {
    const QImage pasted = QGuiApplication::clipboard()->image();
    TBitmap picture;
    if (!PictureFromImage(pasted, picture)) {
      throw Exception("There is no picture on the clipboard",
                      pasted.isNull() ? std::string()
                                      : "The picture on the clipboard is larger than this viewer "
                                        "can show.");
    }
    watch_->Stop();
    playback_->Stop();
    ReleasePreviousImage(*this);
    // A picture of no file: Save asks for a name, Go and Move to Trash have no file to start from.
    currentPath_.clear();
    Picture.AssignBitmap(picture);
    CurrentBitmap = &Picture.GetBitmap();
    ZoomNewPicture();
  });
  UpdatePictureStatus();
  UpdatePointerStatusWhereItIs();
}

void TForm1::RotateRight1Click() {
  EditPicture([](TBitmap& picture) { Turn(picture, TTurn::Clockwise); });
}

void TForm1::RotateLeft1Click() {
  EditPicture([](TBitmap& picture) { Turn(picture, TTurn::Anticlockwise); });
}

void TForm1::FlipHorizontally1Click() {
  EditPicture([](TBitmap& picture) { MirrorPicture(picture, TMirror::LeftToRight); });
}

void TForm1::FlipVertically1Click() {
  EditPicture([](TBitmap& picture) { MirrorPicture(picture, TMirror::TopToBottom); });
}

void TForm1::EditPicture(const std::function<void(TBitmap&)>& edit) {
  if (CurrentAnimation) {
    // An edit works on the still, which Save writes; the frames, left as they were, are given
    // up, and the picture is the still from then on.
    playback_->Stop();
    Picture.AssignBitmap(CurrentAnimation->Still);
    CurrentBitmap = &Picture.GetBitmap();
    CurrentAnimation.reset();
  }
  TBitmap* shown = CurrentBitmap;
  if (shown == nullptr || shown->Empty())
    return;
  // Watch Decode would go on writing frames of the picture as it was.
  watch_->Stop();
  RunGuarded([&edit, shown] { edit(*shown); });
  Picture.Changed();
  Refit();
  UpdatePictureStatus();
  UpdatePointerStatusWhereItIs();
}

void TForm1::MoveToTrash1Click() {
  if (currentPath_.empty())
    return;
  RunGuarded([this] {
    const std::vector<std::string> walked = GoList();
    std::optional<std::string> next = StepThrough(walked, currentPath_, TGoStep::Next);
    if (!next)
      next = StepThrough(walked, currentPath_, TGoStep::Previous);
    // Qt's trash lives in the user's data folder, which a new account may not have yet; without
    // it Qt 6.4 would make its "files" and "info" folders in the working directory instead.
    const auto refused = [this](const std::string& reason) {
      return Exception("Cannot move file " + currentPath_ + " to the trash", reason);
    };
    const QString dataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataFolder.isEmpty() || !QDir().mkpath(dataFolder)) {
      throw refused("The folder for the desktop's trash, " +
                    dataFolder.toLocal8Bit().toStdString() + ", cannot be made.");
    }
    QFile file(QString::fromLocal8Bit(currentPath_));
    if (!file.moveToTrash())
      throw refused("The desktop's trash did not take it: " +
                    file.errorString().toLocal8Bit().toStdString() + ".");
    std::erase(commandLineFiles_, currentPath_);
    if (next) {
      OpenFile(*next);
      return;
    }
    watch_->Stop();
    playback_->Stop();
    ReleasePreviousImage(*this);
    currentPath_.clear();
    UpdatePictureStatus();
  });
}
