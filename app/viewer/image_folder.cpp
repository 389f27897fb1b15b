/*
 * Builds and walks the list of pictures in a folder. KindOfFile judges a file by its first bytes.
 * ShowableFilesInFolder keeps the regular files of a known kind, or those the caller's test
 * accepts, and sorts them by name in natural order. TFolderPictures holds that list for one folder
 * and keys it on the folder's modification time. StepThrough picks the file a Go step leads to.
 */
#include "app/viewer/image_folder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "formats/file_kind.h"
#include "app/viewer/viewer_state.h"

namespace {

bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The run of digits starting at `position`, without its leading zeros.
std::string_view DigitRun(const std::string& text, size_t* position) {
  size_t start = *position;
  while (*position < text.size() && IsDigit(text[*position]))
    ++*position;
  // Leading zeros go, but one digit always stays: "007" gives "7" and "000" gives "0".
  while (start + 1 < *position && text[start] == '0')
    ++start;
  return std::string_view(text).substr(start, *position - start);
}

// <0, 0 or >0 as the natural order puts left before, level with, or after right.
int CompareNaturally(const std::string& left, const std::string& right) {
  size_t l = 0;
  size_t r = 0;
  while (l < left.size() && r < right.size()) {
    if (IsDigit(left[l]) && IsDigit(right[r])) {
      const std::string_view leftNumber = DigitRun(left, &l);
      const std::string_view rightNumber = DigitRun(right, &r);
      // Without leading zeros the longer run is the larger number.
      if (leftNumber.size() != rightNumber.size())
        return leftNumber.size() < rightNumber.size() ? -1 : 1;
      // Runs of equal length compare as text, which matches their numeric order. Equal numbers
      // such as "07" and "7" go on to the next characters.
      if (const int order = leftNumber.compare(rightNumber); order != 0)
        return order;
      continue;
    }
    const int leftChar = std::tolower(static_cast<unsigned char>(left[l]));
    const int rightChar = std::tolower(static_cast<unsigned char>(right[r]));
    if (leftChar != rightChar)
      return leftChar - rightChar;
    ++l;
    ++r;
  }
  // One name ran out first, and the shorter rest comes first, so "a" sorts before "a1". When both
  // end together the result is 0.
  return static_cast<int>(left.size() - l) - static_cast<int>(right.size() - r);
}

}  // namespace

int KindOfFile(const std::string& path) {
  std::vector<uint8_t> head(kKindSignatureBytes);
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return fkNone;
  file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // A file shorter than the buffer leaves gcount below its size. The head is cut to what was read,
  // so ChooseFileKind sees only real bytes.
  head.resize(static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0)));
  return ChooseFileKind(head, path);
}

bool NaturalLess(const std::string& left, const std::string& right) {
  const int order = CompareNaturally(left, right);
  // Ties such as "a07" against "a7", or "A" against "a", fall back to byte order, so distinct
  // names never compare equal.
  return order != 0 ? order < 0 : left < right;
}

std::vector<std::string> ShowableFilesInFolder(const std::string& folder,
                                               const TOtherPictureTest& otherPicture) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  // Iteration stops at the first error in opening or advancing and keeps what was gathered so far.
  // A folder that cannot be opened gives an empty list.
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    std::error_code typeError;
    if (!entries->is_regular_file(typeError))
      continue;
    const std::string path = entries->path().string();
    if (KindOfFile(path) != fkNone || (otherPicture && otherPicture(path)))
      names.push_back(entries->path().filename().string());
  }
  std::sort(names.begin(), names.end(), NaturalLess);
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::string& name : names)
    paths.push_back((fs::path(folder) / name).string());
  return paths;
}

const std::vector<std::string>& TFolderPictures::In(const std::string& folder) {
  std::error_code error;
  const auto modified = std::filesystem::last_write_time(folder, error);
  // The list is read again when the folder's time cannot be read, when another folder is asked
  // for, or when the time changed. While the time stays unreadable, every call reads the folder
  // again.
  if (error || folder != folder_ || modified != modified_) {
    files_ = ShowableFilesInFolder(folder, otherPicture_);
    folder_ = folder;
    modified_ = error ? std::filesystem::file_time_type() : modified;
  }
  return files_;
}

std::optional<std::string> StepThrough(const std::vector<std::string>& list,
                                       const std::string& current, TGoStep step) {
  if (list.empty())
    return std::nullopt;
  if (step == TGoStep::First || step == TGoStep::Last) {
    const std::string& end = step == TGoStep::First ? list.front() : list.back();
    // First and Last do not need current to be in the list. For example, with list {a, b} and
    // current a, First gives none and Last gives b.
    return end == current ? std::nullopt : std::optional(end);
  }
  const auto found = std::find(list.begin(), list.end(), current);
  if (found == list.end())
    return std::nullopt;
  if (step == TGoStep::Next)
    return found + 1 == list.end() ? std::nullopt : std::optional(*(found + 1));
  return found == list.begin() ? std::nullopt : std::optional(*(found - 1));
}
