#pragma once
// The error classes of the viewer's commands, and the one place where a status from the floors
// below becomes one. Each carries its finished, user-facing message; the application shows it in
// an error box captioned with the application title, qavconv on a line.

#include <stdexcept>
#include <string>
#include <utility>

#include "base/status.h"

// Base of every error the viewer reports to the user. what() is the fixed message of the error;
// Detail() may add the file and the exact reason ("pal8.bmp: the pixel data ends after 12 of
// 64 rows"), which the error box shows below the message.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message, std::string detail = {})
      : std::runtime_error(message), detail_(std::move(detail)) {}
  const std::string& Detail() const { return detail_; }

 private:
  std::string detail_;
};

// A file to read cannot be opened: "Cannot open file %s".
class EFOpenError : public Exception {
 public:
  explicit EFOpenError(const std::string& fileName, std::string detail = {});
};

// A file to write cannot be created: "Cannot create file %s".
class EFCreateError : public Exception {
 public:
  explicit EFCreateError(const std::string& fileName, std::string detail = {});
};

// A picture that cannot be made: "Bitmap image is not valid", "Invalid pixel format", ...
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

// The fixed messages.
inline constexpr const char* kInvalidBitmapMessage = "Bitmap image is not valid";
inline constexpr const char* kInvalidPixelFormatMessage = "Invalid pixel format";

// A picture that cannot be written as PNG: "Cannot write PNG file %s", with the reason as the
// detail.
class EPngWriteError : public Exception {
 public:
  EPngWriteError(const std::string& fileName, std::string reason);
};

// True for the faults of reaching the file (opening, kind of file, size, reading) rather than
// of its contents.
bool IsFileAccessFault(QavCode code);

// Raises what a Windows bitmap that cannot be loaded shows: EFOpenError "Cannot open file %s"
// for a file that cannot be reached, with the sentence as the detail; EInvalidGraphic "Invalid
// pixel format" for a layout that cannot be made; otherwise EInvalidGraphic "Bitmap image is not
// valid" with "<path>: <reason>" (the reason alone when there is no path).
[[noreturn]] void ThrowBitmapFault(const std::string& path, const QavStatus& status);
// Raises what a file that cannot be written shows: EFCreateError "Cannot create file %s", with
// the sentence as the detail.
[[noreturn]] void ThrowWriteFault(const std::string& path, const QavStatus& status);
// Does nothing for Ok; otherwise ThrowBitmapFault.
void RaiseIfBitmapFault(const std::string& path, const QavStatus& status);
