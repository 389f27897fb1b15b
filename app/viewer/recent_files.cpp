/*
 * Keeps the recent-files list newest first: the path is taken out of every earlier place, put in
 * front, and the list cut to kRecentFilesKept.
 */
#include "app/viewer/recent_files.h"

#include <algorithm>

std::vector<std::string> WithRecentFile(std::vector<std::string> recent, const std::string& path) {
  // Paths compare as exact strings: ["b", "a", "c"] with "a" gives ["a", "b", "c"].
  recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
  recent.insert(recent.begin(), path);
  if (recent.size() > kRecentFilesKept)
    recent.resize(kRecentFilesKept);
  return recent;
}
