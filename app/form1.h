#pragma once
// TForm1: the main window "QAV simple view" with its menu, scroll box and image control. The
// state it works on (CurrentQAV, CurrentBitmap, BlankBitmap, FileKind, the picture) is that
// of TViewerState, and the commands are those of the viewer library; this class adds only the
// windows. At a first start it looks as it always has; the Edit, View and Go menus, the
// shortcuts, the status bar (hidden at start), full screen, dropping files, Watch Decode,
// playing animated GIF images, the backdrop of transparent pictures and the remembered
// settings come on top.

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "app/command_edge.h"
#include "app/file_dialogs.h"
#include "app/viewer/image_folder.h"
#include "app/viewer/viewer_state.h"

class QAction;
class QLabel;
class QMenu;
class TAnimationPlayback;
struct TBackdrop;
class TDecodeWatch;
class TElidedLabel;
class TImage;
class TPicturePrefetch;
struct TPreparedPicture;
class TPropertiWindow;
class TScrollBox;
class TWorkerPool;
class TZoom;

class TForm1 : public QMainWindow, public TViewerState {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Test seams: the file dialogs and the error box.
  void SetFileDialogs(std::unique_ptr<TFileDialogs> dialogs);
  void SetErrorSink(TErrorSink sink);

  // Opens a file as File > Open opens the path its dialog returns.
  void OpenFile(const std::string& path);
  // The files named on the command line: Go walks them instead of the current file's folder.
  void SetCommandLineFiles(std::vector<std::string> paths);
  const std::string& CurrentPath() const { return currentPath_; }
  TDecodeWatch* DecodeWatch() const { return watch_; }
  TPicturePrefetch* Prefetch() const { return prefetch_; }
  TAnimationPlayback* Playback() const { return playback_; }
  // What shows under transparent pixels, as View > Transparency sets it.
  void SetBackdrop(const TBackdrop& backdrop);

  // Whether the view keeps the whole picture fitted to its size (Fit to Window, until a zoom).
  bool Fitted() const { return fitted_; }

  TImage* Image1 = nullptr;
  TScrollBox* ScrollBox1 = nullptr;
  TPropertiWindow* PropertiWindow = nullptr;

  QAction* Open1 = nullptr;
  QAction* Save1 = nullptr;
  QAction* Properties1 = nullptr;
  QAction* Exit1 = nullptr;
  QAction* Reiterate1 = nullptr;
  QAction* WatchDecode1 = nullptr;
  QAction* ZoomIn1 = nullptr;
  QAction* ZoomOut1 = nullptr;
  QAction* ActualSize1 = nullptr;
  QAction* FitToWindow1 = nullptr;
  QAction* FitLargePictures1 = nullptr;
  QAction* FullScreen1 = nullptr;
  QAction* StatusBar1 = nullptr;
  QAction* Copy1 = nullptr;
  QAction* Paste1 = nullptr;
  QAction* RotateRight1 = nullptr;
  QAction* RotateLeft1 = nullptr;
  QAction* FlipHorizontally1 = nullptr;
  QAction* FlipVertically1 = nullptr;
  QAction* MoveToTrash1 = nullptr;
  QMenu* RecentFiles1 = nullptr;
  QAction* NextImage1 = nullptr;
  QAction* PreviousImage1 = nullptr;
  QAction* FirstImage1 = nullptr;
  QAction* LastImage1 = nullptr;
  QAction* Reload = nullptr;
  QAction* PauseWatch = nullptr;
  // Stops Watch Decode while it plays, else leaves full screen.
  QAction* EscapeKey = nullptr;
  QAction* PlayPause1 = nullptr;
  QAction* NextFrame1 = nullptr;
  QAction* PreviousFrame1 = nullptr;
  QAction* Checkerboard1 = nullptr;
  QAction* PlainColour1 = nullptr;

 public slots:
  void Open1Click();
  void Save1Click();
  void Properties1Click();
  void Reiterate1Click();
  void Exit1Click();
  void WatchDecode1Click();
  void ZoomIn1Click();
  void ZoomOut1Click();
  void ActualSize1Click();
  void FitToWindow1Click();
  void FitLargePictures1Click();
  void FullScreen1Click();
  void StatusBar1Click();
  void Copy1Click();
  void Paste1Click();
  void RotateRight1Click();
  void RotateLeft1Click();
  void FlipHorizontally1Click();
  void FlipVertically1Click();
  void MoveToTrash1Click();
  void NextImage1Click();
  void PreviousImage1Click();
  void FirstImage1Click();
  void LastImage1Click();
  void ReloadClick();
  void PlayPause1Click();
  void NextFrame1Click();
  void PreviousFrame1Click();
  void Checkerboard1Click();
  void PlainColour1Click();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void FormCreate();
  void CreateMenu();
  void CreateViewMenu();
  void CreateEditMenu();
  void CreateGoMenu();
  void CreateWindowKeys();
  void RestoreSettings();
  // Where the file dialogs start: the shown file's folder, else the working directory (empty).
  QString DialogFolder() const;
  void SaveWindowPlace();
  void RunGuarded(const std::function<void()>& command);

  // Zooms so that the picture point under `anchor` (a point of the scroll box's viewport)
  // stays under it; the user's zoom ends a fitted view.
  void ZoomAbout(const TZoom& zoom, const QPoint& anchor);
  void ZoomAboutCentre(const TZoom& zoom);
  // Fits the shown picture to the view again, as its size or the picture changed.
  void Refit();
  // The zoom of a picture just opened: 1:1, or fitted when it is larger than the view and
  // large pictures are to be fitted.
  void ZoomNewPicture();
  // 1:1 in a window starts at the top-left corner, as designed; every other view is centred.
  void UpdatePlacement();
  void SetFullScreen(bool fullScreen);
  void EscapeKeyClick();
  void GoTo(TGoStep step);
  std::vector<std::string> GoList() const;
  // Shows a file Go reached that was decoded ahead.
  void ShowPrepared(const std::string& path, TPreparedPicture& prepared);
  // After every Open, Go and the like: the status, the recent files and the pictures to
  // decode ahead follow the file now shown (none when the open failed).
  void PictureOpened(const std::string& shownPath);
  void PrefetchNeighbours();
  void RememberRecentFile(const std::string& path);
  void FillRecentFilesMenu();
  // Applies an edit to the shown picture (Save writes it as edited) and shows the result.
  void EditPicture(const std::function<void(TBitmap&)>& edit);
  void ShowStatusBar(bool shown);
  void UpdatePictureStatus();
  void UpdatePointerStatus(QPoint picturePixel);
  // The picture pixel under the pointer where it rests now, after the picture or the view
  // changed under it.
  void UpdatePointerStatusWhereItIs();
  void WatchStateChanged();
  void CreateAnimationItems(QMenu* view);
  void CreateTransparencyItems(QMenu* view);
  void AnimationChanged();

  std::unique_ptr<TFileDialogs> dialogs_;
  TErrorSink errorSink_;
  // The workers of Open's and Reiterate's decodes on every core, made at start on this thread.
  std::unique_ptr<TWorkerPool> decodeWorkers_;
  TDecodeWatch* watch_ = nullptr;
  TPicturePrefetch* prefetch_ = nullptr;
  TAnimationPlayback* playback_ = nullptr;
  // The path of the file shown, as the last Open that recognised its name was given it.
  std::string currentPath_;
  std::vector<std::string> commandLineFiles_;
  // Asked at every Go; listed again when the folder changes.
  mutable TFolderPictures folderPictures_;
  TElidedLabel* pictureStatus_ = nullptr;
  QLabel* pointerStatus_ = nullptr;
  bool fitted_ = false;
  Qt::WindowStates statesBeforeFullScreen_ = Qt::WindowNoState;
};
