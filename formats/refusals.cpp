#include "formats/refusals.h"

#include <utility>

#include "formats/file_kind.h"

namespace {

// The faults of reaching the file (opening, kind of file, size, reading) rather than of its
// contents.
bool IsFileAccessFault(QavCode code) {
  return code == QavCode::CannotOpen || code == QavCode::NotRegularFile ||
         code == QavCode::FileTooLarge || code == QavCode::ReadFailed;
}

// "Bitmap image is not valid" and "Invalid pixel format": a bitmap that cannot be made.
TRefusal InvalidBitmap(std::string detail) {
  return {TRefusalKind::InvalidGraphic, "Bitmap image is not valid", std::move(detail)};
}

TRefusal InvalidPixelFormat(std::string detail) {
  return {TRefusalKind::InvalidGraphic, "Invalid pixel format", std::move(detail)};
}

}  // namespace

TRefusal CannotOpenFile(const std::string& path, std::string detail) {
  return {TRefusalKind::CannotOpenFile, "Cannot open file " + path, std::move(detail)};
}

TRefusal CannotCreateFile(const std::string& path, std::string detail) {
  return {TRefusalKind::CannotCreateFile, "Cannot create file " + path, std::move(detail)};
}

TRefusal CannotWritePngFile(const std::string& path, std::string reason) {
  return {TRefusalKind::CannotWritePng, "Cannot write PNG file " + path, std::move(reason)};
}

TRefusal CannotShowQavFile(const std::string& path, std::string sentence) {
  return {TRefusalKind::InvalidGraphic, "Cannot show QAV file " + path, std::move(sentence)};
}

TRefusal CannotShowFile(const std::string& path, std::string sentence) {
  return {TRefusalKind::InvalidGraphic, "Cannot show file " + path, std::move(sentence)};
}

TRefusal CannotConvertGifFile(const std::string& path, std::string reason) {
  return {TRefusalKind::CannotConvertGif, "Cannot convert GIF file " + path, std::move(reason)};
}

TRefusal CannotDecodeAgain(const QavStatus& status) {
  return {TRefusalKind::InvalidGraphic, "Cannot decode the picture again", QavSentence(status)};
}

TRefusal OutOfMemoryRefusal() {
  return {TRefusalKind::InvalidGraphic, "Out of memory", {}};
}

TRefusal BitmapFileRefusal(const std::string& path, const QavStatus& status) {
  const std::string sentence = QavSentence(status);
  // A file too large for any picture is refused as a bitmap, not as a file that cannot be had.
  if (status.Code() == QavCode::FileTooLarge)
    return InvalidBitmap(sentence);
  if (IsFileAccessFault(status.Code()))
    return CannotOpenFile(path, sentence);
  if (status.Code() == QavCode::InvalidPixelFormat)
    return InvalidPixelFormat(sentence);
  // A bitmap's reasons are clauses that follow the file's name.
  return InvalidBitmap(path.empty() ? sentence : path + ": " + sentence);
}

TRefusal QavFileRefusal(const std::string& path, const QavStatus& status) {
  if (IsFileAccessFault(status.Code()))
    return CannotOpenFile(path, QavSentence(status));
  return CannotShowQavFile(path, QavSentence(status));
}

TRefusal UnreadFileRefusal(const std::string& path, const QavStatus& status) {
  if (FileKindFromExtension(path) == fkBitmap)
    return BitmapFileRefusal(path, status);
  return CannotOpenFile(path, QavSentence(status));
}

std::string OtherPictureReason(int kind, bool readerTried, const std::string& readerReason) {
  if (!readerReason.empty())
    return "The picture cannot be read: " + readerReason + ".";
  if (kind == fkOtherPicture && !readerTried)
    return "It is a PNG, JPEG, WebP or TIFF picture, which this program does not read.";
  if (readerTried)
    return "It is neither a QAV file, a Windows bitmap nor a GIF image, and none of the "
           "system's image readers knows it either.";
  return "It is neither a QAV file, a Windows bitmap nor a GIF image.";
}

std::string GifNotSavedReason(const QavStatus& status) {
  return "The converted picture cannot be saved. " + QavSentence(status);
}
