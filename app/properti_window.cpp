/*
 * Builds the Properties dialog: a read-only, unwrapped, fixed-pitch text box that fills the
 * window, placed and sized in fixed numbers. It fills the text box from PropertiesReportLines on
 * the viewer state it refers to, once, when the program shows it.
 */
#include "app/properti_window.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/viewer/properties_report.h"

namespace {
constexpr int kLeft = 192;
constexpr int kTop = 108;
constexpr int kClientWidth = 427;
constexpr int kClientHeight = 273;
}  // namespace

TPropertiWindow::TPropertiWindow(QWidget* owner, const TViewerState& state)
    : QDialog(owner), state_(state) {
  setObjectName(QStringLiteral("PropertiWindow"));
  setWindowTitle(QStringLiteral("Properties"));
  setModal(true);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("Courier New"));
  // If Courier New is not installed, the hint and the fixed pitch let Qt pick another monospaced
  // font.
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(11);
  Memo1->setFont(font);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo1);
  move(kLeft, kTop);
  resize(kClientWidth, kClientHeight);
}

void TPropertiWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows come from the window system, such as a restore from minimised; filling only
  // on the program's show keeps the lines from being appended twice.
  if (!event->spontaneous())
    FormShow();
}

void TPropertiWindow::FormShow() {
  // The lines are appended after whatever the box holds; each new window starts with an empty box.
  for (const std::string& line : PropertiesReportLines(state_)) {
    Memo1->appendPlainText(QString::fromStdString(line));
  }
  Memo1->setFocus();
}
