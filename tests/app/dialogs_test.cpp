// File > Properties and Effects > Reiterate through the main window's handlers, with their
// modal windows worked as a user would.

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/cspin_edit.h"
#include "app/file_dialogs.h"
#include "app/form2.h"
#include "app/properti_window.h"
#include "app/viewer/properties_report.h"
#include "codec/fractal/fractal_decoder.h"
#include "tests/app/form_test_base.h"
#include "tests/app/modal_driver.h"
#include "tests/app/test_files.h"

namespace {

// Copies the shown bitmap's raw rows into a byte array so that two states of the picture can be
// compared byte for byte. The length is BytesPerRow times height, so any row padding is compared
// as well. When nothing is shown, or the bitmap is empty, the result is an empty array, and
// `isEmpty()` can then tell that case apart.
QByteArray PictureRows(const TForm1& form) {
  const TBitmap* shown = form.Picture.PeekBitmap();
  if (shown == nullptr || shown->Empty())
    return {};
  return QByteArray(reinterpret_cast<const char*>(shown->Bits()),
                    static_cast<qsizetype>(shown->BytesPerRow()) * shown->GetHeight());
}

// Points at the three bytes of pixel (x, y). It takes for granted that a bitmap is shown and that
// its rows hold three bytes per pixel, as 24-bit rows do. The caller keeps x and y inside the
// picture.
const uint8_t* PixelAt(const TForm1& form, int x, int y) {
  return form.Picture.PeekBitmap()->RowData(y) + 3 * x;
}

}  // namespace

class DialogsTest : public TFormTestBase {
  Q_OBJECT

 private slots:
  // Each row gives a file name, the bytes to write and the six memo lines Properties must show. An
  // empty content means a 640×480 test bitmap is written instead. Every kind, even a refused QAV,
  // still gets six lines; the refused one reports 0 by 0 and "Unknown".
  void propertiesShowsSixLines_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("lines");
    const QString rule(30, '-');
    const QString bitmapStorage = QStringLiteral("Memory storage: Windows Bitmap");
    // The trailing spaces belong to the expected text, because each memo line is compared whole.
    const QString qavStorage = QStringLiteral("Memory storage: QAV class 1   ");
    // Builds the expected memo: a rule of 30 dashes, the storage line, the rule again, then width,
    // height and format, each padded to the same colon column.
    auto lines = [&](const QString& storage, int width, int height, const char* format) {
      return QStringList{rule,
                         storage,
                         rule,
                         QStringLiteral("X size (pixels):  %1").arg(width),
                         QStringLiteral("Y size         :  %1").arg(height),
                         QStringLiteral("Format         :  ") + QString::fromLatin1(format)};
    };
    QTest::newRow("bitmap") << "photo.bmp" << QByteArray()
                            << lines(bitmapStorage, 640, 480, "24 bit, RGB TrueColor");
    QTest::newRow("gif") << "photo.gif" << TinyGifFile(Qt::blue)
                         << lines(bitmapStorage, 1, 1, "8 bit, palette, 256 color");
    QTest::newRow("qav run-length")
        << "a.qav" << TinyQAVFile() << lines(qavStorage, 2, 1, "8 bit, palette, 256 color");
    QTest::newRow("qav huffman") << "b.qav" << TinyHuffmanQAVFile()
                                 << lines(qavStorage, 2, 2, "8 bit, palette, 256 color");
    QTest::newRow("qav fractal") << "c.qav" << FractalQAVFile(0)
                                 << lines(qavStorage, 16, 16, "24 bit, RGB TrueColor");
    QTest::newRow("refused qav") << "d.qav" << BadMagicQAVFile()
                                 << lines(qavStorage, 0, 0, "Unknown");
  }
  void propertiesShowsSixLines() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, lines);
    // An empty content can't be a usable file here, so it stands for "write the test bitmap".
    if (content.isEmpty()) {
      WriteTestBitmap(File(name), 640, 480);
    } else {
      WriteBytes(File(name), content);
    }
    driver->Open(File(name));
    // Twice in a row: a fresh window each time, six lines each time.
    for (int use = 0; use < 2; ++use) {
      QString shown;
      // WithModalDialog runs the first lambda and hands the modal window that comes up to the
      // second; its result, checked below, says whether one came up at all.
      const bool appeared =
          WithModalDialog([&] { form->Properties1Click(); },
                          [&](QWidget* dialog) {
                            auto* window = qobject_cast<TPropertiWindow*>(dialog);
                            QVERIFY(window != nullptr);
                            QCOMPARE(window->windowTitle(), QStringLiteral("Properties"));
                            QVERIFY(window->Memo1->isReadOnly());
                            shown = window->Memo1->toPlainText();
                            // Escape closes the window, so Properties1Click returns and the next
                            // round has to build a new window.
                            QTest::keyClick(window, Qt::Key_Escape);
                          });
      QVERIFY(appeared);
      // Splitting on '\n' must give exactly the six expected lines, so a trailing newline would
      // add a seventh, empty entry and fail.
      QCOMPARE(shown.split('\n'), lines);
    }
  }

  // With nothing open, and again with a plain bitmap open, Reiterate must bring up no dialog. The
  // closing lambda only matters if one wrongly appears.
  void reiterateNeedsACurrentQAVRecord() {
    QVERIFY(!WithModalDialog([&] { form->Reiterate1Click(); }, [](QWidget* d) { d->close(); }));
    WriteTestBitmap(File("photo.bmp"), 8, 8);
    driver->Open(File("photo.bmp"));
    QVERIFY(!WithModalDialog([&] { form->Reiterate1Click(); }, [](QWidget* d) { d->close(); }));
  }

  // A run-length QAV has no passes to redo, so eight passes must leave every byte of the rows as
  // it was.
  void reiterateOnARunLengthImageChangesNothing() {
    WriteBytes(File("a.qav"), TinyQAVFile());
    driver->Open(File("a.qav"));
    const QByteArray before = PictureRows(*form);
    QVERIFY(Reiterated(8));
    QCOMPARE(PictureRows(*form), before);
  }

  // For files stored with counts 0 and 8, accepting whatever count the dialog offers must
  // reproduce the picture exactly as loaded.
  void reiterateWithTheOfferedCountGivesTheLoadedPicture() {
    for (int stored : {0, 8}) {
      WriteBytes(File("f.qav"), FractalQAVFile(stored));
      driver->Open(File("f.qav"));
      const QByteArray loaded = PictureRows(*form);
      QVERIFY(!loaded.isEmpty());
      QVERIFY(Reiterated(std::nullopt));
      QCOMPARE(PictureRows(*form), loaded);
    }
  }

  // A single pass from the starting picture leaves each 4×4 block flat at 95 plus its stored
  // offsets, clamped to 0..255. The bytes come in blue, green, red order.
  void onePassGivesFlatBlocksOfTheirOffsets() {
    WriteBytes(File("f.qav"), FractalQAVFile(8));
    driver->Open(File("f.qav"));
    QVERIFY(Reiterated(1));
    // Decoded row 0 is the bottom row; block k covers decoded rows 4 (k / 4) onwards.
    for (int k = 0; k < 16; ++k) {
      int red = 0, green = 0, blue = 0;
      FractalQAVOffsets(k, &red, &green, &blue);
      // The test samples column 1 and decoded row 2 inside block k, away from the block's edges.
      // Because decoded row 0 is the bottom row, the shown row is 15 minus the decoded row. For k
      // = 5: x = 4·1+1 = 5, decoded row = 4·1+2 = 6, y = 15−6 = 9.
      const int x = 4 * (k % 4) + 1;
      const int y = 15 - (4 * (k / 4) + 2);
      const uint8_t* pixel = PixelAt(*form, x, y);
      QCOMPARE(int(pixel[0]), std::clamp(95 + blue, 0, 255));
      QCOMPARE(int(pixel[1]), std::clamp(95 + green, 0, 255));
      QCOMPARE(int(pixel[2]), std::clamp(95 + red, 0, 255));
    }
  }

  // The typed text and the count it must act like. 50 is above the maximum of 32, 0 is below the
  // minimum of 1, and text that is no number falls back to 1.
  void countsFollowTheSpinBoxRules_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count");
    QTest::newRow("50 is 32") << "50" << 32;
    QTest::newRow("0 is 1") << "0" << 1;
    QTest::newRow("text is 1") << "many" << 1;
  }
  void countsFollowTheSpinBoxRules() {
    QFETCH(QString, typed);
    QFETCH(int, count);
    WriteBytes(File("f.qav"), FractalQAVFile(1));
    driver->Open(File("f.qav"));
    // The reference picture comes from setting the count directly. A redecode with 3 then changes
    // the shown state, so the typed count has to produce the reference by itself.
    QVERIFY(Reiterated(count));
    const QByteArray expected = PictureRows(*form);
    QVERIFY(Reiterated(3));
    QVERIFY(WithModalDialog(
        [&] { form->Reiterate1Click(); },
        [&](QWidget* dialog) {
          auto* spin = dialog->findChild<TCSpinEdit*>(QStringLiteral("CSpinEdit1"));
          // Focus plus select-all makes the typed text replace the offered value rather than add
          // to it.
          spin->setFocus();
          spin->selectAll();
          QTest::keyClicks(spin, typed);
          QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button1")),
                            Qt::LeftButton);
        }));
    QCOMPARE(PictureRows(*form), expected);
  }

  // Setting the first domain index to 0xFFFF makes the redecode fail. That must give exactly one
  // error, with this message and a non-empty detail, and the picture loaded before must stay.
  void aFailedRedecodeShowsItsReasonAndKeepsThePicture() {
    WriteBytes(File("f.qav"), FractalQAVFile(8));
    driver->Open(File("f.qav"));
    const QByteArray loaded = PictureRows(*form);
    form->CurrentQAV->domainIndices[0] = 0xFFFF;  // names no domain block
    QVERIFY(Reiterated(4));
    QCOMPARE(driver->errors->size(), size_t{1});
    QCOMPARE(driver->errors->front().message, QStringLiteral("Cannot decode the picture again"));
    QVERIFY(!driver->errors->front().detail.isEmpty());
    QCOMPARE(PictureRows(*form), loaded);
  }

  // Five passes must give the same rows straight after opening and after a run of three. So each
  // redecode starts from the file's record, not from the picture shown before it.
  void redecodesDoNotDependOnEarlierOnes() {
    WriteBytes(File("f.qav"), FractalQAVFile(1));
    driver->Open(File("f.qav"));
    QVERIFY(Reiterated(5));
    const QByteArray fiveAlone = PictureRows(*form);
    QVERIFY(Reiterated(3));
    QVERIFY(PictureRows(*form) != fiveAlone);
    QVERIFY(Reiterated(5));
    QCOMPARE(PictureRows(*form), fiveAlone);
  }

  // Cancel (Button2), Escape and closing the window must each bring the dialog up and leave the
  // picture byte-identical to the loaded one.
  void cancelAndEscChangeNothing() {
    WriteBytes(File("f.qav"), FractalQAVFile(2));
    driver->Open(File("f.qav"));
    const QByteArray loaded = PictureRows(*form);
    QVERIFY(WithModalDialog([&] { form->Reiterate1Click(); },
                            [](QWidget* dialog) {
                              QTest::mouseClick(
                                  dialog->findChild<QPushButton*>(QStringLiteral("Button2")),
                                  Qt::LeftButton);
                            }));
    QVERIFY(WithModalDialog([&] { form->Reiterate1Click(); },
                            [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }));
    QVERIFY(WithModalDialog([&] { form->Reiterate1Click(); },
                            [](QWidget* dialog) { dialog->close(); }));
    QCOMPARE(PictureRows(*form), loaded);
  }

  // A redecode changes neither the Properties report nor the file's record. Save must then write
  // the redecoded rows as a 24-bit bitmap whose rows read back byte for byte.
  void saveAfterARedecodeWritesTheRedecodedPicture() {
    WriteBytes(File("f.qav"), FractalQAVFile(8));
    driver->Open(File("f.qav"));
    const std::vector<std::string> reportBefore = PropertiesReportLines(*form);
    QVERIFY(Reiterated(1));
    QVERIFY(PropertiesReportLines(*form) == reportBefore);
    driver->Save(File("out.bmp"));
    QVERIFY(driver->errors->empty());
    TBitmap saved;
    QVERIFY(saved.LoadFromBitmapFile(File("out.bmp").toStdString()).IsOk());
    QCOMPARE(saved.GetPixelFormat(), pf24bit);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(saved.Bits()),
                        static_cast<qsizetype>(saved.BytesPerRow()) * saved.GetHeight()),
             PictureRows(*form));
  }

  // OK has to be the default button, so that Enter accepts. Tab from OK must reach Button2.
  void dialogLooksAsDesigned() {
    WriteBytes(File("f.qav"), FractalQAVFile(8));
    driver->Open(File("f.qav"));
    QVERIFY(WithModalDialog([&] { form->Reiterate1Click(); },
                            [](QWidget* dialog) {
                              QCOMPARE(dialog->windowTitle(), QStringLiteral("Reiterate..."));
                              auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("Button1"));
                              auto* spin =
                                  dialog->findChild<TCSpinEdit*>(QStringLiteral("CSpinEdit1"));
                              QCOMPARE(ok->text(), QStringLiteral("OK"));
                              QVERIFY(ok->isDefault());
                              // The file was written by FractalQAVFile(8), and the spin box offers
                              // that 8. Its range is 1 to 32, the same limits the typed-count test
                              // relies on.
                              QCOMPARE(spin->value(), 8);
                              QCOMPARE(spin->minimum(), 1);
                              QCOMPARE(spin->maximum(), 32);
                              QCOMPARE(ok->nextInFocusChain(),
                                       dialog->findChild<QPushButton*>(QStringLiteral("Button2")));
                              dialog->close();
                            }));
  }

  // Qt's own Save dialog: a name without extension gets the chosen filter's, and an existing
  // file is replaced only after the user agrees, while the dialog is still up.
  void theSaveDialogAddsTheExtensionAndAsksBeforeReplacing() {
    // The existing photo.bmp holds "kept". Its unchanged content at the end shows that the dialog
    // only returns a choice and writes nothing, even after Yes.
    QDir(folder->path()).mkpath(QStringLiteral("pictures"));
    WriteBytes(File("pictures/photo.bmp"), "kept");
    TQtFileDialogs dialogs;
    // Each use holds the typed name, the filter index, the answer to the replace question (none
    // when no question may come) and the path the dialog must return. For example, "copy" with
    // filter 2 gets the .png of that filter, while "copy.qav" keeps its own extension.
    const struct {
      const char* typed;
      int filter;
      std::optional<QMessageBox::StandardButton> answer;  // none: no question expected
      std::optional<QString> chosen;
    } uses[] = {
        {"copy", 2, std::nullopt, File("pictures/copy.png")},
        {"copy.qav", 0, std::nullopt, File("pictures/copy.qav")},
        {"photo", 0, QMessageBox::No, std::nullopt},
        {"photo", 0, QMessageBox::Yes, File("pictures/photo.bmp")},
    };
    for (const auto& use : uses) {
      std::optional<TSaveChoice> choice;
      bool asked = false;
      QVERIFY(WithModalDialog(
          [&] { choice = dialogs.ExecuteSaveDialog(form.get(), File("pictures")); },
          [&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->directory().absolutePath(), File("pictures"));
            // The filter is chosen before the name is typed. The name goes into "fileNameEdit",
            // the name-entry line edit of Qt's widget-based dialog.
            dialog->selectNameFilter(dialog->nameFilters().at(use.filter));
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(use.typed);
            // The answerer is armed before accept, because accept opens the replace question
            // modally and only returns once it is answered.
            if (use.answer)
              AnswerTheQuestion(*use.answer, &asked);
            // Calling the accept slot does what the dialog's Save button would, including the
            // check for an existing file.
            QMetaObject::invokeMethod(dialog, "accept");
            // No: the dialog stays up for another name; the user then cancels.
            if (dialog->isVisible())
              dialog->reject();
          }));
      // A question must come up exactly when an answer was planned, which is only for the name of
      // the existing file.
      QCOMPARE(asked, use.answer.has_value());
      QCOMPARE(choice.has_value(), use.chosen.has_value());
      if (choice) {
        QCOMPARE(choice->path, *use.chosen);
        // The returned format is compared with the filter index, so the order of the dialog's
        // filters has to match the order of TSaveFormat.
        QCOMPARE(int(choice->format), use.filter);
      }
    }
    QCOMPARE(ReadBytes(File("pictures/photo.bmp")), QByteArray("kept"));
  }

 private:
  // Answers the question box that comes up next with `button`.
  static void AnswerTheQuestion(QMessageBox::StandardButton button, bool* asked) {
    // Polls every 5 ms, because the question box runs in a nested event loop started by accept. A
    // timer is the only way to reach the box while that loop runs.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, button, asked] {
      // While the box isn't up yet, the active modal widget is the file dialog itself. So only a
      // visible QMessageBox counts.
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible())
        return;
      *asked = true;
      // The timer stops and is scheduled for deletion before the click, so it answers one box
      // only.
      poll->stop();
      poll->deleteLater();
      box->button(button)->click();
    });
    poll->start();
  }

  // Runs Effects > Reiterate and clicks OK, with the count typed (nothing: the offered one).
  bool Reiterated(std::optional<int> count) {
    // Sets the count straight into the spin box rather than typing it, so the typed-text rules are
    // not involved, then clicks OK (Button1). Returns whether the dialog came up.
    return WithModalDialog(
        [&] { form->Reiterate1Click(); },
        [&](QWidget* dialog) {
          auto* spin = dialog->findChild<TCSpinEdit*>(QStringLiteral("CSpinEdit1"));
          if (count)
            spin->setValue(*count);
          QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button1")),
                            Qt::LeftButton);
        });
  }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
