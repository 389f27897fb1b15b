// The main window driven through its real menu handlers, with the file dialogs and the error
// box answered by the test.

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include "app/image_view.h"
#include "tests/app/form_test_base.h"
#include "tests/app/test_files.h"
#include "tests/support/suite_checksums.h"

namespace {

// The pixels Image1 paints, read back from the widget.
QImage PaintedImage(TImage* image) {
  // grab() renders the widget as painted. Converting to RGB32 keeps pixel comparisons independent
  // of the grabbed format.
  return image->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Counts a missing bitmap and an empty one alike as nothing shown.
bool PictureIsEmpty(const TForm1& form) {
  const TBitmap* shown = form.Picture.PeekBitmap();
  return shown == nullptr || shown->Empty();
}

}  // namespace

class Form1Test : public TFormTestBase {
  Q_OBJECT

 private slots:
  void startsEmptyWithTheCaptionMenuAndSize() {
    QCOMPARE(form->windowTitle(), QStringLiteral("QAV simple view"));
    QCOMPARE(form->Open1->text(), QStringLiteral("&Open"));
    QCOMPARE(form->Save1->text(), QStringLiteral("&Save"));
    QCOMPARE(form->Properties1->text(), QStringLiteral("&Properties"));
    QCOMPARE(form->Exit1->text(), QStringLiteral("E&xit"));
    QCOMPARE(form->Reiterate1->text(), QStringLiteral("&Reiterate"));
    QStringList menus;
    for (const QAction* menu : form->menuBar()->actions())
      menus << menu->text();
    // The designed menus first; the newer ones only after them, each with a letter of its own.
    QCOMPARE(menus, QStringList({"&File", "&Effects", "E&dit", "&View", "&Go"}));
    // Takes the letter after each '&' in lower case, e.g. "E&dit" gives 'd'. The set is as large
    // as the menu list only if no two menus share a letter.
    QSet<QChar> letters;
    for (const QString& menu : menus)
      letters.insert(menu.at(menu.indexOf(QLatin1Char('&')) + 1).toLower());
    QCOMPARE(letters.size(), menus.size());
    QVERIFY(form->findChild<QStatusBar*>() == nullptr);
    // 209×169 is the designed size of Image1 before any picture is shown.
    QCOMPARE(form->Image1->size(), QSize(209, 169));
    QVERIFY(form->CurrentBitmap == nullptr);
    QVERIFY(!form->CurrentQAV);
  }

  // FileKind 3 marks a Windows bitmap. Checking the corners and one inner point catches a flipped,
  // mirrored or shifted picture.
  void opensABitmapAndShowsItOneToOne() {
    WriteTestBitmap(File("photo.bmp"), 300, 200);
    driver->Open(File("photo.bmp"));
    QVERIFY(driver->errors->empty());
    QCOMPARE(form->FileKind, 3);
    QVERIFY(form->CurrentBitmap == &form->Picture.GetBitmap());
    QCOMPARE(form->Image1->size(), QSize(300, 200));
    const QImage painted = PaintedImage(form->Image1);
    for (const QPoint p : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 199), QPoint(123, 77)}) {
      QCOMPARE(painted.pixelColor(p), TestBitmapColour(p.x(), p.y()));
    }
  }

  // The file's first bytes choose the loader, wherever the name points; PNG and the other
  // formats Qt reads become true-colour pictures.
  void contentChoosesTheLoader_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("kind");
    // Kinds are 1 for QAV, 2 for GIF, 3 for Windows bitmap and 4 for formats read through Qt.
    // Several rows give a name whose extension points to another loader than the content does.
    QTest::newRow("photo.qav") << "photo.qav" << TinyQAVFile() << 1;
    QTest::newRow("photo.Qav") << "photo.Qav" << TinyQAVFile() << 1;
    QTest::newRow("in a folder named old.bmp files")
        << "old.bmp files/photo.qav" << TinyQAVFile() << 1;
    QTest::newRow("no extension") << "scan" << TinyQAVFile() << 1;
    QTest::newRow("a.qav.gif") << "a.qav.gif" << TinyGifFile(Qt::red) << 2;
    QTest::newRow("a GIF image named .bmp") << "photo.bmp" << TinyGifFile(Qt::red) << 2;
    QTest::newRow("a bitmap named .gif") << "photo.gif" << TestBitmapBytes(4, 3) << 3;
    QTest::newRow("a.bmp.gif") << "a.bmp.gif" << TestBitmapBytes(4, 3) << 3;
    QTest::newRow("PNG") << "shot.png" << TestPngBytes(5, 2) << 4;
    QTest::newRow("PNG named .bmp") << "shot.bmp" << TestPngBytes(5, 2) << 4;
  }
  void contentChoosesTheLoader() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, kind);
    // Creates the folder part of names such as "old.bmp files/photo.qav" before writing.
    QDir(folder->path()).mkpath(QFileInfo(File(name)).path());
    WriteBytes(File(name), content);
    driver->Open(File(name));
    // On failure, prints the first error's detail.
    QVERIFY2(driver->errors->empty(),
             qPrintable(driver->errors->empty() ? QString() : driver->errors->front().detail));
    QCOMPARE(form->FileKind, kind);
    // Only a QAV file leaves a QAV record behind.
    QCOMPARE(bool(form->CurrentQAV), kind == 1);
    QVERIFY(form->CurrentBitmap != nullptr);
    QVERIFY(!form->CurrentBitmap->Empty());
    if (kind == 4) {
      // Shown, and reported by Properties, as the bitmap it became.
      QCOMPARE(form->CurrentBitmap->GetPixelFormat(), pf24bit);
      // A PNG must match Qt's own decode of the same bytes.
      QCOMPARE(ImageOfBitmap(*form->CurrentBitmap),
               QImage::fromData(content).convertToFormat(QImage::Format_RGB32));
    }
  }

  // Whatever cannot be shown is named with its reason; Cancel changes nothing.
  void aFileThatCannotBeShownSaysWhy_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("reason");
    QTest::newRow("text") << "notes.txt" << QByteArray("some notes") << "Cannot show file "
                          << "neither a QAV file, a Windows bitmap nor a GIF image";
    // The first 60 bytes of a PNG, so reading the picture fails partway.
    QTest::newRow("damaged PNG") << "cut.png" << TestPngBytes(40, 30).left(60)
                                 << "Cannot show file "
                                 << "The picture cannot be read: ";
    // An empty content means nothing is written, so the file is missing.
    QTest::newRow("missing") << "photo.png" << QByteArray() << "Cannot open file "
                             << "no such file";
  }
  void aFileThatCannotBeShownSaysWhy() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QString, reason);
    WriteTestBitmap(File("shown.bmp"), 6, 5);
    // The bitmap shown first, followed by a cancelled Open that must keep it at width 6, shows
    // that Cancel changes nothing. The failing open afterwards must clear that picture.
    driver->Open(File("shown.bmp"));
    driver->CancelOpen();
    QCOMPARE(form->CurrentBitmap->GetWidth(), 6);
    if (!content.isEmpty())
      WriteBytes(File(name), content);
    driver->Open(File(name));
    QCOMPARE(driver->errors->size(), size_t(1));
    // The message is the fixed text followed by the full path.
    QCOMPARE(driver->errors->front().message, message + File(name));
    QVERIFY2(driver->errors->front().detail.contains(reason),
             qPrintable(driver->errors->front().detail));
    QVERIFY(PictureIsEmpty(*form));
  }

  // A failed bitmap open leaves no bitmap at all, but the image control keeps the 6×5 of the
  // picture before.
  void missingBitmapShowsTheErrorAndAnEmptyPicture() {
    WriteTestBitmap(File("shown.bmp"), 6, 5);
    driver->Open(File("shown.bmp"));
    const QString missing = File("missing.bmp");
    driver->Open(missing);
    QCOMPARE(driver->errors->size(), size_t(1));
    QCOMPARE(driver->errors->front().message, "Cannot open file " + missing);
    QVERIFY(PictureIsEmpty(*form));
    QVERIFY(form->CurrentBitmap == nullptr);
    // An empty picture keeps the control's last size.
    QCOMPARE(form->Image1->size(), QSize(6, 5));
  }

  void refusedQAVFileShowsTheReasonAndAnEmptyPicture_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("wrong magic") << BadMagicQAVFile() << "not a QAV file";
    QByteArray newer = TinyQAVFile();
    // Byte 4 set to 0x32 must be refused with a reason that mentions "newer". The next row's byte
    // 5 must be named as storage method 3.
    newer[4] = '\x32';
    QTest::newRow("too new") << newer << "newer";
    QByteArray unknownMethod = TinyQAVFile();
    unknownMethod[5] = '\x03';
    QTest::newRow("unknown method") << unknownMethod << "storage method 3";
    // The first 40 bytes only, which must be reported as cut short.
    QTest::newRow("truncated") << TinyQAVFile().left(40) << "cut short";
  }
  void refusedQAVFileShowsTheReasonAndAnEmptyPicture() {
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    WriteTestBitmap(File("shown.bmp"), 6, 5);
    driver->Open(File("shown.bmp"));
    WriteBytes(File("bad.qav"), content);
    driver->Open(File("bad.qav"));
    QCOMPARE(driver->errors->size(), size_t(1));
    QCOMPARE(driver->errors->front().message, "Cannot show QAV file " + File("bad.qav"));
    QVERIFY2(driver->errors->front().detail.contains(reason),
             qPrintable(driver->errors->front().detail));
    QVERIFY(PictureIsEmpty(*form));
    // The picture is empty, yet a refused QAV still leaves CurrentQAV set.
    QVERIFY(form->CurrentQAV);
  }

  // The hand-over happens in a private folder: the working directory gets nothing.
  void gifFromAnotherFolderIsShownWithoutWritingTheWorkingDirectory() {
    QDir(folder->path()).mkpath(QStringLiteral("elsewhere"));
    const QByteArray gif = TinyGifFile(QColor(10, 200, 30));
    WriteBytes(File("elsewhere/small.gif"), gif);
    driver->Open(File("elsewhere/small.gif"));
    QVERIFY(driver->errors->empty());
    // "elsewhere" is a folder, so a file listing of the test folder stays empty unless something
    // was written there.
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList());
    QCOMPARE(PaintedImage(form->Image1).pixelColor(0, 0), QColor(10, 200, 30));
  }

  void secondOfTwoGifsIsShown() {
    WriteBytes(File("first.gif"), TinyGifFile(Qt::red));
    WriteBytes(File("second.gif"), TinyGifFile(Qt::blue));
    driver->Open(File("first.gif"));
    driver->Open(File("second.gif"));
    QVERIFY(driver->errors->empty());
    // The second GIF replaces the first, with nothing of the red one left.
    QCOMPARE(PaintedImage(form->Image1).pixelColor(0, 0), QColor(Qt::blue));
  }

  void failedConversionNeverShowsAStalePicture() {
    WriteBytes(File("good.gif"), TinyGifFile(Qt::red));
    driver->Open(File("good.gif"));
    WriteBytes(File("empty.gif"), QByteArray());
    // A zero-byte GIF fails conversion. The red picture shown before must be gone, not left on
    // screen.
    driver->Open(File("empty.gif"));
    QCOMPARE(driver->errors->size(), size_t(1));
    QCOMPARE(driver->errors->front().message, "Cannot convert GIF file " + File("empty.gif"));
    QVERIFY(PictureIsEmpty(*form));
    QVERIFY(form->CurrentBitmap == nullptr);
  }

  void missingConverterGivesTheErrorBox() {
    // GIF files go through a converter at ConverterPath, so a path that doesn't exist must end in
    // the same conversion error.
    form->ConverterPath = File("no-converter-here/picconv").toStdString();
    WriteBytes(File("a.gif"), TinyGifFile(Qt::red));
    driver->Open(File("a.gif"));
    QCOMPARE(driver->errors->size(), size_t(1));
    QCOMPARE(driver->errors->front().message, "Cannot convert GIF file " + File("a.gif"));
    QVERIFY(PictureIsEmpty(*form));
  }

  void secondOpenReleasesTheQAVRecord() {
    WriteBytes(File("photo.qav"), TinyQAVFile());
    driver->Open(File("photo.qav"));
    QVERIFY(form->CurrentQAV);
    WriteTestBitmap(File("next.bmp"), 2, 2);
    driver->Open(File("next.bmp"));
    // Opening a bitmap after a QAV drops the QAV record.
    QVERIFY(!form->CurrentQAV);
  }

  // The chosen filter's format, or the one the typed extension names; every file opens again
  // as the picture that was shown.
  void savesInTheChosenFormat_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("kind");  // what the saved file opens as
    // The filter index is cast to TSaveFormat. The last two rows show that a typed extension wins
    // over the chosen filter, and that case doesn't matter (".PNG").
    QTest::newRow("bitmap") << "out" << int(TSaveFormat::WindowsBitmap) << 3;
    QTest::newRow("QAV compressed") << "out" << int(TSaveFormat::QavCompressed) << 1;
    QTest::newRow("PNG") << "out" << int(TSaveFormat::Png) << 4;
    QTest::newRow(".qav typed, bitmap chosen") << "out.qav" << int(TSaveFormat::WindowsBitmap) << 1;
    QTest::newRow(".PNG typed, QAV chosen") << "out.PNG" << int(TSaveFormat::QavCompressed) << 4;
  }
  void savesInTheChosenFormat() {
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(int, kind);
    WriteTestBitmap(File("photo.bmp"), 7, 4);
    driver->Open(File("photo.bmp"));
    form->RotateRight1->trigger();  // what is shown is saved
    const QImage shown = ImageOfBitmap(*form->CurrentBitmap);
    driver->Save(File(name), static_cast<TSaveFormat>(filter));
    QVERIFY2(driver->errors->empty(),
             qPrintable(driver->errors->empty() ? QString() : driver->errors->front().detail));
    // Reopening must give the picture as it was shown, here the rotated 4×7 one.
    driver->Open(File(name));
    QCOMPARE(form->FileKind, kind);
    QCOMPARE(ImageOfBitmap(*form->CurrentBitmap), shown);
  }

  void aPhotographIsNotSavedAsQav() {
    WriteTestBitmap(File("photo.bmp"), 40, 30);  // 1200 colours
    driver->Open(File("photo.bmp"));
    // A 40×30 test bitmap has more colours than QAV's 256. So there is one error naming the file
    // and no file is created.
    driver->Save(File("photo.qav"), TSaveFormat::QavCompressed);
    QCOMPARE(driver->errors->size(), size_t(1));
    QCOMPARE(driver->errors->front().message, "Cannot save file " + File("photo.qav") + " as QAV");
    QVERIFY(driver->errors->front().detail.contains(QStringLiteral("more than 256 colours")));
    QVERIFY(!QFile::exists(File("photo.qav")));
  }

  void theDialogsStartInTheShownPicturesFolder() {
    // Before any picture is open, the dialogs are given no start folder.
    driver->CancelOpen();
    QCOMPARE(driver->dialogs->startFolder, QString());
    QDir(folder->path()).mkpath(QStringLiteral("pictures"));
    WriteTestBitmap(File("pictures/photo.bmp"), 4, 4);
    driver->Open(File("pictures/photo.bmp"));
    driver->CancelOpen();
    QCOMPARE(driver->dialogs->startFolder, File("pictures"));
    // A null answer cancels Save; the dialog still starts in the picture's folder.
    driver->dialogs->saveAnswers.push_back(QString());
    form->Save1Click();
    QCOMPARE(driver->dialogs->startFolder, File("pictures"));
  }

  // A zero-byte .bmp opens without error as an empty but present bitmap. The control keeps its
  // designed size, and Save writes a zero-byte file.
  void zeroByteBitmapOpensEmptyAndSavesZeroBytes() {
    WriteBytes(File("empty.bmp"), QByteArray());
    driver->Open(File("empty.bmp"));
    QVERIFY(driver->errors->empty());
    QVERIFY(form->CurrentBitmap != nullptr);
    QVERIFY(PictureIsEmpty(*form));
    QCOMPARE(form->Image1->size(), QSize(209, 169));
    driver->Save(File("saved.bmp"));
    QVERIFY(driver->errors->empty());
    QVERIFY(QFile::exists(File("saved.bmp")));
    QCOMPARE(QFileInfo(File("saved.bmp")).size(), 0);
  }

  void saveWithNothingShownSaysSo() {
    driver->Save(File("nothing.bmp"));
    QCOMPARE(driver->errors->size(), size_t(1));
    QCOMPARE(driver->errors->front().message, QStringLiteral("There is no picture to save"));
    QVERIFY(!QFile::exists(File("nothing.bmp")));
  }

  void cancelledSaveWritesNothing() {
    WriteTestBitmap(File("photo.bmp"), 3, 3);
    driver->Open(File("photo.bmp"));
    driver->dialogs->saveAnswers.push_back(QString());
    form->Save1Click();
    // Only photo.bmp is in the folder, so the cancelled Save wrote nothing.
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files).size(), 1);
  }

  // Good files of the public bitmap suite are painted exactly as their reference renderings.
  void paintsGoodSuiteFilesLikeTheirReferences() {
    for (const char* file :
         {"g/pal1.bmp", "g/pal4.bmp", "g/pal8.bmp", "g/pal8os2.bmp", "g/rgb16.bmp",
          "g/rgb16-565.bmp", "g/rgb24.bmp", "g/rgb32.bmp", "g/rgb32bf.bmp", "g/pal8topdown.bmp",
          "g/pal4rle.bmp", "g/pal8rle.bmp"}) {
      driver->Open(QString::fromStdString(BmpSuiteFolder() + "/" + file));
      QVERIFY2(driver->errors->empty(), file);
      // SuiteRenderings maps each file to its reference width, height and colour checksum.
      const SuiteRendering& reference = SuiteRenderings().at(file);
      const QImage painted = PaintedImage(form->Image1);
      QVERIFY2(painted.size() == QSize(reference.width, reference.height), file);
      // pixel() returns a QRgb, widened here to the uint32_t the checksum function reads.
      const auto colourAt = [&painted](int x, int y) { return uint32_t{painted.pixel(x, y)}; };
      QVERIFY2(ShownColoursCrc(reference, colourAt) == reference.crc, file);
    }
  }
};

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
