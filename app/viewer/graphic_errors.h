#pragma once
// The error classes of the viewer's commands, and the one place where a refusal of the floors
// below (formats/refusals.h, which holds their words) becomes one. Each carries its finished,
// user-facing message; the application shows it in an error box captioned with the
// application title, qavconv on a line.

#include <stdexcept>
#include <string>
#include <utility>

#include "base/status.h"
#include "formats/refusals.h"

// Base of every error the viewer reports to the user. what() is the fixed message of the error;
// Detail() may add the file and the exact reason ("pal8.bmp: the pixel data ends after 12 of
// 64 rows"), which the error box shows below the message.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message, std::string detail = {})
      : std::runtime_error(message), detail_(std::move(detail)) {}
  explicit Exception(const TRefusal& refusal) : Exception(refusal.heading, refusal.detail) {}
  const std::string& Detail() const { return detail_; }

 private:
  std::string detail_;
};

// A file to read cannot be opened: "Cannot open file %s".
class EFOpenError : public Exception {
 public:
  explicit EFOpenError(const std::string& fileName, std::string detail = {})
      : Exception(CannotOpenFile(fileName, std::move(detail))) {}
  explicit EFOpenError(const TRefusal& refusal) : Exception(refusal) {}
};

// A file to write cannot be created: "Cannot create file %s".
class EFCreateError : public Exception {
 public:
  explicit EFCreateError(const std::string& fileName, std::string detail = {})
      : Exception(CannotCreateFile(fileName, std::move(detail))) {}
  explicit EFCreateError(const TRefusal& refusal) : Exception(refusal) {}
};

// A picture that cannot be made: "Bitmap image is not valid", "Invalid pixel format", ...
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

// A picture that cannot be written as PNG: "Cannot write PNG file %s", with the reason as the
// detail.
class EPngWriteError : public Exception {
 public:
  EPngWriteError(const std::string& fileName, std::string reason)
      : Exception(CannotWritePngFile(fileName, std::move(reason))) {}
  explicit EPngWriteError(const TRefusal& refusal) : Exception(refusal) {}
};

// The GIF converter failed or could not be started: "Cannot convert GIF file %s", with the
// converter's own one-line reason as the detail.
class EGifConversionError : public Exception {
 public:
  EGifConversionError(const std::string& gifFileName, std::string reason)
      : Exception(CannotConvertGifFile(gifFileName, std::move(reason))) {}
  explicit EGifConversionError(const TRefusal& refusal) : Exception(refusal) {}
};

// Raises the refusal as the error class its kind names.
[[noreturn]] void ThrowRefusal(const TRefusal& refusal);

// Raises what a Windows bitmap that cannot be loaded shows (BitmapFileRefusal): EFOpenError
// for a file that cannot be reached, EInvalidGraphic otherwise.
[[noreturn]] void ThrowBitmapFault(const std::string& path, const QavStatus& status);
// Raises what a file that cannot be written shows: EFCreateError "Cannot create file %s", with
// the sentence as the detail.
[[noreturn]] void ThrowWriteFault(const std::string& path, const QavStatus& status);
// Does nothing for Ok; otherwise ThrowBitmapFault.
void RaiseIfBitmapFault(const std::string& path, const QavStatus& status);
