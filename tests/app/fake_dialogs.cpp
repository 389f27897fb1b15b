/*
 * Scripted file dialogs and an error recorder for the main window. A test queues an answer through
 * TWindowDriver, which calls the window's Open or Save handler; the handler's dialog call then
 * pops the front answer. Errors the window would show are appended to a shared vector the test
 * reads.
 */
#include "tests/app/fake_dialogs.h"

#include "app/form1.h"

namespace {
// Either an empty queue or a null QString means Cancel. An empty but non-null string would still
// be returned as a path.
std::optional<QString> NextAnswer(std::deque<QString>& answers) {
  if (answers.empty())
    return std::nullopt;
  const QString answer = answers.front();
  answers.pop_front();
  if (answer.isNull())
    return std::nullopt;
  return answer;
}
}  // namespace

std::optional<QString> TFakeFileDialogs::ExecuteOpenDialog(QWidget*, const QString& folder) {
  startFolder = folder;
  return NextAnswer(openAnswers);
}

std::optional<TSaveChoice> TFakeFileDialogs::ExecuteSaveDialog(QWidget*, const QString& folder) {
  startFolder = folder;
  const std::optional<QString> path = NextAnswer(saveAnswers);
  if (!path)
    return std::nullopt;
  return TSaveChoice{*path, saveFormat};
}

TWindowDriver::TWindowDriver(TForm1& window)
    : form(window), errors(std::make_shared<std::vector<ShownError>>()) {
  auto fake = std::make_unique<TFakeFileDialogs>();
  // The raw pointer is taken before the move. After SetFileDialogs the form owns the fake, so the
  // pointer stays usable while the form lives.
  dialogs = fake.get();
  form.SetFileDialogs(std::move(fake));
  // The sink captures the shared vector by value, so recorded errors stay reachable through either
  // owner.
  form.SetErrorSink([shown = errors](QWidget*, const QString& message, const QString& detail) {
    shown->push_back({message, detail});
  });
}

void TWindowDriver::Open(const QString& path) {
  dialogs->openAnswers.push_back(path);
  form.Open1Click();
}

void TWindowDriver::CancelOpen() {
  dialogs->openAnswers.push_back(QString());
  form.Open1Click();
}

void TWindowDriver::Save(const QString& path, TSaveFormat format) {
  dialogs->saveAnswers.push_back(path);
  dialogs->saveFormat = format;
  form.Save1Click();
}
