#include "app/viewer/gif_bridge.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <span>
#include <system_error>
#include <string_view>
#include <vector>

#include "app/viewer/private_folder.h"
#include "app/viewer/process_runner.h"
#include "base/atomic_file.h"
#include "base/limits.h"
#include "base/regular_file.h"
#include "base/status.h"
#include "gif/gif_frame_hand_over.h"

namespace {

std::string HandOverPath(const std::string& folder, const char* name) {
  return folder + "/" + name;
}

void WriteHandOverFile(std::span<const uint8_t> gif, const std::string& handOverGif) {
  const QavStatus written = WriteFileAtomically(handOverGif, gif.data(), gif.size());
  if (!written.IsOk())
    ThrowWriteFault(handOverGif, written);
}

// The list of frames, when the converter wrote one that reads as such.
bool ReadFrameList(const std::string& folder, GifFrameList* list) {
  FileBytes text;
  // A list of the most frames at their longest delays is far below this.
  constexpr uint64_t kLargestList = uint64_t{1} << 20;
  if (!ReadRegularFile(HandOverPath(folder, kFrameListName), kLargestList, &text).IsOk())
    return false;
  return ParseFrameList({reinterpret_cast<const char*>(text.data.get()), text.size}, list);
}

// The converter's last non-empty line of stderr: its one-line reason, without the prefixes
// that name the converter and the hand-over file, which the user never chose (the error names
// the user's own file instead).
std::string LastLineOf(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.remove_suffix(1);
  }
  const size_t newline = text.find_last_of('\n');
  std::string_view line = newline == std::string_view::npos ? text : text.substr(newline + 1);
  for (const std::string_view prefix :
       {std::string_view("picconv: "), std::string_view(kGifHandOverName)}) {
    if (line.starts_with(prefix))
      line.remove_prefix(prefix.size());
    if (line.starts_with(": "))
      line.remove_prefix(2);
  }
  return std::string(line);
}

std::string FailureReason(const std::string& converterPath, const ProcessOutcome& outcome) {
  if (!outcome.started) {
    return "cannot start " + converterPath + ": " + outcome.startError;
  }
  std::string reason = LastLineOf(outcome.standardError);
  if (!reason.empty()) {
    return reason;
  }
  if (outcome.exitedNormally) {
    return "the converter ended with status " + std::to_string(outcome.exitStatus);
  }
  if (outcome.terminatingSignal != 0) {
    return "the converter was ended by signal " + std::to_string(outcome.terminatingSignal) + " (" +
           strsignal(outcome.terminatingSignal) + ")";
  }
  return "the end of the converter could not be awaited";
}

}  // namespace

std::string ConverterForExecutable(const std::string& executablePath) {
  const size_t slash = executablePath.find_last_of('/');
  if (slash == std::string::npos) {
    return {};
  }
  const std::string folder = executablePath.substr(0, slash + 1);
  // The installed layout is asked first: an installed program must never run a "picconv"
  // that something else put into its bin folder.
  const std::string installed = folder + QAV_CONVERTER_FROM_BINDIR "/picconv";
  if (access(installed.c_str(), X_OK) == 0) {
    return installed;
  }
  return folder + "picconv";
}

std::string ConverterForThisProgram() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) {
    return {};
  }
  return ConverterForExecutable(std::string(path, static_cast<size_t>(length)));
}

void ConvertGifThroughPicconv(const std::string& gifFileName, const std::string& converterPath,
                              TBitmap& target, TGifFrames* frames,
                              const std::string& handOverParent) {
  // The user's file is read whole first, as a regular file of at most the largest size any
  // reader takes: a name that leads to a device or a pipe can neither stall the copy nor make
  // it write without end.
  FileBytes gif;
  const QavStatus read = ReadRegularFile(gifFileName, kMaxImageFileBytes, &gif);
  if (!read.IsOk())
    throw EFOpenError(gifFileName, QavSentence(read));
  ConvertGifBytesThroughPicconv(gif.Span(), gifFileName, converterPath, target, frames,
                                handOverParent);
}

void ConvertGifBytesThroughPicconv(std::span<const uint8_t> gif, const std::string& gifFileName,
                                   const std::string& converterPath, TBitmap& target,
                                   TGifFrames* frames, const std::string& handOverParent) {
  const TPrivateFolder folder(handOverParent, "qavshow-gif-");
  if (folder.Path().empty()) {
    throw EGifConversionError(gifFileName, "The folder for the converter's files cannot be made: " +
                                               folder.Error() + ".");
  }
  WriteHandOverFile(gif, HandOverPath(folder.Path(), kGifHandOverName));
  if (converterPath.empty()) {
    throw EGifConversionError(gifFileName, "the folder of the running program is not known");
  }
  const std::vector<std::string> arguments =
      frames != nullptr ? std::vector<std::string>{"--frames"} : std::vector<std::string>{};
  const ProcessOutcome outcome = RunProgramAndWait(converterPath, folder.Path(), arguments);
  if (!outcome.Succeeded()) {
    throw EGifConversionError(gifFileName, FailureReason(converterPath, outcome));
  }
  const std::string handOverBitmap = HandOverPath(folder.Path(), kBitmapHandOverName);
  TBitmap still;
  RaiseIfBitmapFault(handOverBitmap, still.LoadFromBitmapFile(handOverBitmap));
  if (frames != nullptr)
    LoadHandedFrames(folder.Path(), still, kFrameMemoryBudget, frames);
  target.ShareStorageOf(still);
}

// Each file is removed once it is read, so that a frame is on disk and in memory at once no
// longer than needed.
void LoadHandedFrames(const std::string& folder, const TBitmap& still, uint64_t memoryBudget,
                      TGifFrames* frames) {
  *frames = TGifFrames();
  GifFrameList list;
  if (!ReadFrameList(folder, &list))
    return;
  uint64_t memory = 0;
  TGifFrames loaded;
  for (size_t i = 0; i < list.delays.size(); ++i) {
    const std::string path = HandOverPath(folder, FrameFileName(static_cast<int>(i) + 1).c_str());
    auto bitmap = std::make_unique<TBitmap>();
    const bool sound = bitmap->LoadFromBitmapFile(path).IsOk() &&
                       bitmap->GetWidth() == still.GetWidth() &&
                       bitmap->GetHeight() == still.GetHeight();
    std::error_code gone;
    std::filesystem::remove(path, gone);
    memory += sound ? FrameMemoryBytes(*bitmap) : 0;
    if (!sound || memory > memoryBudget)
      break;
    loaded.Bitmaps.push_back(std::move(bitmap));
    loaded.Delays.push_back(list.delays[i]);
  }
  if (loaded.Count() < 2)
    return;
  loaded.LoopCount = list.loopCount;
  loaded.ImageCount = list.imageCount;
  *frames = std::move(loaded);
}
