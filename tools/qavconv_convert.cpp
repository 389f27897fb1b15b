/*
 * Converts one input file into one output picture. ConvertFile chooses the reader by the file's
 * kind. QAV files are decoded through ReadQavThroughLibrary into the viewer state's picture; other
 * files go through OpenImageFile, and GIF files first get the hand-over folder. Every result is
 * then written by SaveImageFile. THandOverFolder makes its folder only on the first Path call,
 * keeps it for later conversions, and removes it when the object is destroyed. OutputFormatForName
 * picks the output format by the name's suffix, and OneLineMessage flattens an error for printing.
 */
#include "tools/qavconv_convert.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <system_error>

#include "app/viewer/image_folder.h"
#include "app/viewer/open_command.h"
#include "app/viewer/private_folder.h"
#include "app/viewer/save_command.h"
#include "app/viewer/viewer_state.h"
#include "base/atomic_file.h"
#include "formats/file_kind.h"
#include "tools/qavconv_qav.h"

namespace {

// Compares the last four characters, lowered, with ".png": "A.PNG" and "a.Png" match, "apng" does
// not.
bool EndsWithPngInAnyCase(const std::string& name) {
  constexpr std::string_view kPng = ".png";
  // Shorter names return here, which keeps `name.end() - 4` inside the string.
  if (name.size() < kPng.size())
    return false;
  return std::equal(kPng.begin(), kPng.end(), name.end() - static_cast<long>(kPng.size()),
                    [](char expected, char actual) {
                      // Only the actual character needs lowering because kPng is already lower
                      // case; the unsigned char cast keeps tolower's argument in range for bytes
                      // above 127.
                      return expected == std::tolower(static_cast<unsigned char>(actual));
                    });
}

// Keeps each temporary output file registered for removal while it exists, so that an
// interrupted run leaves none behind.
class TInterruptKeeper : public TTemporaryFileKeeper {
 public:
  // An empty path is not kept, so that entry is destroyed on return; a non-empty path is stored
  // under its own name, replacing any entry already kept under it.
  std::string Create(const std::function<std::string()>& create) override {
    auto entry = std::make_unique<TRemovedOnInterrupt>(TRemovedOnInterrupt::Kind::File, create);
    const std::string path = entry->Path();
    if (!path.empty())
      entries_[path] = std::move(entry);
    return path;
  }
  // Erasing a path that was never kept does nothing.
  void Forget(const std::string& path) override { entries_.erase(path); }

 private:
  std::map<std::string, std::unique_ptr<TRemovedOnInterrupt>> entries_;
};

}  // namespace

TSaveFormat OutputFormatForName(const std::string& outputPath) {
  return EndsWithPngInAnyCase(outputPath) ? TSaveFormat::Png : TSaveFormat::WindowsBitmap;
}

// The folder is removed only if an earlier Path call made it.
THandOverFolder::~THandOverFolder() {
  if (!path_.empty())
    RemovePrivateFolder(path_);
}

// Later calls return the cached path and make no second folder; a call that throws leaves path_
// empty, so the next call tries again.
const std::string& THandOverFolder::Path() {
  if (path_.empty()) {
    int failure = 0;
    removedOnInterrupt_ = std::make_unique<TRemovedOnInterrupt>(
        TRemovedOnInterrupt::Kind::HandOverFolder,
        [&failure] { return MakePrivateFolder({}, "qavconv-", &failure); });
    if (removedOnInterrupt_->Path().empty())
      throw EFCreateError("qavconv-XXXXXX",
                          "The folder for the GIF converter's files cannot be made: " +
                              std::string(std::strerror(failure)) + ".");
    path_ = removedOnInterrupt_->Path();
  }
  return path_;
}

void ConvertFile(const std::string& input, const std::string& output, TSaveFormat format,
                 const ConversionOptions& options, THandOverFolder& handOver) {
  TViewerState state;
  state.ConverterPath = options.converterPath;
  // The kind the viewer's Open would find.
  const int kind = KindOfFile(input);
  if (kind == fkQAV) {
    // A re-decode with N passes is the decode with N passes: both start from the grey start.
    const int passes = options.reiterate ? options.iterations : 0;
    const std::unique_ptr<TBitmap> picture =
        ReadQavThroughLibrary(input, passes, static_cast<int>(options.decodeThreads));
    state.Picture.AssignBitmap(*picture);
    // CurrentBitmap points into state.Picture, so it stays valid only while `state` lives, which
    // is until ConvertFile returns.
    state.CurrentBitmap = &state.Picture.GetBitmap();
  } else {
    // A GIF file of any name converts in private.
    if (kind == fkGIF)
      state.HandOverFolder = handOver.Path();
    OpenImageFile(state, input);
  }
  // The keeper's entries live until ConvertFile returns, covering the whole save.
  TInterruptKeeper keeper;
  SaveImageFile(state, output, format, &keeper);
}

std::string OneLineMessage(const std::string& input, const std::string& message,
                           const std::string& detail) {
  std::string line = message;
  if (!detail.empty())
    line += (line.empty() || line.back() == '.' ? " " : ". ") + detail;
  std::replace(line.begin(), line.end(), '\n', ' ');
  // The input name is added in front only when the text does not already contain it.
  if (line.find(input) == std::string::npos)
    line = input + ": " + line;
  return line;
}
