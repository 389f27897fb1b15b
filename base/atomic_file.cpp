#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/regular_file.h"

namespace {

// Names of one process never repeat; another process picking the same name is caught by
// O_EXCL and answered by the next number.
std::atomic<unsigned> nextTemporaryNumber{0};

// A temporary name must stay a valid file name, so a very long final name is shortened in it.
constexpr size_t kLongestNamePart = 200;
constexpr int kNameAttempts = 100;
constexpr size_t kBufferBytes = size_t{1} << 16;

std::string FolderPart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TemporaryNameFor(const std::string& finalPath) {
  const std::string name = FileNamePart(finalPath).substr(0, kLongestNamePart);
  return FolderPart(finalPath) + "." + name + "." + std::to_string(getpid()) + "-" +
         std::to_string(nextTemporaryNumber.fetch_add(1)) + ".part";
}

// A link is followed to the file it names, so that saving through a link keeps the link.
std::string ResolveLink(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
    return path;
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

bool IsNonRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// The file being replaced keeps its permissions and, where we may give them, its owners.
void TakeOverPermissions(int descriptor, const std::string& finalPath) {
  struct stat info {};
  if (stat(finalPath.c_str(), &info) != 0)
    return;
  // Where they cannot be given (the owners, unless we are root), the new file keeps ours.
  if (fchmod(descriptor, info.st_mode & 07777) != 0 ||
      fchown(descriptor, info.st_uid, info.st_gid) != 0)
    return;
}

// Makes the rename itself durable; a folder that cannot be synced (some file systems) costs
// only that guarantee, not the file.
void SyncFolderOf(const std::string& path) {
  const std::string folder = FolderPart(path);
  const int descriptor =
      open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    if (fsync(descriptor) != 0) {
      // Only the rename's durability is lost; the file itself is complete.
    }
    close(descriptor);
  }
}

}  // namespace

TAtomicFile::TAtomicFile(std::string finalPath, TTemporaryFileKeeper* keeper)
    : finalPath_(ResolveLink(finalPath)), keeper_(keeper) {}

TAtomicFile::~TAtomicFile() {
  Discard();
}

QavStatus TAtomicFile::Open() {
  buffer_ = std::make_unique<uint8_t[]>(kBufferBytes);
  if (IsNonRegularFile(finalPath_)) {
    writeThrough_ = true;
    writePath_ = finalPath_;
    descriptor_ = open(finalPath_.c_str(), O_WRONLY | O_CLOEXEC);
    return descriptor_ >= 0 ? QavStatus::Ok() : Fail(errno);
  }
  const auto create = [this] { return CreateTemporaryFile(); };
  writePath_ = keeper_ != nullptr ? keeper_->Create(create) : create();
  return descriptor_ >= 0 ? QavStatus::Ok() : Fail(createError_);
}

std::string TAtomicFile::CreateTemporaryFile() {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string path = TemporaryNameFor(finalPath_);
    descriptor_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (descriptor_ >= 0)
      return path;
    if (errno != EEXIST)
      break;
  }
  createError_ = errno;
  return {};
}

QavStatus TAtomicFile::Put(const uint8_t* data, size_t size) {
  while (size > 0) {
    if (buffered_ == kBufferBytes)
      QAV_RETURN_IF_FAILED(Flush());
    const size_t taken = std::min(size, kBufferBytes - buffered_);
    std::memcpy(buffer_.get() + buffered_, data, taken);
    buffered_ += taken;
    data += taken;
    size -= taken;
  }
  return QavStatus::Ok();
}

QavStatus TAtomicFile::Flush() {
  size_t done = 0;
  while (done < buffered_) {
    const ssize_t put = write(descriptor_, buffer_.get() + done, buffered_ - done);
    if (put < 0 && errno == EINTR)
      continue;
    if (put <= 0)
      return Fail(put < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(put);
  }
  buffered_ = 0;
  return QavStatus::Ok();
}

QavStatus TAtomicFile::Commit() {
  QAV_RETURN_IF_FAILED(Flush());
  // Devices and pipes have nothing to flush to a disk.
  if (!writeThrough_) {
    if (fsync(descriptor_) != 0)
      return Fail(errno);
    TakeOverPermissions(descriptor_, finalPath_);
  }
  const int descriptor = descriptor_;
  descriptor_ = -1;
  // A failed close can report a write that the disk refused late.
  if (close(descriptor) != 0)
    return Fail(errno);
  if (writeThrough_)
    return QavStatus::Ok();
  if (std::rename(writePath_.c_str(), finalPath_.c_str()) != 0)
    return Fail(errno);
  if (keeper_ != nullptr)
    keeper_->Forget(writePath_);
  writePath_.clear();
  SyncFolderOf(finalPath_);
  return QavStatus::Ok();
}

QavStatus TAtomicFile::Fail(int error) {
  Discard();
  return QavStatus(QavCode::CannotWrite, std::strerror(error));
}

void TAtomicFile::Discard() {
  if (descriptor_ >= 0) {
    close(descriptor_);
    descriptor_ = -1;
  }
  if (!writePath_.empty() && !writeThrough_) {
    unlink(writePath_.c_str());
    if (keeper_ != nullptr)
      keeper_->Forget(writePath_);
  }
  writePath_.clear();
  buffered_ = 0;
}

QavStatus WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size) {
  TAtomicFile file(path);
  QAV_RETURN_IF_FAILED(file.Open());
  QAV_RETURN_IF_FAILED(file.Put(data, size));
  return file.Commit();
}
