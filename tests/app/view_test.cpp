// The view of the main window as a person works it: Fit to Window at any scale and kept fitted,
// large pictures fitted when opened, full screen, moving a zoomed view by keys and by dragging,
// and the status bar at the window's start size.

#include <QAction>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QtTest>

#include "app/elided_label.h"
#include "app/image_view.h"
#include "app/scroll_box.h"
#include "tests/app/form_test_base.h"
#include "tests/app/test_files.h"

namespace {

QPoint ScrollPosition(const TForm1& form) {
  return QPoint(form.ScrollBox1->horizontalScrollBar()->value(),
                form.ScrollBox1->verticalScrollBar()->value());
}

// Sends a mouse event at a point of the screen to a widget as the window system would, buttons
// held included; it goes on to the widget's parents when the widget ignores it.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint onScreen, Qt::MouseButtons held) {
  QMouseEvent event(type, widget->mapFromGlobal(onScreen), onScreen,
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

class ViewTest : public TFormTestBase {
  Q_OBJECT

  void ShowActiveWindow() {
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }

  QRect PictureArea() const { return form->Image1->geometry(); }
  QRect ViewArea() const { return form->ScrollBox1->viewport()->rect(); }

  // The whole picture in the view at the largest scale, in its middle.
  void CheckFitted(int width, int height) {
    const QSize room = form->ScrollBox1->maximumViewportSize();
    const QRect picture = PictureArea();
    QVERIFY2(picture.width() <= room.width() && picture.height() <= room.height(),
             "the whole picture is in sight");
    QVERIFY2(picture.width() == room.width() || picture.height() == room.height(),
             "no larger scale would show it whole");
    QCOMPARE(form->Image1->Zoom(), TZoom::ToFit(width, height, room.width(), room.height()));
    QVERIFY(qAbs(picture.center().x() - ViewArea().center().x()) <= 1);
    QVERIFY(qAbs(picture.center().y() - ViewArea().center().y()) <= 1);
    QVERIFY(form->Fitted());
  }

 private slots:
  void fitToWindowFillsTheViewAndStaysFittedUntilAZoom() {
    ShowActiveWindow();
    WriteTestBitmap(File("wide.bmp"), 1000, 300);
    driver->Open(File("wide.bmp"));
    QCOMPARE(PictureArea().topLeft(), QPoint(0, 0));
    form->FitToWindow1Click();
    CheckFitted(1000, 300);
    // 426 of 1000 pixels: no power of two.
    QVERIFY(form->Image1->Zoom().Scale() > 0.25 && form->Image1->Zoom().Scale() < 0.5);

    form->resize(700, 500);
    QTRY_COMPARE(form->ScrollBox1->maximumViewportSize().width(), PictureArea().width());
    CheckFitted(1000, 300);

    form->ZoomIn1Click();
    QVERIFY(!form->Fitted());
    const TZoom zoomed = form->Image1->Zoom();
    form->resize(500, 400);
    QTest::qWait(50);
    QCOMPARE(form->Image1->Zoom(), zoomed);

    // A small picture is enlarged to fill the view.
    WriteTestBitmap(File("small.bmp"), 20, 10);
    driver->Open(File("small.bmp"));
    QCOMPARE(form->Image1->size(), QSize(20, 10));
    QCOMPARE(PictureArea().topLeft(), QPoint(0, 0));
    form->FitToWindow1Click();
    CheckFitted(20, 10);
    QVERIFY(form->Image1->width() > 200);
  }

  void largePicturesAreFittedWhenOpenedOnceChosen() {
    ShowActiveWindow();
    WriteTestBitmap(File("large.bmp"), 900, 700);
    WriteTestBitmap(File("small.bmp"), 30, 20);
    QVERIFY(!form->FitLargePictures1->isChecked());
    driver->Open(File("large.bmp"));
    QCOMPARE(form->Image1->Zoom(), TZoom());
    form->FitLargePictures1->trigger();

    // The choice is remembered: a new window starts with it.
    driver.reset();
    form = std::make_unique<TForm1>();
    driver = std::make_unique<TWindowDriver>(*form);
    ShowActiveWindow();
    QVERIFY(form->FitLargePictures1->isChecked());
    driver->Open(File("large.bmp"));
    CheckFitted(900, 700);
    driver->Open(File("small.bmp"));
    QCOMPARE(form->Image1->Zoom(), TZoom());
    QCOMPARE(PictureArea().topLeft(), QPoint(0, 0));
  }

  void fullScreenByF11OrDoubleClickAndBackByEsc() {
    ShowActiveWindow();
    WriteTestBitmap(File("photo.bmp"), 40, 30);
    driver->Open(File("photo.bmp"));
    QTest::keyClick(form.get(), Qt::Key_F11);
    QTRY_VERIFY(form->isFullScreen());
    QVERIFY(!form->menuBar()->isVisible());
    // The menu's keys still work without the menu bar.
    QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(form->Image1->Zoom(), TZoom().In());
    // Centred on black.
    QVERIFY(qAbs(PictureArea().center().x() - ViewArea().center().x()) <= 1);
    QCOMPARE(form->ScrollBox1->viewport()->palette().color(QPalette::Window), QColor(Qt::black));
    QTest::keyClick(form.get(), Qt::Key_Escape);
    QTRY_VERIFY(!form->isFullScreen());
    QVERIFY(form->menuBar()->isVisible());
    QVERIFY(form->ScrollBox1->viewport()->palette().color(QPalette::Window) != QColor(Qt::black));

    QTest::mouseDClick(form->Image1, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTRY_VERIFY(form->isFullScreen());
    QTest::mouseDClick(form->ScrollBox1->viewport(), Qt::LeftButton);
    QTRY_VERIFY(!form->isFullScreen());
  }

  void anEnlargedViewMovesByKeysAndByDragging() {
    ShowActiveWindow();
    WriteTestBitmap(File("a.bmp"), 300, 200);
    WriteTestBitmap(File("b.bmp"), 300, 200);
    driver->Open(File("a.bmp"));
    // At 100 % Page Down goes on to the next file, as before.
    QTest::keyClick(form.get(), Qt::Key_PageDown);
    QVERIFY(form->CurrentPath().ends_with("b.bmp"));
    for (int step = 0; step < 6; ++step)
      form->ZoomIn1Click();
    QCOMPARE(form->Image1->Zoom().Scale(), 4.0);
    form->ScrollBox1->setFocus();
    const QSize view = ViewArea().size();
    const struct {
      Qt::Key key;
      QPoint moved;
    } keys[] = {
        {Qt::Key_Right, QPoint(view.width() / 10, 0)},
        {Qt::Key_Down, QPoint(0, view.height() / 10)},
        {Qt::Key_PageDown, QPoint(0, view.height() - view.height() / 10)},
        {Qt::Key_PageUp, QPoint(0, -(view.height() - view.height() / 10))},
        {Qt::Key_Left, QPoint(-view.width() / 10, 0)},
    };
    for (const auto& k : keys) {
      const QPoint before = ScrollPosition(*form);
      QTest::keyClick(form.get(), k.key);
      QCOMPARE(ScrollPosition(*form) - before, k.moved);
    }
    QVERIFY2(form->CurrentPath().ends_with("b.bmp"), "Page keys moved the view, not the file");

    // The picture follows the pointer while the left button is held on it.
    const QPoint before = ScrollPosition(*form);
    const QPoint grip = form->ScrollBox1->viewport()->mapToGlobal(QPoint(200, 150));
    SendMouse(form->Image1, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    SendMouse(form->Image1, QEvent::MouseMove, grip - QPoint(30, 40), Qt::LeftButton);
    SendMouse(form->Image1, QEvent::MouseMove, grip - QPoint(50, 50), Qt::LeftButton);
    SendMouse(form->Image1, QEvent::MouseButtonRelease, grip - QPoint(50, 50), Qt::NoButton);
    QCOMPARE(ScrollPosition(*form) - before, QPoint(50, 50));
    SendMouse(form->Image1, QEvent::MouseMove, grip - QPoint(90, 90), Qt::NoButton);
    QCOMPARE(ScrollPosition(*form) - before, QPoint(50, 50));
  }

  void theStatusBarFitsTheStartSizeAndFollowsGo() {
    ShowActiveWindow();
    form->StatusBar1->trigger();
    WriteTestBitmap(File("a picture with a rather long name, 1.bmp"), 30, 20);
    WriteBytes(File("a picture with a rather long name, 2.qav"), TinyQAVFile());
    driver->Open(File("a picture with a rather long name, 1.bmp"));
    auto* picture = form->findChild<TElidedLabel*>(QStringLiteral("PictureStatus"));
    auto* pointer = form->findChild<QLabel*>(QStringLiteral("PointerStatus"));
    QVERIFY(picture != nullptr && pointer != nullptr);
    QVERIFY(picture->FullText().endsWith(QStringLiteral("  100 %")));
    // Shortened in the middle to the room it has, the name's start and the zoom kept.
    QTRY_VERIFY(picture->text() != picture->FullText());
    QVERIFY(picture->text().contains(QChar(0x2026)));
    QVERIFY(picture->text().startsWith(QStringLiteral("a picture")));
    QVERIFY(picture->text().endsWith(QStringLiteral("%")));
    QVERIFY(picture->fontMetrics().horizontalAdvance(picture->text()) <= picture->width());

    // The pointer rests on pixel (1, 0) while Go changes the picture under it.
    const QPoint resting = form->Image1->mapToGlobal(QPoint(1, 0));
    QCursor::setPos(resting);
    SendMouse(form->Image1, QEvent::MouseMove, resting, Qt::NoButton);
    const QColor colour = TestBitmapColour(1, 0);
    QCOMPARE(pointer->text(), QStringLiteral("(1, 0)  RGB %1, %2, %3")
                                  .arg(colour.red())
                                  .arg(colour.green())
                                  .arg(colour.blue()));
    form->NextImage1->trigger();
    QVERIFY(picture->FullText().contains(QStringLiteral("2.qav  2 x 1")));
    QCOMPARE(pointer->text(), QStringLiteral("(1, 0)  RGB 200, 100, 50  index 2"));
  }
};

QTEST_MAIN(ViewTest)
#include "view_test.moc"
