#pragma once
// The pictures Go > Next Image and its siblings walk: the files of the current file's folder
// that File > Open can show, in natural order, or the list given on the command line.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Natural order: runs of digits compare by their value, so "a2" comes before "a10"; other
// characters compare without regard to case, and names equal that way by their bytes.
bool NaturalLess(const std::string& left, const std::string& right);

// The kind of a file by its first bytes and, where they show none, its name (ChooseFileKind);
// fkNone also for a file that cannot be read.
int KindOfFile(const std::string& path);

// Whether a file that is no QAV file, Windows bitmap or GIF image is still a picture the front
// end can show (through the platform's image readers).
using TOtherPictureTest = std::function<bool(const std::string& path)>;

// The full paths of the regular files in a folder that File > Open can show, in natural order
// of their names: the files whose first bytes (or, where those show no kind, whose names) make
// them QAV files, Windows bitmaps or GIF images, and those `otherPicture` accepts (when given).
// An unreadable folder gives an empty list.
std::vector<std::string> ShowableFilesInFolder(const std::string& folder,
                                               const TOtherPictureTest& otherPicture = {});

// The showable files of the folder last asked for, listed again only when the folder itself
// changed (a file added, removed or renamed) or another folder is asked for: Go asks at every
// step, and a folder of many files must not be read through each time.
class TFolderPictures {
 public:
  explicit TFolderPictures(TOtherPictureTest otherPicture)
      : otherPicture_(std::move(otherPicture)) {}
  const std::vector<std::string>& In(const std::string& folder);

 private:
  TOtherPictureTest otherPicture_;
  std::string folder_;
  std::filesystem::file_time_type modified_;
  std::vector<std::string> files_;
};

enum class TGoStep { First, Previous, Next, Last };

// The path a step leads to from `current` in `list`; none at either end, or when `current` is
// not in the list (then First and Last still lead to the ends). A step to the file already
// shown leads nowhere.
std::optional<std::string> StepThrough(const std::vector<std::string>& list,
                                       const std::string& current, TGoStep step);
