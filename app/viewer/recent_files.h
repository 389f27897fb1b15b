#pragma once
// The list of files opened last, as the Go menu offers them.

#include <string>
#include <vector>

inline constexpr size_t kRecentFilesKept = 10;

// The list with `path` put first: taken out of its old place, and the oldest entries dropped
// beyond kRecentFilesKept.
std::vector<std::string> WithRecentFile(std::vector<std::string> recent, const std::string& path);
