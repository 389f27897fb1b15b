#include "tests/app/form_test_base.h"

#include <QDir>
#include <QSettings>

void TFormTestBase::init() {
  folder = std::make_unique<QTemporaryDir>();
  QDir::setCurrent(folder->path());
  // Every test starts as a first start does: with no settings file.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, File("settings"));
  form = std::make_unique<TForm1>();
  driver = std::make_unique<TWindowDriver>(*form);
}

void TFormTestBase::cleanup() {
  driver.reset();
  form.reset();
  folder.reset();
}
