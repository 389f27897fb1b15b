#include "app/viewer/open_command.h"

#include "app/viewer/gif_bridge.h"
#include "base/limits.h"
#include "base/regular_file.h"
#include "base/status.h"
#include "codec/reader/qav_reader.h"
#include "formats/file_kind.h"

EInvalidQAVFile::EInvalidQAVFile(const std::string& fileName, const std::string& sentence)
    : EInvalidGraphic("Cannot show QAV file " + fileName, sentence) {}

void ThrowQavFault(const std::string& path, const QavStatus& status) {
  if (IsFileAccessFault(status.Code()))
    throw EFOpenError(path, QavSentence(status));
  throw EInvalidQAVFile(path, QavSentence(status));
}

QavDecodeOptions WindowDecodeOptions(TWorkerPool* workers) {
  QavDecodeOptions options;
  options.workers = workers;
  options.loaderThread = true;
  options.loaderPriority = TThreadPriority::tpTimeCritical;
  return options;
}

void ReleasePreviousImage(TViewerState& state) {
  state.Picture.AssignBitmap(state.BlankBitmap);
  // The bitmap CurrentBitmap named went with the picture's old bitmap, or goes with the
  // animation.
  state.CurrentBitmap = nullptr;
  state.CurrentQAV.reset();
  state.CurrentAnimation.reset();
}

namespace {

void OpenQAVFile(TViewerState& state, const std::string& path) {
  // The record is current before the file is read, whatever the reader does.
  state.CurrentQAV = std::make_unique<TQAV>();
  const QavStatus status = ReadQAVFileChecked(state.CurrentQAV.get(), path, state.DecodeOptions);
  state.Picture.AssignBitmap(*state.CurrentQAV->bitmap);
  // A file that is not shown leaves nothing to save: Save then says so instead of writing the
  // empty bitmap over the user's file.
  if (!status.IsOk())
    ThrowQavFault(path, status);
  state.CurrentBitmap = &state.Picture.GetBitmap();
}

// The picture shows the still until the frames are played; an animation keeps the still for
// Save and Properties, since playing gives the picture a frame at a time.
void OpenGifFile(TViewerState& state, const std::string& path) {
  TBitmap& target = state.Picture.GetBitmap();
  TGifFrames frames;
  ConvertGifThroughPicconv(path, state.ConverterPath, target,
                           state.PlaysAnimations ? &frames : nullptr, state.HandOverFolder);
  state.Picture.Changed();
  state.CurrentBitmap = &target;
  if (frames.Count() < 2)
    return;
  state.CurrentAnimation = std::make_unique<TGifAnimation>();
  state.CurrentAnimation->Still.ShareStorageOf(target);
  state.CurrentAnimation->Frames = std::move(frames);
  state.CurrentBitmap = &state.CurrentAnimation->Still;
}

// The file is read here rather than by the bitmap surface, so that a name that cannot be read
// is told of in the same sentences as a QAV or GIF file.
void OpenBitmapFile(TViewerState& state, const std::string& path) {
  TBitmap& target = state.Picture.GetBitmap();
  RaiseIfBitmapFault(path, target.LoadFromBitmapFile(path));
  state.Picture.Changed();
  state.CurrentBitmap = &target;
}

}  // namespace

bool OpenImageFile(TViewerState& state, const std::string& path) {
  state.FileKind = FileKindFromName(path);
  if (state.FileKind == fkNone)
    return false;
  ReleasePreviousImage(state);
  switch (state.FileKind) {
    case fkQAV:
      OpenQAVFile(state, path);
      break;
    case fkGIF:
      OpenGifFile(state, path);
      break;
    default:
      OpenBitmapFile(state, path);
      break;
  }
  return true;
}
