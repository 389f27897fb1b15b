#pragma once
// The two file dialogs of the main window behind a small interface, so that tests can answer
// them without a modal window.

#include <QString>
#include <optional>

#include "app/viewer/save_command.h"

class QWidget;

// What the Save dialog returns: the name, and the format of the filter chosen.
struct TSaveChoice {
  QString path;
  TSaveFormat format = TSaveFormat::WindowsBitmap;
};

class TFileDialogs {
 public:
  virtual ~TFileDialogs() = default;
  // The full path the user chose, or nothing when the dialog was cancelled. Both dialogs
  // start in `folder`.
  virtual std::optional<QString> ExecuteOpenDialog(QWidget* parent, const QString& folder) = 0;
  virtual std::optional<TSaveChoice> ExecuteSaveDialog(QWidget* parent, const QString& folder) = 0;
};

// Qt's own widget file dialogs (not the desktop's native ones), so that a person and a test
// can type any name, also one of a file that does not exist. The open dialog never changes the
// working directory; the save dialog makes the folder it saved in the working directory, gives
// a name typed without an extension the chosen filter's, and asks before it replaces a file.
class TQtFileDialogs : public TFileDialogs {
 public:
  std::optional<QString> ExecuteOpenDialog(QWidget* parent, const QString& folder) override;
  std::optional<TSaveChoice> ExecuteSaveDialog(QWidget* parent, const QString& folder) override;
};

// The filter lists of the two dialogs, in their order; the first is preselected.
QString OpenDialogFilters();
QString SaveDialogFilters();
