/*
 * Makes a uniquely named folder with mkdtemp under a given parent or the system's temporary
 * folder, and removes it with its contents. TPrivateFolder makes the folder on construction, keeps
 * errno from a failed attempt for Error(), and removes the folder when destroyed.
 */
#include "app/viewer/private_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

std::string MakePrivateFolder(const std::string& parent, const std::string& prefix, int* error) {
  std::string folder = parent;
  if (folder.empty()) {
    std::error_code noTemporaryFolder;
    folder = std::filesystem::temp_directory_path(noTemporaryFolder).string();
    // If the system cannot name its temporary folder, /tmp is used.
    if (noTemporaryFolder)
      folder = "/tmp";
  }
  std::string pattern = folder + "/" + prefix + "XXXXXX";
  // mkdtemp replaces the six X's inside the buffer itself, so on success pattern already holds the
  // path that was made.
  if (mkdtemp(pattern.data()) == nullptr) {
    *error = errno;
    return {};
  }
  return pattern;
}

void RemovePrivateFolder(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

TPrivateFolder::TPrivateFolder(const std::string& parent, const std::string& prefix)
    : path_(MakePrivateFolder(parent, prefix, &error_)) {}

// An empty path means the folder was never made, so there is nothing to remove.
TPrivateFolder::~TPrivateFolder() {
  if (!path_.empty())
    RemovePrivateFolder(path_);
}

std::string TPrivateFolder::Error() const {
  return std::strerror(error_);
}
