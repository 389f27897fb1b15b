/*
 * Reads one QAV file from a device. TakeBytes pulls the rest of the device into bytes_ once.
 * read() then checks the headers with qav_read_info, sends method 2 to the RGBA path and any other
 * method to the palette path, drops the bytes and scales to a requested size. Each path decodes
 * through the common plugin layer under a pixel bound taken from the host's allocation limit, then
 * allocates the QImage and copies the rows. Every failure goes through Refuse, which keeps the
 * sentence for option(Description) and logs it. The const option queries also take the bytes, and
 * read() reuses them.
 */
#include "plugins/qt/qav_image_handler.h"

#include <QFile>
#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QSize>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <cstring>
#include <span>

#include "plugins/common/qav_plugin_read.h"
#include "surface/pixel_colours.h"

namespace {

Q_LOGGING_CATEGORY(lcQavImage, "qavshow.imageformats.qav")

std::span<const uint8_t> ByteSpan(const QByteArray& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())};
}

QString Sentence(const std::string& words) {
  return QString::fromStdString(words);
}

// The rest of a device that does not know its size, read in pieces up to `limit` bytes and
// one more, so that a longer stream shows as too long without being held whole.
QByteArray ReadUpTo(QIODevice& device, qint64 limit) {
  // Pieces are 64 KiB. Each read asks for at most limit + 1 minus what is held, so the buffer
  // never passes limit + 1: with a limit of 100 and 90 held, the next read asks for 11.
  constexpr qint64 kPiece = 1 << 16;
  QByteArray bytes;
  while (bytes.size() <= limit) {
    const QByteArray piece = device.read(std::min(kPiece, limit + 1 - bytes.size()));
    if (piece.isEmpty())
      break;
    bytes.append(piece);
  }
  return bytes;
}

// The most pixels of `bitsPerPixel` that an image may have within the host's allocation
// limit, as QImageIOHandler::allocateImage measures it (whole megabytes, rounded down); 0
// where there is no limit (Qt 5 has none).
uint64_t PixelsWithinAllocationLimit(int bitsPerPixel) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
  const int limitMegabytes = QImageReader::allocationLimit();
  if (limitMegabytes > 0) {
    // A limit of N megabytes admits any size whose whole megabytes, rounded down, stay at N. That
    // makes the largest byte count one short of N + 1 MiB: N = 256 gives 257·2^20 − 1 bytes, and
    // at 32 bits a quarter of that in pixels.
    const uint64_t bytes = (static_cast<uint64_t>(limitMegabytes) + 1) * (1u << 20) - 1;
    return bytes * 8 / static_cast<uint64_t>(bitsPerPixel);
  }
#else
  (void)bitsPerPixel;
#endif
  return 0;
}

template <typename Picture>
QSize SizeOf(const Picture& picture) {
  return {static_cast<int>(picture.width), static_cast<int>(picture.height)};
}

QImage::Format FormatOfDepth(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1:
      return QImage::Format_Mono;
    case 8:
      return QImage::Format_Indexed8;
    default:
      // Every depth but 1 and 8 reports Format_RGB32, the format the true-colour path produces.
      return QImage::Format_RGB32;
  }
}

}  // namespace

bool QavImageHandler::CanRead(QIODevice* device) {
  if (device == nullptr)
    return false;
  return StartsQavFile(ByteSpan(device->peek(kQavSignatureBytes)));
}

bool QavImageHandler::canRead() const {
  // When chosen by name, only the three letters are checked, so a newer version is still taken and
  // then refused in the viewer's words. Otherwise the full check also requires a readable version.
  const bool ours =
      namedQav_ ? device() != nullptr && device()->peek(3) == "QAV" : CanRead(device());
  if (!ours)
    return false;
  setFormat("qav");
  return true;
}

void QavImageHandler::Refuse(const QString& sentence) const {
  refusal_ = sentence;
  const auto* file = qobject_cast<const QFile*>(device());
  const QString name = file != nullptr ? file->fileName() : QStringLiteral("(a stream)");
  qCWarning(lcQavImage, "Cannot show QAV file %s\n%s", qUtf8Printable(name),
            qUtf8Printable(sentence));
}

bool QavImageHandler::TakeBytes() const {
  // A repeated call gives the first outcome without reading the device again: true only while no
  // refusal has been given.
  if (bytesTaken_)
    return refusal_.isEmpty();
  bytesTaken_ = true;
  QIODevice* source = device();
  if (source == nullptr) {
    Refuse(Sentence(NothingToReadSentence()));
    return false;
  }
  const auto limit = static_cast<qint64>(MaxQavFileBytes());
  // A sequential device has no size, so its length counts as 0 here and ReadUpTo bounds it
  // instead.
  const qint64 length = source->isSequential() ? 0 : source->size() - source->pos();
  if (length > limit) {
    Refuse(Sentence(TooLongSentence(static_cast<uint64_t>(length))));
    return false;
  }
  bytes_ = source->isSequential() ? ReadUpTo(*source, limit) : source->readAll();
  // Having limit + 1 bytes means the stream is too long. Its real length is unknown, so 0 asks
  // TooLongSentence for its "more than" wording.
  if (bytes_.size() > limit) {
    bytes_.clear();
    Refuse(Sentence(TooLongSentence(0)));
    return false;
  }
  return true;
}

bool QavImageHandler::Refused(const std::string& refusal) const {
  if (refusal.empty())
    return false;
  Refuse(Sentence(refusal));
  return true;
}

bool QavImageHandler::Allocate(QSize size, QImage::Format format, QImage* image) const {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
  const bool allocated = QImageIOHandler::allocateImage(size, format, image);
#else
  *image = QImage(size, format);
  const bool allocated = !image->isNull();
#endif
  if (!allocated)
    Refuse(QStringLiteral("There is not enough memory to show the picture."));
  return allocated;
}

bool QavImageHandler::ReadPalettePicture(QImage* image) const {
  QavGuestRequest request;
  // Eight bits per pixel bounds both palette formats. No scaled size is passed: palette pictures
  // are decoded whole and scaled afterwards in read().
  request.maxPixels = PixelsWithinAllocationLimit(8);
  QavDecodedIndexed decoded;
  DecodeQavIndexed(ByteSpan(bytes_), request, &decoded);
  const qav_indexed_image& picture = decoded.image;
  const bool mono = picture.bits_per_pixel == 1;
  if (Refused(decoded.refusal) ||
      !Allocate(SizeOf(picture), mono ? QImage::Format_Mono : QImage::Format_Indexed8, image)) {
    return false;
  }
  QVector<QRgb> table;
  // Each of the palette_size entries becomes an opaque colour, and the row indices point into this
  // table.
  for (int i = 0; i < picture.palette_size; ++i)
    table.append(qRgb(picture.palette[i][0], picture.palette[i][1], picture.palette[i][2]));
  image->setColorTable(table);
  for (uint32_t y = 0; y < picture.height; ++y) {
    // Rows are addressed by the library's stride, which can exceed the width; only width index
    // bytes of each row are copied.
    const uint8_t* indices = picture.indices + y * picture.stride;
    uchar* row = image->scanLine(static_cast<int>(y));
    // Format_Mono: the leftmost pixel in the most significant bit, as in a 1-bit bitmap.
    if (mono)
      PackOneBitRow(indices, static_cast<int>(picture.width), row);
    else
      std::memcpy(row, indices, picture.width);
  }
  return true;
}

bool QavImageHandler::ReadTrueColourPicture(QImage* image) const {
  QavGuestRequest request;
  request.maxPixels = PixelsWithinAllocationLimit(32);
  if (scaledSize_.isValid()) {
    request.wantedWidth = scaledSize_.width();
    request.wantedHeight = scaledSize_.height();
  }
  QavDecodedRgba decoded;
  DecodeQavRgba(ByteSpan(bytes_), request, &decoded);
  const qav_image& picture = decoded.image;
  if (Refused(decoded.refusal) || !Allocate(SizeOf(picture), QImage::Format_RGB32, image))
    return false;
  // Red, green, blue bytes as 0xFFRRGGBB words: the one copy of the pixels (a plain loop,
  // faster here than Qt's general conversion).
  for (uint32_t y = 0; y < picture.height; ++y) {
    const uint8_t* rgba = picture.rgba + y * picture.stride;
    auto* words = reinterpret_cast<uint32_t*>(image->scanLine(static_cast<int>(y)));
    for (uint32_t x = 0; x < picture.width; ++x, rgba += 4)
      words[x] = 0xFF000000u | uint32_t{rgba[0]} << 16 | uint32_t{rgba[1]} << 8 | rgba[2];
  }
  return true;
}

bool QavImageHandler::read(QImage* image) {
  if (!TakeBytes())
    return false;
  qav_info info;
  qav_error error;
  QImage decoded;
  bool read = false;
  // The headers are read first to choose a path; a refusal here gives the library's own message.
  if (qav_read_info(bytes_.constData(), static_cast<size_t>(bytes_.size()), &info, &error) !=
      QAV_OK) {
    Refuse(Sentence(error.message));
  } else {
    read = info.method == 2 ? ReadTrueColourPicture(&decoded) : ReadPalettePicture(&decoded);
  }
  // The bytes are released whether or not the decode succeeded, while bytesTaken_ stays set.
  bytes_.clear();
  if (!read)
    return false;
  // A handler that takes the scaled size gives exactly that size; the grid only came close.
  if (scaledSize_.isValid() && decoded.size() != scaledSize_)
    decoded = decoded.scaled(scaledSize_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  *image = decoded;
  return true;
}

bool QavImageHandler::supportsOption(ImageOption option) const {
  return option == Size || option == ImageFormat || option == Description || option == ScaledSize;
}

void QavImageHandler::setOption(ImageOption option, const QVariant& value) {
  if (option == ScaledSize)
    scaledSize_ = value.toSize();
}

QVariant QavImageHandler::option(ImageOption option) const {
  if (option == Description) {
    if (refusal_.isEmpty())
      return {};
    // The text is offered as "Refusal: sentence", the key and value form the header's comment
    // names.
    return QString::fromLatin1(kRefusalKey) + QStringLiteral(": ") + refusal_;
  }
  qav_info info;
  // Size and ImageFormat need the headers, so even this const query takes in the device's bytes.
  if (!TakeBytes() || !ProbeQavInfo(ByteSpan(bytes_), &info))
    return {};
  if (option == Size)
    return QSize(static_cast<int>(info.width), static_cast<int>(info.height));
  if (option == ImageFormat)
    return FormatOfDepth(info.bits_per_pixel);
  return {};
}
