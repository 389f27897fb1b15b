/*
 * Reads bitmap files whole and writes files through a 64 KiB buffer, raising the surface's
 * exceptions when either fails. TFileWriter opens the file in its constructor and gathers bytes
 * with Put. Finish must then write the rest and close the file, because the destructor only closes
 * it and drops anything still buffered.
 */
#include "surface/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/limits.h"
#include "surface/graphic_errors.h"

namespace {

// Reads errno, so it must run straight after the failing call, before anything else can change it.
std::string SystemReason(const std::string& fileName) {
  return fileName + ": " + std::strerror(errno);
}

}  // namespace

std::string FileNamePart(const std::string& path) {
  // A path with no slash is its own name; "dir/pal8.bmp" gives "pal8.bmp", and a trailing slash
  // gives an empty name.
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileBytes ReadBitmapFileBytes(const std::string& fileName) {
  FileBytes bytes;
  const QavStatus status = ReadRegularFile(fileName, kMaxImageFileBytes, &bytes);
  switch (status.Code()) {
    case QavCode::Ok:
      return bytes;
    case QavCode::FileTooLarge:
      ThrowInvalidBitmap(fileName, "the file of " + status.Detail() +
                                       " bytes is larger than any picture this viewer loads");
    case QavCode::NotRegularFile:
      throw EFOpenError(fileName, fileName + " is not a regular file but a " + status.Detail());
    default:
      throw EFOpenError(fileName, fileName + ": " + status.Detail());
  }
}

namespace {
constexpr size_t kWriteBufferBytes = size_t{1} << 16;
}  // namespace

TFileWriter::TFileWriter(const std::string& fileName)
    : fileName_(fileName),
      fd_(open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
  if (fd_ < 0)
    throw EFCreateError(fileName_, SystemReason(fileName_));
  buffer_ = std::make_unique<uint8_t[]>(kWriteBufferBytes);
}

TFileWriter::~TFileWriter() {
  if (fd_ >= 0)
    close(fd_);
}

void TFileWriter::Put(const uint8_t* data, size_t size) {
  while (size > 0) {
    // The buffer is written only when it is full and more bytes wait. So 70000 bytes copy 65536,
    // write them, then copy 4464, which stay buffered until Finish.
    if (buffered_ == kWriteBufferBytes)
      Flush();
    const size_t taken = std::min(size, kWriteBufferBytes - buffered_);
    std::memcpy(buffer_.get() + buffered_, data, taken);
    buffered_ += taken;
    data += taken;
    size -= taken;
  }
}

void TFileWriter::Flush() {
  size_t done = 0;
  while (done < buffered_) {
    const ssize_t put = write(fd_, buffer_.get() + done, buffered_ - done);
    // An interrupted write is retried, while a write of zero bytes counts as a failure, so the
    // loop cannot spin.
    if (put < 0 && errno == EINTR)
      continue;
    if (put <= 0)
      Fail();
    done += static_cast<size_t>(put);
  }
  buffered_ = 0;
}

void TFileWriter::Finish() {
  Flush();
  const int fd = fd_;
  // fd_ is cleared before close, so the destructor never closes the descriptor a second time, even
  // when close fails and Fail throws.
  fd_ = -1;
  if (close(fd) != 0)
    Fail();
}

void TFileWriter::Fail() {
  const std::string reason = SystemReason(fileName_);
  throw EFCreateError(fileName_, reason);
}
