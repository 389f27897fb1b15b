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

#include "app/viewer/open_command.h"
#include "app/viewer/save_command.h"
#include "app/viewer/viewer_state.h"
#include "base/atomic_file.h"
#include "formats/file_kind.h"
#include "surface/png_writer.h"

namespace {

bool EndsWithPngInAnyCase(const std::string& name) {
  constexpr std::string_view kPng = ".png";
  if (name.size() < kPng.size())
    return false;
  return std::equal(kPng.begin(), kPng.end(), name.end() - static_cast<long>(kPng.size()),
                    [](char expected, char actual) {
                      return expected == std::tolower(static_cast<unsigned char>(actual));
                    });
}

// Keeps each temporary output file registered for removal while it exists, so that an
// interrupted run leaves none behind.
class TInterruptKeeper : public TTemporaryFileKeeper {
 public:
  std::string Create(const std::function<std::string()>& create) override {
    auto entry = std::make_unique<TRemovedOnInterrupt>(TRemovedOnInterrupt::Kind::File, create);
    const std::string path = entry->Path();
    if (!path.empty())
      entries_[path] = std::move(entry);
    return path;
  }
  void Forget(const std::string& path) override { entries_.erase(path); }

 private:
  std::map<std::string, std::unique_ptr<TRemovedOnInterrupt>> entries_;
};

void WriteOutput(const TViewerState& state, const std::string& outputPath, OutputFormat format) {
  if (state.CurrentBitmap == nullptr)
    throw ENoPictureToSave();
  TInterruptKeeper keeper;
  TAtomicFile output(outputPath, &keeper);
  QavStatus status = output.Open();
  if (!status.IsOk())
    ThrowWriteFault(outputPath, status);
  if (format == OutputFormat::Png) {
    status = WritePngToDescriptor(*state.CurrentBitmap, output.Descriptor());
    if (!status.IsOk())
      throw EPngWriteError(outputPath, QavSentence(status));
  } else {
    status = state.CurrentBitmap->WriteBitmapFile(output);
  }
  if (status.IsOk())
    status = output.Commit();
  if (!status.IsOk())
    ThrowWriteFault(outputPath, status);
}

}  // namespace

OutputFormat OutputFormatForName(const std::string& outputPath) {
  return EndsWithPngInAnyCase(outputPath) ? OutputFormat::Png : OutputFormat::Bmp;
}

THandOverFolder::~THandOverFolder() {
  if (!path_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
}

const std::string& THandOverFolder::Path() {
  if (path_.empty()) {
    std::error_code error;
    std::string pattern = std::filesystem::temp_directory_path(error).string();
    pattern = (error ? std::string("/tmp") : pattern) + "/qavconv-XXXXXX";
    int failure = 0;
    removedOnInterrupt_ =
        std::make_unique<TRemovedOnInterrupt>(TRemovedOnInterrupt::Kind::HandOverFolder, [&] {
          if (mkdtemp(pattern.data()) != nullptr)
            return pattern;
          failure = errno;
          return std::string();
        });
    if (removedOnInterrupt_->Path().empty())
      throw EFCreateError(pattern, "The folder for the GIF converter's files cannot be made: " +
                                       std::string(std::strerror(failure)) + ".");
    path_ = pattern;
  }
  return path_;
}

EUnknownFileKind::EUnknownFileKind(const std::string& fileName)
    : Exception("Cannot open file " + fileName,
                "Its name says no kind of picture: it holds none of \".qav\", \".QAV\", "
                "\".gif\", \".GIF\", \".bmp\" and \".BMP\".") {}

void ConvertFile(const std::string& input, const std::string& output, OutputFormat format,
                 const ConversionOptions& options, THandOverFolder& handOver) {
  TViewerState state;
  state.ConverterPath = options.converterPath;
  state.DecodeOptions = options.decode;
  if (FileKindFromName(input) == fkGIF)
    state.HandOverFolder = handOver.Path();
  if (!OpenImageFile(state, input))
    throw EUnknownFileKind(input);
  if (options.reiterate && state.CurrentQAV && state.CurrentQAV->method == 2) {
    const QavStatus redecode =
        Reiterate(state.CurrentQAV.get(), options.iterations, options.decode);
    if (!redecode.IsOk())
      throw EReiterateError(redecode);
  }
  WriteOutput(state, output, format);
}

std::string OneLineMessage(const std::string& input, const std::string& message,
                           const std::string& detail) {
  std::string line = message;
  if (!detail.empty())
    line += (line.empty() || line.back() == '.' ? " " : ". ") + detail;
  std::replace(line.begin(), line.end(), '\n', ' ');
  if (line.find(input) == std::string::npos)
    line = input + ": " + line;
  return line;
}
