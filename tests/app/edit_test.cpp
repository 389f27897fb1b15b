// The everyday commands of the main window: the clipboard, turning and mirroring the shown
// picture, moving its file to the trash, the recent files, and what the window remembers
// between runs.

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QtTest>

#include "app/image_view.h"
#include "app/viewer_settings.h"
#include "qtimage/bitmap_qimage.h"
#include "tests/app/form_test_base.h"
#include "tests/app/modal_driver.h"
#include "tests/app/test_files.h"

namespace {

// Converts the shown bitmap to a QImage; a bitmap must be shown.
QImage ShownImage(const TForm1& form) {
  return ImageOfBitmap(*form.Picture.PeekBitmap());
}

// Returns the texts of the recent files menu as the user would see them, with separators left out.
QStringList RecentMenuEntries(const TForm1& form) {
  // The menu is filled as it opens.
  QMetaObject::invokeMethod(form.RecentFiles1, "aboutToShow");
  QStringList entries;
  for (const QAction* action : form.RecentFiles1->actions()) {
    if (!action->isSeparator())
      entries << action->text();
  }
  return entries;
}

}  // namespace

class EditTest : public TFormTestBase {
  Q_OBJECT

  void NewWindow() {
    // The driver goes first because it holds a reference to the form. The new form then starts
    // from whatever the previous window remembered.
    driver.reset();
    form = std::make_unique<TForm1>();
    driver = std::make_unique<TWindowDriver>(*form);
  }

 private slots:
  // Copy must put the shown picture on the clipboard as an image equal to the file's.
  void copyAndPasteGoThroughTheClipboard() {
    WriteTestBitmap(File("photo.bmp"), 7, 5);
    driver->Open(File("photo.bmp"));
    form->Copy1->trigger();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied != nullptr && copied->hasImage());
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
             ImageOfBitmapFile(File("photo.bmp")));

    // A picture from elsewhere becomes a new picture of no file; Save writes it.
    QImage pasted(3, 2, QImage::Format_ARGB32);
    // One pixel that differs, at (2, 1), makes any flip or transpose in paste or save show up.
    pasted.fill(QColor(10, 20, 30));
    pasted.setPixelColor(2, 1, QColor(200, 100, 50));
    QGuiApplication::clipboard()->setImage(pasted);
    form->Paste1->trigger();
    QVERIFY(driver->errors->empty());
    // A pasted picture has no path and no QAV record, and becomes a 24-bit bitmap sized to the
    // image.
    QVERIFY(form->CurrentPath().empty());
    QVERIFY(!form->CurrentQAV);
    QCOMPARE(form->CurrentBitmap->GetPixelFormat(), pf24bit);
    QCOMPARE(ShownImage(*form), pasted.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(form->Image1->size(), QSize(3, 2));
    driver->Save(File("pasted.bmp"));
    QCOMPARE(ImageOfBitmapFile(File("pasted.bmp")), pasted.convertToFormat(QImage::Format_RGB32));

    // Text is no picture: the picture stays and the user is told.
    QGuiApplication::clipboard()->setText(QStringLiteral("not a picture"));
    // The text replaces the image on the clipboard, so Paste finds no picture.
    form->Paste1->trigger();
    QCOMPARE(driver->errors->size(), size_t(1));
    QCOMPARE(driver->errors->front().message,
             QStringLiteral("There is no picture on the clipboard"));
    // The picture pasted before is still shown at 3×2.
    QCOMPARE(form->Image1->size(), QSize(3, 2));
  }

  // Each row gives an index into the command array below and the QTransform that produces the same
  // result from the original image.
  void turnsAndMirrorsChangeTheShownPictureThatSaveWrites_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QTransform>("transform");
    QTest::newRow("rotate right") << 0 << QTransform().rotate(90);
    QTest::newRow("rotate left") << 1 << QTransform().rotate(-90);
    QTest::newRow("flip horizontally") << 2 << QTransform().scale(-1, 1);
    QTest::newRow("flip vertically") << 3 << QTransform().scale(1, -1);
  }
  void turnsAndMirrorsChangeTheShownPictureThatSaveWrites() {
    QFETCH(int, command);
    QFETCH(QTransform, transform);
    QAction* const commands[] = {form->RotateRight1, form->RotateLeft1, form->FlipHorizontally1,
                                 form->FlipVertically1};
    WriteTestBitmap(File("photo.bmp"), 7, 4);
    driver->Open(File("photo.bmp"));
    const QImage original = ShownImage(*form);
    // With y pointing down, rotate(90) turns clockwise on screen. The 7×4 size is not square, so a
    // missed swap of width and height fails the size check on Image1.
    const QImage expected = original.transformed(transform);
    commands[command]->trigger();
    QCOMPARE(ShownImage(*form), expected);
    QCOMPARE(form->Image1->size(), expected.size());
    driver->Save(File("turned.bmp"));
    QVERIFY(driver->errors->empty());
    QCOMPARE(ImageOfBitmapFile(File("turned.bmp")), expected);
  }

  // Reiterate after a turn decodes the file's picture again and shows it: the turn is undone
  // rather than the re-decode lost.
  void aReiterateAfterATurnShowsTheDecodedPicture() {
    WriteBytes(File("fractal.qav"), FractalQAVFile(8));
    driver->Open(File("fractal.qav"));
    const QImage loaded = ShownImage(*form);
    // The turn and the mirror together make sure the shown picture differs from the decoded one
    // before Reiterate runs.
    form->RotateRight1->trigger();
    form->FlipHorizontally1->trigger();
    QVERIFY(ShownImage(*form) != loaded);
    const bool shown = WithModalDialog(
        [&] { form->Reiterate1Click(); },
        [](QWidget* dialog) {
          QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button1")),
                            Qt::LeftButton);
        });
    QVERIFY(shown);
    QVERIFY(driver->errors->empty());
    QCOMPARE(ShownImage(*form), loaded);
  }

  // HOME and XDG_DATA_HOME point into a temporary folder, so the trash is $XDG_DATA_HOME/Trash
  // with its files and info subfolders. The scope guard restores HOME and unsets XDG_DATA_HOME
  // even when a check returns early.
  void moveToTrashPutsTheFileInTheTrashAndShowsTheNext() {
    // A trash of the test's own, on the file system of the pictures, so that nothing lands in
    // the user's trash.
    const QString testHome = QFileInfo(qEnvironmentVariable("XDG_CONFIG_HOME")).path();
    QVERIFY(QDir().mkpath(testHome));
    QTemporaryDir home(testHome + "/home-XXXXXX");
    QVERIFY(home.isValid());
    const QByteArray userHome = qgetenv("HOME");
    const auto restoreHome = qScopeGuard([&userHome] {
      qputenv("HOME", userHome);
      qunsetenv("XDG_DATA_HOME");
    });
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    QDir(home.path()).mkpath(QStringLiteral("pictures"));
    const QString pictures = home.path() + "/pictures/";
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
      WriteTestBitmap(pictures + name, 4, 4);
    // With a, b and c in the folder, trashing b moves on to the next file, c. Trashing c, the
    // last, falls back to a. Trashing a, the only file left, leaves nothing shown and no bitmap.
    driver->Open(pictures + "b.bmp");
    form->MoveToTrash1->trigger();
    QVERIFY(driver->errors->empty());
    QVERIFY(!QFile::exists(pictures + "b.bmp"));
    QVERIFY(QFile::exists(home.path() + "/data/Trash/files/b.bmp"));
    QVERIFY(QFile::exists(home.path() + "/data/Trash/info/b.bmp.trashinfo"));
    QCOMPARE(QString::fromStdString(form->CurrentPath()), pictures + "c.bmp");
    // The last file gives way to the one before it, the only one to nothing.
    form->MoveToTrash1->trigger();
    QCOMPARE(QString::fromStdString(form->CurrentPath()), pictures + "a.bmp");
    form->MoveToTrash1->trigger();
    QVERIFY(form->CurrentPath().empty());
    QVERIFY(form->CurrentBitmap == nullptr);
    QCOMPARE(QDir(pictures).entryList(QDir::Files), QStringList());
  }

  // A fresh window offers only "&Clear List".
  void recentFilesAreOfferedInTheGoMenuAndRemembered() {
    QCOMPARE(RecentMenuEntries(*form), QStringList({"&Clear List"}));
    WriteTestBitmap(File("a.bmp"), 4, 4);
    WriteTestBitmap(File("b & c.bmp"), 5, 5);
    driver->Open(File("a.bmp"));
    driver->Open(File("b & c.bmp"));
    // The missing file fails to open and so is not added to the list.
    driver->Open(File("missing.bmp"));  // not shown: not offered
    // The list survives a new window, so it is stored between runs.
    NewWindow();
    const QStringList entries = RecentMenuEntries(*form);
    // Most recent first, with &1, &2 as accelerators. The '&' in the path is doubled so the menu
    // shows it instead of taking it as an accelerator.
    QCOMPARE(entries,
             QStringList({"&1 " + File("b && c.bmp"), "&2 " + File("a.bmp"), "&Clear List"}));
    // Entry 1 is a.bmp. Opening it from the menu moves it to the top.
    form->RecentFiles1->actions().at(1)->trigger();
    QCOMPARE(QString::fromStdString(form->CurrentPath()), File("a.bmp"));
    QCOMPARE(RecentMenuEntries(*form).first(), "&1 " + File("a.bmp"));
    // The last action is Clear List, which empties the list.
    form->RecentFiles1->actions().last()->trigger();
    QCOMPARE(RecentMenuEntries(*form), QStringList({"&Clear List"}));
  }

  void theWindowRemembersItsPlaceAndStatusBar() {
    // A first start: the designed window, no status bar, nothing written.
    QVERIFY(form->findChild<QStatusBar*>() == nullptr);
    QVERIFY(!QFile::exists(File("settings/qavshow/qavshow.conf")));
    // The window is shown and exposed before its size is read, so the designed size is the one
    // really on screen.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QSize designed = form->size();
    form->StatusBar1->trigger();
    form->resize(designed + QSize(100, 50));
    // The status bar is turned on and the size grown by 100×50 before the close. The new window
    // must come back with both.
    form->close();
    NewWindow();
    QVERIFY(form->StatusBar1->isChecked());
    QVERIFY(form->findChild<QStatusBar*>() != nullptr);
    QCOMPARE(form->size(), designed + QSize(100, 50));
    // A setting that was never changed reads as off.
    QVERIFY(!ViewerSettings::FitLargePictures());
  }
};

QTEST_MAIN(EditTest)
#include "edit_test.moc"
