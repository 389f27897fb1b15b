/*
 * Builds the main window and carries out the File and Effects commands on the viewer state it
 * inherits. The constructor puts the image control over the shared picture inside the scroll box
 * and creates the decode watch and prefetcher. It then builds the menus, wires the pointer, wheel,
 * double-click and resize signals, restores the settings, and ends with FormCreate setting up the
 * decode workers. Commands run through RunGuarded, so a thrown error ends in the error sink rather
 * than leaving the slot. Open stops any watch or playback before the loader replaces the record
 * and animation they use.
 */
#include "app/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenuBar>

#include "app/animation_playback.h"
#include "app/app_icon.h"
#include "app/decode_watch.h"
#include "app/form2.h"
#include "app/image_view.h"
#include "app/picture_image.h"
#include "app/picture_prefetch.h"
#include "app/properti_window.h"
#include "app/scroll_box.h"
#include "app/viewer/gif_bridge.h"
#include "app/viewer/open_command.h"
#include "app/viewer/save_command.h"
#include "app/viewer_settings.h"
#include "codec/fractal/parallel_for.h"

namespace {
constexpr int kLeft = 194;
constexpr int kTop = 116;
// The client area below the menu bar; the window is 434 x 298 with its frame.
constexpr int kClientWidth = 426;
constexpr int kClientHeight = 252;
}  // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      dialogs_(std::make_unique<TQtFileDialogs>()),
      errorSink_(ShowErrorBox),
      folderPictures_(QtKnowsPicture) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("QAV simple view"));
  setWindowIcon(MakeApplicationIcon());
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  setFont(font);

  ScrollBox1 = new TScrollBox(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setWidgetResizable(false);
  ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1 = new TImage(&Picture, ScrollBox1);
  ScrollBox1->setWidget(Image1);
  setCentralWidget(ScrollBox1);
  // The picture tells the image control of every change; the destructor clears this hook before
  // the inherited state, and its picture, is torn down.
  Picture.SetOnChange([this] { Image1->PictureChanged(); });

  watch_ = new TDecodeWatch(this);
  prefetch_ = new TPicturePrefetch(this);
  CreateMenu();
  CreateEditMenu();
  CreateViewMenu();
  CreateGoMenu();
  CreateWindowKeys();
  setAcceptDrops(true);
  connect(Image1, &TImage::PointerMoved, this, &TForm1::UpdatePointerStatus);
  connect(Image1, &TImage::PointerLeft, this, [this] { UpdatePointerStatus(QPoint(-1, -1)); });
  connect(ScrollBox1, &TScrollBox::ZoomWheel, this, [this](bool in, QPoint at) {
    ZoomAbout(in ? Image1->Zoom().In() : Image1->Zoom().Out(), at);
  });
  connect(ScrollBox1, &TScrollBox::DoubleClicked, this, &TForm1::FullScreen1Click);
  connect(ScrollBox1, &TScrollBox::ViewportResized, this, &TForm1::Refit);
  move(kLeft, kTop);
  // The menu bar's height is added so that the area below it is the designed 426 x 252.
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  // A remembered geometry, when there is one, replaces the default place and size just set.
  RestoreSettings();
  FormCreate();
}

TForm1::~TForm1() {
  // Both point into the state's record and animation, which are destroyed after this body, while
  // the watch and playback are child objects that live longer.
  watch_->Stop();
  playback_->Stop();
  Picture.SetOnChange(nullptr);
}

void TForm1::FormCreate() {
  // BlankBitmap is made empty with the state; the converter lives beside the program.
  ConverterPath = ConverterForThisProgram();
  PlaysAnimations = true;
  OtherPictureReader = ReadPictureWithQt;
  // One pool serves the window's decodes and the image's reductions; Watch Decode makes its own
  // workers per frame instead.
  decodeWorkers_ = std::make_unique<TWorkerPool>(UsableCoreCount());
  DecodeOptions = WindowDecodeOptions(decodeWorkers_.get());
  // Reduced views halve large pictures on the same workers, between decodes.
  Image1->SetWorkers(decodeWorkers_.get());
}

void TForm1::CreateMenu() {
  QMenu* file1 = menuBar()->addMenu(QStringLiteral("&File"));
  file1->setObjectName(QStringLiteral("File1"));
  Open1 = file1->addAction(QStringLiteral("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O), this,
                           &TForm1::Open1Click);
  Save1 = file1->addAction(QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), this,
                           &TForm1::Save1Click);
  file1->addSeparator();
  Properties1 = file1->addAction(QStringLiteral("&Properties"), this, &TForm1::Properties1Click);
  file1->addSeparator();
  Exit1 = file1->addAction(QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q), this,
                           &TForm1::Exit1Click);
  QMenu* effects1 = menuBar()->addMenu(QStringLiteral("&Effects"));
  effects1->setObjectName(QStringLiteral("Effects1"));
  Reiterate1 = effects1->addAction(QStringLiteral("&Reiterate"), QKeySequence(Qt::CTRL | Qt::Key_R),
                                   this, &TForm1::Reiterate1Click);
  WatchDecode1 = effects1->addAction(QStringLiteral("&Watch Decode"),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), this,
                                     &TForm1::WatchDecode1Click);
}

void TForm1::SetFileDialogs(std::unique_ptr<TFileDialogs> dialogs) {
  dialogs_ = std::move(dialogs);
}

void TForm1::SetErrorSink(TErrorSink sink) {
  errorSink_ = std::move(sink);
}

void TForm1::RunGuarded(const std::function<void()>& command) {
  RunCommand(this, errorSink_, command);
}

// Empty when no file was opened; the dialogs then start in the working directory.
QString TForm1::DialogFolder() const {
  if (currentPath_.empty())
    return QString();
  return QFileInfo(QString::fromLocal8Bit(currentPath_)).absolutePath();
}

void TForm1::Open1Click() {
  std::optional<QString> chosen;
  // Only the dialog runs guarded here; OpenFile has its own guard, so a failing dialog and a
  // failing load are reported separately.
  RunGuarded([this, &chosen] { chosen = dialogs_->ExecuteOpenDialog(this, DialogFolder()); });
  if (chosen)
    OpenFile(chosen->toLocal8Bit().toStdString());
}

void TForm1::OpenFile(const std::string& path) {
  bool shown = false;
  RunGuarded([this, &path, &shown] {
    // The record Watch Decode plays, or the animation playing, is about to be released.
    watch_->Stop();
    playback_->Stop();
    currentPath_ = path;
    // The picture is repainted whatever the loader did, also when it failed half-way; a new
    // file is shown at Actual Size, or fitted.
    struct RepaintOnExit {
      TForm1* form;
      ~RepaintOnExit() { form->ZoomNewPicture(); }
    } repaint{this};
    // Stays false when the loader throws, so PictureOpened gets an empty path and treats the open
    // as failed.
    shown = OpenImageFile(*this, path);
    // A null animation, as after a still picture, leaves playback stopped.
    playback_->Start(CurrentAnimation.get());
  });
  PictureOpened(shown ? path : std::string());
}

void TForm1::Save1Click() {
  RunGuarded([this] {
    const std::optional<TSaveChoice> chosen = dialogs_->ExecuteSaveDialog(this, DialogFolder());
    if (!chosen)
      return;
    const std::string path = chosen->path.toLocal8Bit().toStdString();
    SaveImageFile(*this, path, SaveFormatForName(path, chosen->format));
  });
}

void TForm1::Properties1Click() {
  RunGuarded([this] {
    TPropertiWindow window(this, *this);
    // Set only while the modal dialog runs; the window lives on this stack frame.
    PropertiWindow = &window;
    window.exec();
    PropertiWindow = nullptr;
  });
}

void TForm1::Reiterate1Click() {
  // Without a QAV record there is nothing to reiterate.
  if (!CurrentQAV)
    return;
  // Watch Decode writes the record's bitmap between passes, so it is stopped before Reiterate
  // works on the same record.
  watch_->Stop();
  RunGuarded([this] {
    TForm2 dialog(this, *this);
    dialog.RunModal();
  });
}

void TForm1::Exit1Click() {
  SaveWindowPlace();
  // The place is saved first, as closeEvent does when the window is closed.
  QApplication::exit(0);
}

void TForm1::closeEvent(QCloseEvent* event) {
  SaveWindowPlace();
  QMainWindow::closeEvent(event);
}

void TForm1::RestoreSettings() {
  const QByteArray geometry = ViewerSettings::WindowGeometry();
  if (!geometry.isEmpty())
    restoreGeometry(geometry);
  // The status bar starts hidden, so only a remembered shown state needs acting on.
  if (ViewerSettings::StatusBarShown()) {
    StatusBar1->setChecked(true);
    ShowStatusBar(true);
  }
  FitLargePictures1->setChecked(ViewerSettings::FitLargePictures());
  SetBackdrop({ViewerSettings::CheckerboardBackdrop(), ViewerSettings::BackdropColour()});
}

void TForm1::SaveWindowPlace() {
  // Full screen is left for this run only: the next one starts in the window it left.
  if (!isFullScreen())
    ViewerSettings::SetWindowGeometry(saveGeometry());
}
