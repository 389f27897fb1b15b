#pragma once
// What qavshow remembers between runs, through QSettings in its settings file under the user's
// configuration folder ($XDG_CONFIG_HOME/qavshow/qavshow.conf): the main window's size and
// place, whether the status bar shows, whether large pictures are fitted when opened, what
// shows under transparent pixels, and the files opened last. A value is written only when the
// user changes it (the window's place when the window closes), and a value never written reads
// as the window was designed: a first start with no settings file looks exactly as it always
// has.

#include <QByteArray>
#include <QColor>
#include <QStringList>

namespace ViewerSettings {

QByteArray WindowGeometry();
void SetWindowGeometry(const QByteArray& geometry);

bool StatusBarShown();
void SetStatusBarShown(bool shown);

bool FitLargePictures();
void SetFitLargePictures(bool fit);

// The checkerboard under transparent pixels (the first choice), or else a plain colour.
bool CheckerboardBackdrop();
QColor BackdropColour();
void SetBackdrop(bool checkerboard, const QColor& colour);

// Full paths, the last opened first.
QStringList RecentFiles();
void SetRecentFiles(const QStringList& paths);

}  // namespace ViewerSettings
