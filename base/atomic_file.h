#pragma once
// The one way a user's file is written: it appears under its final name only when it is
// complete and on disk.
//
// The bytes go to a fresh file beside the final one (same folder, so the rename cannot cross
// file systems), named ".<final name>.<process>-<n>.part". Commit() flushes it to the disk,
// gives it the permissions of the file it replaces, and renames it over the final name in one
// step: whoever looks at the final name sees either the file that was there before, byte for
// byte, or the complete new one, even if we are killed or the disk fills up half-way. Without
// Commit() the temporary file is removed again.
//
// A final name that exists and is no regular file (a device such as /dev/null, a named pipe)
// is written to directly: replacing it by a file would destroy it. A final name that is a
// symbolic link replaces the file the link leads to, and the link stays.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/status.h"

// How a program keeps track of its temporary files, to remove them when it is interrupted.
// The writer has the keeper create each temporary file, so that the path is known from the
// moment the file exists, and says when the path is gone (removed, or renamed into place).
class TTemporaryFileKeeper {
 public:
  virtual ~TTemporaryFileKeeper() = default;
  // Runs create, which makes the file and returns its path (empty when it could not).
  virtual std::string Create(const std::function<std::string()>& create) = 0;
  virtual void Forget(const std::string& path) = 0;
};

class TAtomicFile {
 public:
  explicit TAtomicFile(std::string finalPath, TTemporaryFileKeeper* keeper = nullptr);
  ~TAtomicFile();  // removes the temporary file unless it was committed
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // Creates the temporary file (with the permissions a new file gets under the umask), or
  // opens a final name that is no regular file. CannotWrite with the system's reason.
  [[nodiscard]] QavStatus Open();

  // For writers that write the descriptor themselves; -1 before Open.
  int Descriptor() const { return descriptor_; }
  // Where the bytes go: the temporary file, or the final name when it is written directly.
  const std::string& WritePath() const { return writePath_; }
  const std::string& FinalPath() const { return finalPath_; }

  // Appends bytes through a buffer. CannotWrite with the system's reason when a write fails.
  [[nodiscard]] QavStatus Put(const uint8_t* data, size_t size);

  // Writes what is buffered, flushes the file, closes it and renames it to the final name.
  // CannotWrite with the system's reason when a step fails; the temporary file is then gone
  // and the final name is as it was.
  [[nodiscard]] QavStatus Commit();

 private:
  std::string CreateTemporaryFile();
  [[nodiscard]] QavStatus Flush();
  [[nodiscard]] QavStatus Fail(int error);
  void Discard();

  std::string finalPath_;
  TTemporaryFileKeeper* keeper_;
  std::string writePath_;
  bool writeThrough_ = false;
  int descriptor_ = -1;
  int createError_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
  size_t buffered_ = 0;
};

// Writes bytes to a file at path through a TAtomicFile.
[[nodiscard]] QavStatus WriteFileAtomically(const std::string& path, const uint8_t* data,
                                            size_t size);
