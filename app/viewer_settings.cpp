/*
 * Reads and writes the viewer's remembered settings. Each getter and setter opens a fresh
 * QSettings on the same per-user native store named qavshow, so no settings object is kept between
 * calls. A getter gives its default when its key was never written.
 */
#include "app/viewer_settings.h"

#include <QSettings>

namespace {

// Named by the program rather than by its title, which holds blanks.
QSettings Settings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("qavshow"),
                   QStringLiteral("qavshow"));
}

// A getter and its setter must use the same key.
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kStatusBarKey = QStringLiteral("view/statusBar");
const QString kFitLargeKey = QStringLiteral("view/fitLargePictures");
const QString kCheckerboardKey = QStringLiteral("view/checkerboardBackdrop");
const QString kBackdropColourKey = QStringLiteral("view/backdropColour");
const QString kRecentKey = QStringLiteral("go/recentFiles");

}  // namespace

namespace ViewerSettings {

QByteArray WindowGeometry() {
  return Settings().value(kGeometryKey).toByteArray();
}

void SetWindowGeometry(const QByteArray& geometry) {
  Settings().setValue(kGeometryKey, geometry);
}

bool StatusBarShown() {
  // The status bar stays hidden and large pictures stay unfitted unless set; the checkerboard,
  // below, shows unless set.
  return Settings().value(kStatusBarKey, false).toBool();
}

void SetStatusBarShown(bool shown) {
  Settings().setValue(kStatusBarKey, shown);
}

bool FitLargePictures() {
  return Settings().value(kFitLargeKey, false).toBool();
}

void SetFitLargePictures(bool fit) {
  Settings().setValue(kFitLargeKey, fit);
}

bool CheckerboardBackdrop() {
  return Settings().value(kCheckerboardKey, true).toBool();
}

QColor BackdropColour() {
  // The colour is stored as its name text from QColor::name, such as "#ffffff"; a missing or
  // unreadable value falls back to white.
  const QColor colour(Settings().value(kBackdropColourKey).toString());
  return colour.isValid() ? colour : QColor(Qt::white);
}

void SetBackdrop(bool checkerboard, const QColor& colour) {
  // Both backdrop values are written through one settings object.
  QSettings settings = Settings();
  settings.setValue(kCheckerboardKey, checkerboard);
  settings.setValue(kBackdropColourKey, colour.name());
}

QStringList RecentFiles() {
  // A list never written reads as empty.
  return Settings().value(kRecentKey).toStringList();
}

void SetRecentFiles(const QStringList& paths) {
  Settings().setValue(kRecentKey, paths);
}

}  // namespace ViewerSettings
