// The main window's newer commands driven as a person would use them: zoom, the status bar,
// the Go menu, dropped files and Watch Decode. The window at start stays as it was designed
// (form1_test checks that).

#include <QAction>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <QtTest>

#include "app/decode_watch.h"
#include "app/elided_label.h"
#include "app/image_view.h"
#include "app/picture_prefetch.h"
#include "app/scroll_box.h"
#include "app/viewer/open_command.h"
#include "app/viewer/picture_turns.h"
#include "app/viewer/reiterate.h"
#include "tests/app/form_test_base.h"
#include "tests/app/test_files.h"

namespace {

// Grabs what the widget paints, not the bitmap behind it. Converting to RGB32 makes pixelColor and
// image comparisons independent of the pixmap's own format.
QImage PaintedImage(TImage* image) {
  return image->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The whole text of a status field, before any shortening for the window's width.
QString LabelText(const TForm1& form, const char* name) {
  // An elided label is looked up first because its text() may be shortened to the window's width.
  // When neither kind of label exists, a readable placeholder is returned so a QCOMPARE fails with
  // a message instead of dereferencing null.
  if (const auto* elided = form.findChild<TElidedLabel*>(QString::fromLatin1(name)))
    return elided->FullText();
  const auto* label = form.findChild<QLabel*>(QString::fromLatin1(name));
  return label != nullptr ? label->text() : QStringLiteral("(no label)");
}

// A pointer move with no button held, at a point in the widget's own coordinates; the screen
// position is derived from it so both agree.
void SendMouseMove(QWidget* widget, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

// One wheel notch is an angle delta of 120 in Qt. Positive turns zoom in and negative zoom out, as
// the wheel test shows. Control is held because the viewport zooms only with it; the pixel delta
// is left empty.
void SendCtrlWheel(QWidget* viewport, QPoint at, int delta) {
  QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
}

// The picture of a bitmap file mirrored left to right, written back in place.
void MirrorBitmapFile(const QString& path) {
  // QVERIFY only returns from this function on failure, so the calling test goes on; a failure is
  // still recorded and fails the test.
  TBitmap bitmap;
  QVERIFY(bitmap.LoadFromBitmapFile(path.toStdString()).IsOk());
  MirrorPicture(bitmap, TMirror::LeftToRight);
  QVERIFY(bitmap.SaveToBitmapFile(path.toStdString()).IsOk());
}

std::filesystem::file_time_type ModificationTime(const QString& path) {
  // Read before a file is rewritten, so the time can be put back and the prefetch cannot tell the
  // file changed.
  return std::filesystem::last_write_time(path.toStdString());
}

void SetModificationTime(const QString& path, std::filesystem::file_time_type time) {
  std::filesystem::last_write_time(path.toStdString(), time);
}

std::unique_ptr<QMimeData> UriList(const QList<QUrl>& urls) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls(urls);
  return data;
}

// Whether the window takes a drop of `data`, and drops it when it does.
bool Drop(TForm1& form, const std::unique_ptr<QMimeData>& data) {
  // The drop point is any point inside the window. The enter event goes first, as in a real drag:
  // a window that does not accept it never receives the drop, and then false is returned.
  const QPoint at(50, 50);
  QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &enter);
  if (!enter.isAccepted())
    return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &drop);
  return drop.isAccepted();
}

}  // namespace

// Each slot runs on the fresh window, folder and driver that the base class makes in init() and
// drops in cleanup(); settings start empty every time.
class ViewerCommandsTest : public TFormTestBase {
  Q_OBJECT

  void ShowWindow() {
    // Waits only until the window is exposed. Tests that send key presses must also activate it,
    // or the shortcuts would not reach it.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }

  QString CurrentName() const {
    // Only the file name is compared, since the temporary folder's path differs from run to run.
    return QFileInfo(QString::fromStdString(form->CurrentPath())).fileName();
  }

 private slots:
  void shortcutsReachTheCommands() {
    ShowWindow();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    WriteTestBitmap(File("photo.bmp"), 5, 4);
    // The fake open dialog answers with this queued name when Ctrl+O opens it.
    driver->dialogs->openAnswers.push_back(File("photo.bmp"));
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(CurrentName(), QStringLiteral("photo.bmp"));
    // Steps of 126 % and 159 %: 5 x 4 pixels become 6 x 5 and 8 x 6 screen pixels.
    QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(form->Image1->size(), QSize(6, 5));
    // Ctrl with = zooms in like Ctrl with +, so the second step lands on 159 %.
    QTest::keyClick(form.get(), Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(form->Image1->size(), QSize(8, 6));
    QTest::keyClick(form.get(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(form->Image1->size(), QSize(6, 5));
    QTest::keyClick(form.get(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(form->Image1->size(), QSize(5, 4));
    // F5 reads the file again: a changed file shows its new pixels.
    WriteTestBitmap(File("photo.bmp"), 3, 2);
    QTest::keyClick(form.get(), Qt::Key_F5);
    QCOMPARE(form->Image1->size(), QSize(3, 2));
    // The save dialog's answer is queued the same way; Ctrl+S then writes copy.bmp without a
    // person.
    driver->dialogs->saveAnswers.push_back(File("copy.bmp"));
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(File("copy.bmp")));
    // No error box came up along the way.
    QVERIFY(driver->errors->empty());
  }

  // Every screen pixel of an enlarged view shows the colour of the picture pixel under its
  // middle: at 200 %, 400 % ... 3200 % each pixel is a square block, at the steps between the
  // blocks are one pixel wider or taller here and there. Steps stop at both ends.
  void enlargedPixelsAreBlocksOfTheirColour() {
    WriteTestBitmap(File("photo.bmp"), 5, 4);
    driver->Open(File("photo.bmp"));
    // Three steps make one doubling, so steps 3, 6, 9, 12 and 15 are 200 % to 3200 %. For example,
    // step 15 gives a width of 5 << 5 = 160.
    for (int step = 1; step <= 15; ++step) {
      form->ZoomIn1Click();
      const TZoom zoom = form->Image1->Zoom();
      QCOMPARE(form->Image1->size(), QSize(zoom.ToScreen(5), zoom.ToScreen(4)));
      if (step % 3 == 0)
        QCOMPARE(form->Image1->width(), 5 << (step / 3));
      const QImage painted = PaintedImage(form->Image1);
      for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
          const QColor expected =
              TestBitmapColour(std::min(zoom.ToPicture(x), 4), std::min(zoom.ToPicture(y), 3));
          if (painted.pixelColor(x, y) != expected)
            QFAIL(qPrintable(QStringLiteral("%1: screen pixel (%2, %3)")
                                 .arg(QString::fromStdString(zoom.PercentText()))
                                 .arg(x)
                                 .arg(y)));
        }
      }
    }
    // One step past 3200 % changes nothing: 160 x 128 is 5 x 4 times 32.
    form->ZoomIn1Click();
    QCOMPARE(form->Image1->size(), QSize(160, 128));
    // Thirty steps out are more than the zoom range holds, so the last ones change nothing and the
    // view ends at a single screen pixel.
    for (int step = 0; step < 30; ++step)
      form->ZoomOut1Click();
    QCOMPARE(form->Image1->size(), QSize(1, 1));
    // Actual Size returns to 100 % from any step.
    form->ActualSize1Click();
    QCOMPARE(form->Image1->size(), QSize(5, 4));
  }

  // A reduced view averages each block of picture pixels instead of picking one of them.
  void reducedViewsAreSmoothed() {
    WriteTestBitmap(File("photo.bmp"), 64, 32);
    driver->Open(File("photo.bmp"));
    // Six steps out are two halvings, 25 %, so each screen pixel covers 4 x 4 picture pixels.
    for (int step = 0; step < 6; ++step)
      form->ZoomOut1Click();
    QCOMPARE(form->Image1->size(), QSize(16, 8));
    const QImage painted = PaintedImage(form->Image1);
    for (const QPoint screen : {QPoint(0, 0), QPoint(5, 3), QPoint(15, 7)}) {
      // Example for screen (0, 0): the reds of columns 0 to 3 are 0, 7, 14 and 21 in each of 4
      // rows. That sums to 168, and 168 / 16 = 10.
      int red = 0;
      for (int dy = 0; dy < 4; ++dy) {
        for (int dx = 0; dx < 4; ++dx)
          red += TestBitmapColour(4 * screen.x() + dx, 4 * screen.y() + dy).red();
      }
      // Two levels of slack allow for rounding in the smoothing.
      QVERIFY2(qAbs(painted.pixelColor(screen).red() - red / 16) <= 2,
               qPrintable(QStringLiteral("(%1, %2): %3 against the block's mean %4")
                              .arg(screen.x())
                              .arg(screen.y())
                              .arg(painted.pixelColor(screen).red())
                              .arg(red / 16)));
    }
  }

  void ctrlWheelZoomsAboutThePointer() {
    ShowWindow();
    WriteTestBitmap(File("big.bmp"), 2000, 1500);
    driver->Open(File("big.bmp"));
    QWidget* viewport = form->ScrollBox1->viewport();
    // Scrolled to (300, 200) at 100 %, so viewport point (100, 50) lies over picture pixel (400,
    // 250).
    form->ScrollBox1->horizontalScrollBar()->setValue(300);
    form->ScrollBox1->verticalScrollBar()->setValue(200);
    const QPoint pointer(100, 50);
    const QPoint before = form->Image1->PicturePixelAt(form->Image1->mapFrom(viewport, pointer));
    QCOMPARE(before, QPoint(400, 250));
    SendCtrlWheel(viewport, pointer, 120);
    QCOMPARE(form->Image1->Zoom(), TZoom().In());
    // The view scrolls with the zoom so that the pixel under the pointer stays under it.
    QCOMPARE(form->Image1->PicturePixelAt(form->Image1->mapFrom(viewport, pointer)), before);
    SendCtrlWheel(viewport, pointer, -120);
    // The first notch out goes back to 100 % and the second goes below it; the pixel under the
    // pointer must still be the same.
    SendCtrlWheel(viewport, pointer, -120);
    QVERIFY(form->Image1->Zoom().Reduces());
    QCOMPARE(form->Image1->PicturePixelAt(form->Image1->mapFrom(viewport, pointer)), before);
  }

  // Reiterate and Save work on the picture, not on the zoomed view; a new file is shown 1:1.
  void zoomLeavesThePictureAlone() {
    WriteTestBitmap(File("photo.bmp"), 6, 5);
    driver->Open(File("photo.bmp"));
    form->ZoomIn1Click();
    driver->Save(File("saved.bmp"));
    // The saved file holds the picture's own pixels, 6 x 5, not the enlarged view.
    QCOMPARE(ImageOfBitmapFile(File("saved.bmp")), ImageOfBitmapFile(File("photo.bmp")));
    WriteTestBitmap(File("next.bmp"), 7, 3);
    driver->Open(File("next.bmp"));
    // A newly opened file starts at the default zoom whatever the previous one was shown at.
    QCOMPARE(form->Image1->Zoom(), TZoom());
    QCOMPARE(form->Image1->size(), QSize(7, 3));
  }

  void statusBarTellsThePictureAndThePixelUnderThePointer() {
    ShowWindow();
    // No status bar widget exists until the command first turns it on.
    QVERIFY(form->findChild<QStatusBar*>() == nullptr);
    WriteBytes(File("tiny.qav"), TinyQAVFile());
    driver->Open(File("tiny.qav"));
    // Turned on after the open, the bar still reports the picture already shown.
    form->StatusBar1->trigger();
    QVERIFY(form->statusBar()->isVisible());
    QCOMPARE(LabelText(*form, "PictureStatus"),
             QStringLiteral("tiny.qav  2 x 1, 8 bit, palette, 256 color  100 %"));
    for (int step = 0; step < 6; ++step)
      form->ZoomIn1Click();
    QVERIFY(LabelText(*form, "PictureStatus").endsWith(QStringLiteral("  400 %")));
    // At 400 % screen (6, 3) lies over picture pixel (1, 0), since 6 / 4 = 1 and 3 / 4 = 0. Its
    // colour and index come from the palette of TinyQAVFile.
    SendMouseMove(form->Image1, QPoint(6, 3));
    QCOMPARE(LabelText(*form, "PointerStatus"),
             QStringLiteral("(1, 0)  RGB 200, 100, 50  index 2"));
    SendMouseMove(form->Image1, QPoint(2, 3));
    QCOMPARE(LabelText(*form, "PointerStatus"), QStringLiteral("(0, 0)  RGB 10, 20, 30  index 1"));

    WriteTestBitmap(File("photo.bmp"), 30, 20);
    driver->Open(File("photo.bmp"));
    QCOMPARE(LabelText(*form, "PictureStatus"),
             QStringLiteral("photo.bmp  30 x 20, 24 bit, RGB TrueColor  100 %"));
    SendMouseMove(form->Image1, QPoint(17, 9));
    const QColor colour = TestBitmapColour(17, 9);
    QCOMPARE(LabelText(*form, "PointerStatus"), QStringLiteral("(17, 9)  RGB %1, %2, %3")
                                                    .arg(colour.red())
                                                    .arg(colour.green())
                                                    .arg(colour.blue()));
    // Column 35 lies past the 30 pixel width, so the pointer field is cleared.
    SendMouseMove(form->Image1, QPoint(35, 9));
    QCOMPARE(LabelText(*form, "PointerStatus"), QString());
    // A second trigger hides the bar again.
    form->StatusBar1->trigger();
    QVERIFY(!form->statusBar()->isVisible());
  }

  void goWalksTheFolderInNaturalOrderAndStopsAtTheEnds() {
    for (const char* name : {"a10.bmp", "a2.bmp", "a1.bmp"})
      WriteTestBitmap(File(QString::fromLatin1(name)), 4, 4);
    WriteBytes(File("notes.txt"), "not a picture");
    WriteBytes(File("b.Qav"), TinyQAVFile());
    // Natural order puts a2 before a10. Next at the last file and Previous at the first stay where
    // they are.
    driver->Open(File("a1.bmp"));
    // b.Qav is a QAV file by its content; notes.txt is no picture.
    const struct {
      QAction* command;
      const char* shown;
    } steps[] = {{form->NextImage1, "a2.bmp"},      {form->NextImage1, "a10.bmp"},
                 {form->NextImage1, "b.Qav"},       {form->NextImage1, "b.Qav"},
                 {form->PreviousImage1, "a10.bmp"}, {form->FirstImage1, "a1.bmp"},
                 {form->PreviousImage1, "a1.bmp"},  {form->LastImage1, "b.Qav"}};
    for (const auto& step : steps) {
      step.command->trigger();
      QCOMPARE(CurrentName(), QString::fromLatin1(step.shown));
    }
    QVERIFY(driver->errors->empty());
  }

  // A broken file in the walk shows its error box and the walk goes on past it.
  void goOpensLikeFileOpen() {
    WriteTestBitmap(File("a1.bmp"), 4, 4);
    WriteBytes(File("a2.qav"), BadMagicQAVFile());
    WriteTestBitmap(File("a3.bmp"), 5, 5);
    driver->Open(File("a1.bmp"));
    form->NextImage1->trigger();
    // The bad file brings up exactly one error box, naming its full path.
    QCOMPARE(driver->errors->size(), size_t(1));
    QCOMPARE(driver->errors->front().message, "Cannot show QAV file " + File("a2.qav"));
    // The walk goes on past the broken file instead of stopping at it.
    form->NextImage1->trigger();
    QCOMPARE(CurrentName(), QStringLiteral("a3.bmp"));
    QCOMPARE(form->Image1->size(), QSize(5, 5));
  }

  void goWalksTheCommandLineList() {
    WriteTestBitmap(File("z.bmp"), 4, 4);
    WriteTestBitmap(File("a.bmp"), 4, 4);
    WriteTestBitmap(File("m.bmp"), 4, 4);
    // With a command-line list, Go walks only those files in the given order, z before a. m.bmp,
    // in the same folder, is never reached.
    form->SetCommandLineFiles({File("z.bmp").toStdString(), File("a.bmp").toStdString()});
    form->OpenFile(File("z.bmp").toStdString());
    form->NextImage1->trigger();
    QCOMPARE(CurrentName(), QStringLiteral("a.bmp"));
    // Next at the end of the list stays on a.bmp.
    form->NextImage1->trigger();
    QCOMPARE(CurrentName(), QStringLiteral("a.bmp"));
    form->FirstImage1->trigger();
    QCOMPARE(CurrentName(), QStringLiteral("z.bmp"));
  }

  // Go shows the neighbours decoded ahead, without reading them again; a file changed since it
  // was decoded is read again.
  void goShowsTheNeighboursDecodedAhead() {
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
      WriteTestBitmap(File(QString::fromLatin1(name)), 6, 4);
    // Opening b makes the prefetch decode both of its neighbours, a and c; each finished one emits
    // Settled.
    QSignalSpy settled(form->Prefetch(), &TPicturePrefetch::Settled);
    driver->Open(File("b.bmp"));
    QTRY_COMPARE(settled.count(), 2);
    const QImage decodedAhead = ImageOfBitmapFile(File("c.bmp"));
    // Other pixels, the same size and time: only a new read would show them.
    const auto written = ModificationTime(File("c.bmp"));
    // Mirroring keeps the size, and the old time is put back, so nothing tells the prefetch that c
    // changed. Showing the unmirrored pixels proves the copy decoded ahead was used.
    MirrorBitmapFile(File("c.bmp"));
    SetModificationTime(File("c.bmp"), written);
    form->NextImage1->trigger();
    QCOMPARE(ImageOfBitmap(*form->CurrentBitmap), decodedAhead);

    QTRY_COMPARE(settled.count(), 3);  // b, the new neighbour
    MirrorBitmapFile(File("b.bmp"));
    // A time 10 seconds later marks b's copy as stale, so Previous reads the file again and shows
    // the mirrored pixels.
    SetModificationTime(File("b.bmp"), written + std::chrono::seconds(10));
    form->PreviousImage1->trigger();
    QCOMPARE(ImageOfBitmap(*form->CurrentBitmap), ImageOfBitmapFile(File("b.bmp")));
    QVERIFY(driver->errors->empty());
  }

  void picturesAheadStayWithinTheBudgetAndGifsWait() {
    // Each row of 6 pixels at 3 bytes is 18 bytes, padded to 20; 4 rows make 80.
    WriteTestBitmap(File("a.bmp"), 6, 4);  // 80 bytes of rows
    WriteTestBitmap(File("b.bmp"), 6, 4);
    WriteBytes(File("c.gif"), TinyGifFile(Qt::red));
    // A prefetch of its own with a budget of 100 bytes; a and b together would need 160.
    TPicturePrefetch prefetch(nullptr, 100);
    QSignalSpy settled(&prefetch, &TPicturePrefetch::Settled);
    prefetch.Want(
        {File("a.bmp").toStdString(), File("b.bmp").toStdString(), File("c.gif").toStdString()},
        {});
    QTRY_COMPARE(settled.count(), 3);
    // b did not fit beside a; the GIF image was not decoded.
    QCOMPARE(prefetch.HeldBytes(), size_t(80));
    QVERIFY(prefetch.Take(File("a.bmp").toStdString()) != nullptr);
    QVERIFY(prefetch.Take(File("b.bmp").toStdString()) == nullptr);
    QVERIFY(prefetch.Take(File("c.gif").toStdString()) == nullptr);
    // Prefetching the GIF image wrote no file of this name into the working directory.
    QVERIFY(!QFile::exists(File("picconv.gif")));
  }

  void dropOpensTheFirstLocalFileAndRefusesOthers() {
    WriteTestBitmap(File("dropped.bmp"), 8, 6);
    WriteTestBitmap(File("second.bmp"), 3, 3);
    // The remote address is passed over; the first local file is opened and the second is ignored.
    QVERIFY(Drop(*form, UriList({QUrl(QStringLiteral("https://example.org/x.bmp")),
                                 QUrl::fromLocalFile(File("dropped.bmp")),
                                 QUrl::fromLocalFile(File("second.bmp"))})));
    QCOMPARE(CurrentName(), QStringLiteral("dropped.bmp"));
    QCOMPARE(form->Image1->size(), QSize(8, 6));
    auto text = std::make_unique<QMimeData>();
    text->setText(File("second.bmp"));
    // Plain text is refused even when it holds a path.
    QVERIFY(!Drop(*form, text));
    // A list with no local file is refused, and the shown file stays.
    QVERIFY(!Drop(*form, UriList({QUrl(QStringLiteral("https://example.org/x.bmp"))})));
    QCOMPARE(CurrentName(), QStringLiteral("dropped.bmp"));
  }

  // Each frame of Watch Decode is what Reiterate with that count gives, from 1 to the stored
  // count; the picture at the end is the picture of the load.
  void watchDecodePlaysThePassesOfReiterate() {
    constexpr int kStoredPasses = 5;
    WriteBytes(File("fractal.qav"), FractalQAVFile(kStoredPasses));
    driver->Open(File("fractal.qav"));
    const QImage loaded = ImageOfBitmap(*form->CurrentBitmap);
    // A second state opened from the same file gives the expected frames through Reiterate without
    // touching the window's picture.
    TViewerState reference;
    QVERIFY(OpenImageFile(reference, File("fractal.qav").toStdString()));

    std::vector<QImage> frames;
    connect(form->DecodeWatch(), &TDecodeWatch::FrameShown, this,
            [&] { frames.push_back(ImageOfBitmap(*form->CurrentBitmap)); });
    QSignalSpy stopped(form->DecodeWatch(), &TDecodeWatch::Stopped);
    form->WatchDecode1->trigger();
    // Waits up to ten seconds for the play to end by itself.
    QVERIFY(stopped.wait(10000));
    QCOMPARE(int(frames.size()), kStoredPasses);
    for (int pass = 1; pass <= kStoredPasses; ++pass) {
      QVERIFY(Reiterate(reference.CurrentQAV.get(), pass).IsOk());
      QVERIFY2(frames[pass - 1] == ImageOfBitmap(*reference.CurrentQAV->bitmap),
               qPrintable(QStringLiteral("frame %1").arg(pass)));
    }
    // The passes change the picture, so matching frames shows more than a repeated last frame.
    QVERIFY(frames.front() != frames.back());
    QCOMPARE(frames.back(), loaded);
  }

  void watchDecodePausesAndStopsAtTheCurrentPass() {
    ShowWindow();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    WriteBytes(File("fractal.qav"), FractalQAVFile(8));
    driver->Open(File("fractal.qav"));
    form->StatusBar1->trigger();
    TDecodeWatch* watch = form->DecodeWatch();
    // Ctrl+Shift+R starts Watch Decode.
    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(watch->Running());
    QTRY_COMPARE(watch->Pass(), 1);
    // Space pauses the play and the status field says so.
    QTest::keyClick(form.get(), Qt::Key_Space);
    QVERIFY(watch->Paused());
    QVERIFY2(LabelText(*form, "PictureStatus").endsWith(QStringLiteral("  pass 1 of 8, paused")),
             qPrintable(LabelText(*form, "PictureStatus")));
    // Held: no frame comes while paused, whatever the time.
    QTest::qWait(3 * TDecodeWatch::kFrameMilliseconds);
    QCOMPARE(watch->Pass(), 1);
    QTest::keyClick(form.get(), Qt::Key_Space);
    // A second Space resumes the play, and the status field follows the pass.
    QTRY_VERIFY_WITH_TIMEOUT(watch->Pass() >= 2, 5000);
    QVERIFY(LabelText(*form, "PictureStatus")
                .endsWith(QStringLiteral("  pass %1 of 8").arg(watch->Pass())));
    // Escape stops at the current pass, and the status field shows the zoom again.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    QVERIFY(!watch->Running());
    QVERIFY(LabelText(*form, "PictureStatus").endsWith(QStringLiteral("  100 %")));
    const int stoppedAt = watch->Pass();
    QVERIFY(stoppedAt < 8);
    const QImage shown = ImageOfBitmap(*form->CurrentBitmap);
    // No frame arrives after the stop.
    QTest::qWait(2 * TDecodeWatch::kFrameMilliseconds);
    QCOMPARE(ImageOfBitmap(*form->CurrentBitmap), shown);
    TViewerState reference;
    QVERIFY(OpenImageFile(reference, File("fractal.qav").toStdString()));
    // The picture left on screen is what Reiterate gives with the pass the play stopped at.
    QVERIFY(Reiterate(reference.CurrentQAV.get(), stoppedAt).IsOk());
    QCOMPARE(shown, ImageOfBitmap(*reference.CurrentQAV->bitmap));
  }

  // Opening another file while the decode plays ends the play before its record goes.
  void openingAnotherFileStopsTheWatch() {
    WriteBytes(File("fractal.qav"), FractalQAVFile(8));
    driver->Open(File("fractal.qav"));
    form->WatchDecode1->trigger();
    QVERIFY(form->DecodeWatch()->Running());
    WriteTestBitmap(File("photo.bmp"), 4, 4);
    // Opening another file stops the play at once.
    driver->Open(File("photo.bmp"));
    QVERIFY(!form->DecodeWatch()->Running());
    // Two frame intervals give a late frame the chance to replace the new picture; the size shows
    // none did.
    QTest::qWait(2 * TDecodeWatch::kFrameMilliseconds);
    QCOMPARE(form->Image1->size(), QSize(4, 4));
    // Without a fractal picture the command does nothing.
    form->WatchDecode1->trigger();
    QVERIFY(!form->DecodeWatch()->Running());
  }
};

// Creates the application and runs each private slot in turn, with the base class's init() and
// cleanup() around every one.
QTEST_MAIN(ViewerCommandsTest)
#include "viewer_commands_test.moc"
