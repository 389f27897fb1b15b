#include "app/viewer/graphic_errors.h"

EFOpenError::EFOpenError(const std::string& fileName, std::string detail)
    : Exception("Cannot open file " + fileName, std::move(detail)) {}

EFCreateError::EFCreateError(const std::string& fileName, std::string detail)
    : Exception("Cannot create file " + fileName, std::move(detail)) {}

EPngWriteError::EPngWriteError(const std::string& fileName, std::string reason)
    : Exception("Cannot write PNG file " + fileName, std::move(reason)) {}

bool IsFileAccessFault(QavCode code) {
  return code == QavCode::CannotOpen || code == QavCode::NotRegularFile ||
         code == QavCode::FileTooLarge || code == QavCode::ReadFailed;
}

void ThrowBitmapFault(const std::string& path, const QavStatus& status) {
  const std::string sentence = QavSentence(status);
  // A file too large for any picture is refused as a bitmap, not as a file that cannot be had.
  if (status.Code() == QavCode::FileTooLarge)
    throw EInvalidGraphic(kInvalidBitmapMessage, sentence);
  if (IsFileAccessFault(status.Code()))
    throw EFOpenError(path, sentence);
  if (status.Code() == QavCode::InvalidPixelFormat)
    throw EInvalidGraphic(kInvalidPixelFormatMessage, sentence);
  throw EInvalidGraphic(kInvalidBitmapMessage, path.empty() ? sentence : path + ": " + sentence);
}

void ThrowWriteFault(const std::string& path, const QavStatus& status) {
  throw EFCreateError(path, QavSentence(status));
}

void RaiseIfBitmapFault(const std::string& path, const QavStatus& status) {
  if (!status.IsOk())
    ThrowBitmapFault(path, status);
}
