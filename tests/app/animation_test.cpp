// Animated GIF images played in the main window, and transparent pictures over the backdrop
// chosen in View > Transparency.

#include <QAction>
#include <QElapsedTimer>
#include <QtTest>

#include "app/animation_playback.h"
#include "app/elided_label.h"
#include "app/image_view.h"
#include "app/viewer/gif_bridge.h"
#include "app/viewer/open_command.h"
#include "tests/app/form_test_base.h"

namespace {

const QString kAnimated = QStringLiteral(SAMPLES_DIR "/animated.gif");        // 3 frames of 0.2 s
const QString kTransparent = QStringLiteral(SAMPLES_DIR "/transparent.gif");  // 40 x 30

QImage PaintedImage(TImage* image) {
  return image->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QString PictureStatus(const TForm1& form) {
  const auto* label = form.findChild<TElidedLabel*>(QStringLiteral("PictureStatus"));
  return label != nullptr ? label->FullText() : QString();
}

bool ShowsFrame(TForm1& form, int frame) {
  return form.Picture.GetBitmap().SharesStorageWith(
      *form.CurrentAnimation->Frames.Bitmaps[static_cast<size_t>(frame)]);
}

}  // namespace

class AnimationTest : public TFormTestBase {
  Q_OBJECT

 private slots:
  // The first frame shows at once and the next after its delay of 0.2 s; the status bar
  // counts the frames.
  void anAnimatedGifPlaysItsFramesAtTheirDelays() {
    form->StatusBar1->trigger();
    QElapsedTimer clock;
    clock.start();
    driver->Open(kAnimated);
    QVERIFY(driver->errors->empty());
    QVERIFY(form->Playback()->Playing());
    QVERIFY(ShowsFrame(*form, 0));
    QVERIFY2(PictureStatus(*form).endsWith(QStringLiteral("  frame 1 of 3")),
             qPrintable(PictureStatus(*form)));
    const QColor first = PaintedImage(form->Image1).pixelColor(10, 10);
    QTRY_VERIFY_WITH_TIMEOUT(ShowsFrame(*form, 1), 2000);
    QVERIFY2(clock.elapsed() >= 190, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(PaintedImage(form->Image1).pixelColor(10, 10) != first);
    QVERIFY(PictureStatus(*form).endsWith(QStringLiteral("  frame 2 of 3")));
    // It loops for ever, as its NETSCAPE2.0 extension says.
    QTRY_VERIFY_WITH_TIMEOUT(ShowsFrame(*form, 0), 2000);
  }

  // Play/Pause (Space) holds the frame shown; the frame steps pause and go round both ways.
  void playPauseAndTheFrameStepsHoldAndStep() {
    form->StatusBar1->trigger();
    driver->Open(kAnimated);
    QCOMPARE(form->PlayPause1->shortcut(), QKeySequence(Qt::Key_Space));
    QVERIFY(form->PlayPause1->isEnabled());
    QVERIFY(form->PlayPause1->isChecked());
    form->PlayPause1->trigger();
    QVERIFY(!form->Playback()->Playing());
    QVERIFY(!form->PlayPause1->isChecked());
    const int held = form->Playback()->Frame();
    QTest::qWait(500);
    QCOMPARE(form->Playback()->Frame(), held);
    QVERIFY(PictureStatus(*form).endsWith(QStringLiteral(", paused")));
    form->NextFrame1->trigger();
    QVERIFY(ShowsFrame(*form, (held + 1) % 3));
    form->PreviousFrame1->trigger();
    form->PreviousFrame1->trigger();
    QVERIFY(ShowsFrame(*form, (held + 2) % 3));
    QVERIFY(!form->Playback()->Playing());
    form->PlayPause1->trigger();
    QVERIFY(form->Playback()->Playing());
  }

  // Save and Properties keep to the still, the first picture, whatever frame shows.
  void saveWritesTheStillWhateverFrameShows() {
    driver->Open(kAnimated);
    form->PlayPause1->trigger();
    form->NextFrame1->trigger();
    QVERIFY(ShowsFrame(*form, 1));
    driver->Save(File("saved.bmp"));
    QVERIFY(driver->errors->empty());
    TViewerState alone;
    alone.ConverterPath = ConverterForThisProgram();
    OpenImageFile(alone, kAnimated.toStdString());
    QFile saved(File("saved.bmp"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const std::vector<uint8_t> still = alone.CurrentBitmap->SaveToBitmapBytes();
    QCOMPARE(saved.readAll(), QByteArray(reinterpret_cast<const char*>(still.data()),
                                         static_cast<qsizetype>(still.size())));
  }

  // A picture that is no animation has nothing to play, and the next Open ends the playing.
  void onlyAnimationsPlay() {
    driver->Open(kAnimated);
    driver->Open(kTransparent);
    QVERIFY(!form->Playback()->HasAnimation());
    QVERIFY(!form->CurrentAnimation);
    for (QAction* item : {form->PlayPause1, form->NextFrame1, form->PreviousFrame1})
      QVERIFY(!item->isEnabled());
  }

  // Transparent pixels show the checkerboard (white and light grey squares of 8 screen
  // pixels) or the plain colour chosen; opaque pixels their own colour, at any scale.
  void transparentPixelsShowTheBackdrop() {
    driver->Open(kTransparent);
    QVERIFY(driver->errors->empty());
    QVERIFY(form->Checkerboard1->isChecked());
    QImage painted = PaintedImage(form->Image1);
    QCOMPARE(painted.pixelColor(0, 0), QColor(255, 255, 255));
    QCOMPARE(painted.pixelColor(8, 0), QColor(204, 204, 204));
    QCOMPARE(painted.pixelColor(10, 5), QColor(0, 0, 255));
    form->SetBackdrop({false, QColor(255, 0, 255)});
    QVERIFY(form->PlainColour1->isChecked());
    // Actual size, enlarged, halved (a reduced copy as it is) and between (averaged from one).
    for (const double scale : {1.0, 2.0, 0.5, 0.3}) {
      form->Image1->SetZoom(TZoom::FromScale(scale));
      painted = PaintedImage(form->Image1);
      QCOMPARE(painted.pixelColor(0, 0), QColor(255, 0, 255));
      // Pixel (14, 10) lies inside the blue square, whatever the zoom.
      const QPoint inside(form->Image1->Zoom().ToScreen(14), form->Image1->Zoom().ToScreen(10));
      QCOMPARE(painted.pixelColor(inside), QColor(0, 0, 255));
    }
  }
};

QTEST_MAIN(AnimationTest)
#include "animation_test.moc"
