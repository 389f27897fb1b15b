#include "app/picture_image.h"

#include <QBuffer>
#include <QImageReader>

#include "base/limits.h"
#include "qtimage/bitmap_qimage.h"

QImage PictureAsImage(const TBitmap& bitmap) {
  QRect covered;
  // copy() detaches the image from the bitmap's rows where it wraps them.
  return BitmapAreaImage(bitmap, QRect(0, 0, bitmap.GetWidth(), bitmap.GetHeight()), &covered)
      .copy();
}

bool PictureFromImage(const QImage& image, TBitmap& target) {
  if (image.isNull() || !WithinImageLimits(image.width(), image.height()))
    return false;
  // Words of one layout to read from; images already in it are read as they are.
  const QImage words =
      image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
          ? image
          : image.convertToFormat(QImage::Format_RGB32);
  if (words.isNull())
    return false;
  TBitmap picture;
  if (!picture.SetPixelFormat(pf24bit).IsOk() || !picture.SetHeight(words.height()).IsOk() ||
      !picture.SetWidth(words.width()).IsOk())
    return false;
  for (int y = 0; y < words.height(); ++y) {
    const auto* colours = reinterpret_cast<const QRgb*>(words.constScanLine(y));
    uint8_t* bgr = picture.RowData(y);
    for (int x = 0; x < words.width(); ++x, bgr += 3) {
      bgr[0] = static_cast<uint8_t>(qBlue(colours[x]));
      bgr[1] = static_cast<uint8_t>(qGreen(colours[x]));
      bgr[2] = static_cast<uint8_t>(qRed(colours[x]));
    }
  }
  target.ShareStorageOf(picture);
  return true;
}

bool ReadPictureWithQt(std::span<const uint8_t> bytes, TBitmap& target, std::string* reason) {
  // The bytes stay where they are; the buffer only reads them.
  const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<qsizetype>(bytes.size()));
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  // In megabytes: a 32-bit picture at the viewer's pixel limit.
  reader.setAllocationLimit(static_cast<int>(kMaxImagePixels * 4 >> 20));
  const QSize size = reader.size();
  if (size.isValid() && !WithinImageLimits(size.width(), size.height())) {
    *reason = QavSentence(CheckBitmapSize(size.width(), size.height()));
    return false;
  }
  const QImage image = reader.read();
  if (image.isNull()) {
    // An unknown format is left for the caller to name; any other failure is Qt's to tell.
    if (reader.error() != QImageReader::UnsupportedFormatError)
      *reason = reader.errorString().toLower().toStdString();
    return false;
  }
  return PictureFromImage(image, target);
}

bool QtKnowsPicture(const std::string& path) {
  QImageReader reader(QString::fromLocal8Bit(path));
  reader.setDecideFormatFromContent(true);
  return reader.canRead();
}
