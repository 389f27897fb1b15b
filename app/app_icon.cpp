#include "app/app_icon.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <algorithm>

namespace {

// A framed picture of three coloured bands under a grey sky, in the 16 colours of the
// classic palette, so the icon looks the same at both sizes.
QImage DrawIcon(int side) {
  QImage icon(side, side, QImage::Format_Indexed8);
  icon.setColorTable({qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(192, 192, 192), qRgb(255, 255, 255),
                      qRgb(0, 0, 128), qRgb(0, 128, 0), qRgb(128, 0, 0), qRgb(255, 255, 0)});
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const bool frame = x == 0 || y == 0 || x == side - 1 || y == side - 1;
      int colour = 2;
      if (frame) {
        colour = 0;
      } else if (y < side / 3) {
        colour = (x - side * 3 / 4) * (x - side * 3 / 4) + (y - side / 6) * (y - side / 6) <
                         side * side / 64
                     ? 7
                     : 3;
      } else if (y < side / 2) {
        colour = 6;
      } else if (y < side * 3 / 4) {
        colour = 5;
      } else {
        colour = 4;
      }
      icon.setPixel(x, y, static_cast<uint>(colour));
    }
  }
  return icon;
}

constexpr int kLargestDrawnSide = 32;

// The sizes above the drawn ones from the icon installed under the desktop file name, looked up
// in the icon theme as the desktop looks up the menu entry's icon. Nothing when the program
// runs without a desktop file name or without its installed icon (from a build tree).
// Smallest first: the icon theme lists its sizes in no set order, and X11 takes the images of a
// window icon in order only as long as they fit into one request (a 256 pixel image does not).
void AddInstalledLargerSizes(QIcon* icon) {
  const QString name = QGuiApplication::desktopFileName();
  if (name.isEmpty())
    return;
  const QIcon installed = QIcon::fromTheme(name);
  QList<QSize> sizes = installed.availableSizes();
  std::sort(sizes.begin(), sizes.end(),
            [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
  for (const QSize& size : sizes) {
    if (size.width() > kLargestDrawnSide && size.height() > kLargestDrawnSide)
      icon->addPixmap(installed.pixmap(size));
  }
}

}  // namespace

QIcon MakeApplicationIcon() {
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(DrawIcon(kLargestDrawnSide)));
  icon.addPixmap(QPixmap::fromImage(DrawIcon(16)));
  AddInstalledLargerSizes(&icon);
  return icon;
}
