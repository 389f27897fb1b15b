/*
 * Shows a failure in a modal critical message box titled with the application's name. Commands are
 * run so that a thrown Exception, allocation failure or other standard exception reaches the error
 * sink as a heading and detail instead of escaping. An Exception gives both, bad_alloc gives the
 * out-of-memory refusal's wording, and others give their text alone.
 */
#include "app/command_edge.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <new>

#include "app/viewer/graphic_errors.h"

void ShowErrorBox(QWidget* parent, const QString& message, const QString& detail) {
  QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message,
                  QMessageBox::Ok, parent);
  if (!detail.isEmpty())
    box.setInformativeText(detail);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.exec();
}

void RunCommand(QWidget* parent, const TErrorSink& sink, const std::function<void()>& command) {
  try {
    command();
  } catch (const Exception& error) {
    sink(parent, QString::fromStdString(error.what()), QString::fromStdString(error.Detail()));
  } catch (const std::bad_alloc&) {
    const TRefusal refusal = OutOfMemoryRefusal();
    sink(parent, QString::fromStdString(refusal.heading), QString::fromStdString(refusal.detail));
  } catch (const std::exception& error) {
    sink(parent, QString::fromLocal8Bit(error.what()), QString());
  }
}
