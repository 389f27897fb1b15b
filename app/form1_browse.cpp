// The main window's ways to the next picture (the Go menu with its recent files, F5, dropped
// files, the command line) and Effects > Watch Decode. Every one of them opens through
// OpenFile, as File > Open.

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/animation_playback.h"
#include "app/decode_watch.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/picture_prefetch.h"
#include "app/scroll_box.h"
#include "app/viewer/open_command.h"
#include "app/viewer/recent_files.h"
#include "app/viewer_settings.h"

namespace {

// The first local file of a dropped list of addresses.
std::optional<QString> FirstLocalFile(const QMimeData* data) {
  // Gives nothing when the drop holds no addresses or none of them is a local file; with web
  // addresses ahead of a file, the scan passes over them and gives the file.
  if (data == nullptr || !data->hasUrls())
    return std::nullopt;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile())
      return url.toLocalFile();
  }
  return std::nullopt;
}

// The action belongs to the window and has no menu item, yet its key works throughout the window
// because the action is added to it.
QAction* AddWindowKey(QWidget* window, const QKeySequence& key) {
  auto* action = new QAction(window);
  action->setShortcut(key);
  window->addAction(action);
  return action;
}

}  // namespace

void TForm1::CreateGoMenu() {
  QMenu* go1 = menuBar()->addMenu(QStringLiteral("&Go"));
  go1->setObjectName(QStringLiteral("Go1"));
  NextImage1 = go1->addAction(QStringLiteral("&Next Image"), QKeySequence(Qt::Key_PageDown), this,
                              &TForm1::NextImage1Click);
  PreviousImage1 = go1->addAction(QStringLiteral("&Previous Image"), QKeySequence(Qt::Key_PageUp),
                                  this, &TForm1::PreviousImage1Click);
  go1->addSeparator();
  FirstImage1 = go1->addAction(QStringLiteral("&First Image"), QKeySequence(Qt::Key_Home), this,
                               &TForm1::FirstImage1Click);
  LastImage1 = go1->addAction(QStringLiteral("&Last Image"), QKeySequence(Qt::Key_End), this,
                              &TForm1::LastImage1Click);
  go1->addSeparator();
  RecentFiles1 = go1->addMenu(QStringLiteral("&Recent Files"));
  RecentFiles1->setObjectName(QStringLiteral("RecentFiles1"));
  // Filled when it opens, so that it always shows what the settings hold.
  connect(RecentFiles1, &QMenu::aboutToShow, this, &TForm1::FillRecentFilesMenu);
  // Filled at once as well, so the menu has its items before it is first shown.
  FillRecentFilesMenu();
}

void TForm1::FillRecentFilesMenu() {
  // Cleared first, because this runs on every opening and would otherwise add the whole list again
  // each time.
  RecentFiles1->clear();
  const QStringList recent = ViewerSettings::RecentFiles();
  // Entries are numbered from 1, and only the first nine get their digit as a key: the tenth reads
  // "10 /path" with no underlined key.
  for (qsizetype i = 0; i < recent.size(); ++i) {
    // "&1 /pictures/a.bmp": a digit to choose it by, and ampersands of the path kept as text.
    QString caption = QString::fromLatin1(i < 9 ? "&%1 %2" : "%1 %2")
                          .arg(i + 1)
                          .arg(QString(recent[i]).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // The path is copied into the item's lambda, so the item opens the file it named even after
    // the list in the settings changes.
    const std::string path = recent[i].toLocal8Bit().toStdString();
    RecentFiles1->addAction(caption, this, [this, path] { OpenFile(path); });
  }
  RecentFiles1->addSeparator();
  QAction* clear = RecentFiles1->addAction(QStringLiteral("&Clear List"), this,
                                           [] { ViewerSettings::SetRecentFiles({}); });
  // Clear List is greyed when the list is already empty; the emptied list shows the next time the
  // menu opens, since it refills then.
  clear->setEnabled(!recent.isEmpty());
}

// The settings' list is turned into local 8-bit strings for WithRecentFile, and its result is
// turned back and stored in place of the earlier list.
void TForm1::RememberRecentFile(const std::string& path) {
  std::vector<std::string> recent;
  for (const QString& entry : ViewerSettings::RecentFiles())
    recent.push_back(entry.toLocal8Bit().toStdString());
  QStringList updated;
  for (const std::string& entry : WithRecentFile(std::move(recent), path))
    updated << QString::fromLocal8Bit(entry);
  ViewerSettings::SetRecentFiles(updated);
}

void TForm1::CreateWindowKeys() {
  Reload = AddWindowKey(this, QKeySequence(Qt::Key_F5));
  connect(Reload, &QAction::triggered, this, &TForm1::ReloadClick);
  // Space belongs to Watch Decode only while it plays; Esc also while the window is full
  // screen, and then stops the playing first.
  PauseWatch = AddWindowKey(this, QKeySequence(Qt::Key_Space));
  connect(PauseWatch, &QAction::triggered, watch_, &TDecodeWatch::TogglePause);
  EscapeKey = AddWindowKey(this, QKeySequence(Qt::Key_Escape));
  connect(EscapeKey, &QAction::triggered, this, &TForm1::EscapeKeyClick);
  // Each shown frame marks the picture changed so the view repaints, and the status line picks up
  // the new pass.
  connect(watch_, &TDecodeWatch::FrameShown, this, [this] {
    Picture.Changed();
    UpdatePictureStatus();
  });
  connect(watch_, &TDecodeWatch::Stopped, this, &TForm1::WatchStateChanged);
  connect(watch_, &TDecodeWatch::PauseToggled, this, &TForm1::UpdatePictureStatus);
  // Sets the keys' enabled state at once, so Space and Esc start off unless watching already runs
  // or the window is full screen.
  WatchStateChanged();
}

// Runs when watching starts or stops and when full screen changes, so both keys follow whichever
// of the two applies.
void TForm1::WatchStateChanged() {
  PauseWatch->setEnabled(watch_->Running());
  EscapeKey->setEnabled(watch_->Running() || isFullScreen());
  UpdatePictureStatus();
}

void TForm1::SetCommandLineFiles(std::vector<std::string> paths) {
  commandLineFiles_ = std::move(paths);
}

// With a.bmp and b.bmp on the command line and a.bmp shown, Next goes to b.bmp; a single file on
// the command line, or c.bmp opened from elsewhere, walks the shown file's folder instead.
std::vector<std::string> TForm1::GoList() const {
  // The command line's list while its files are being walked; otherwise the folder.
  if (commandLineFiles_.size() > 1 && std::find(commandLineFiles_.begin(), commandLineFiles_.end(),
                                                currentPath_) != commandLineFiles_.end()) {
    return commandLineFiles_;
  }
  // A picture of no file, such as a pasted one, has no folder to walk.
  if (currentPath_.empty())
    return {};
  return folderPictures_.In(std::filesystem::path(currentPath_).parent_path().string());
}

void TForm1::GoTo(TGoStep step) {
  const std::optional<std::string> next = StepThrough(GoList(), currentPath_, step);
  if (!next)
    return;
  // A neighbour the prefetcher has ready is shown from memory; otherwise the file is opened and
  // decoded as File > Open does.
  if (const std::shared_ptr<TPreparedPicture> prepared = prefetch_->Take(*next)) {
    ShowPrepared(*next, *prepared);
  } else {
    OpenFile(*next);
  }
}

// Both players stop before the picture is replaced; playback then starts with whatever animation
// is current after ShowOpenedPicture.
void TForm1::ShowPrepared(const std::string& path, TPreparedPicture& prepared) {
  watch_->Stop();
  playback_->Stop();
  currentPath_ = path;
  ShowOpenedPicture(*this, prepared.state);
  playback_->Start(CurrentAnimation.get());
  Image1->TakeReducedCopies(std::move(prepared.reduced));
  ZoomNewPicture();
  PictureOpened(path);
}

// An empty path means a picture of no file: nothing is remembered or prefetched, but the status
// line and pointer readout are still brought up to date.
void TForm1::PictureOpened(const std::string& shownPath) {
  if (!shownPath.empty()) {
    RememberRecentFile(shownPath);
    PrefetchNeighbours();
  }
  UpdatePictureStatus();
  UpdatePointerStatusWhereItIs();
}

// Asks for at most two files, the next and then the previous one, found in the same list that Go
// walks; fitRoom is filled only while Fit Large Pictures is on.
void TForm1::PrefetchNeighbours() {
  const std::vector<std::string> walked = GoList();
  std::vector<std::string> neighbours;
  for (const TGoStep step : {TGoStep::Next, TGoStep::Previous}) {
    if (const std::optional<std::string> neighbour = StepThrough(walked, currentPath_, step))
      neighbours.push_back(*neighbour);
  }
  TPicturePrefetch::TOpening opening{ConverterPath, OtherPictureReader, std::nullopt};
  if (FitLargePictures1->isChecked())
    opening.fitRoom = ScrollBox1->maximumViewportSize();
  prefetch_->Want(neighbours, opening);
}

void TForm1::NextImage1Click() {
  GoTo(TGoStep::Next);
}

void TForm1::PreviousImage1Click() {
  GoTo(TGoStep::Previous);
}

void TForm1::FirstImage1Click() {
  GoTo(TGoStep::First);
}

void TForm1::LastImage1Click() {
  GoTo(TGoStep::Last);
}

// Goes through OpenFile rather than the prefetcher, so the file is read from disk again.
void TForm1::ReloadClick() {
  if (!currentPath_.empty())
    OpenFile(currentPath_);
}

// Accepted only when the data carries a local file, so a drag of web addresses or plain text is
// refused.
void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (FirstLocalFile(event->mimeData()))
    event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  if (FirstLocalFile(event->mimeData()))
    event->acceptProposedAction();
}

// Only the first local file of the drop is opened; any others are ignored.
void TForm1::dropEvent(QDropEvent* event) {
  const std::optional<QString> dropped = FirstLocalFile(event->mimeData());
  if (!dropped)
    return;
  event->acceptProposedAction();
  OpenFile(dropped->toLocal8Bit().toStdString());
}

// Nothing happens without a QAV record or when the watch refuses to start; it is given the
// record's stored pass count.
void TForm1::WatchDecode1Click() {
  if (!CurrentQAV)
    return;
  if (watch_->Start(CurrentQAV.get(), StoredPassCount(*CurrentQAV))) {
    // The frames are written into the record's picture, which a turned or flipped picture no
    // longer shares.
    ShowRecordPicture(*this);
    WatchStateChanged();
  }
}
