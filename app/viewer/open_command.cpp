#include "app/viewer/open_command.h"

#include "app/viewer/gif_bridge.h"
#include "base/limits.h"
#include "base/regular_file.h"
#include "base/status.h"
#include "codec/reader/qav_reader.h"
#include "formats/file_kind.h"
#include "formats/refusals.h"

void ThrowQavFault(const std::string& path, const QavStatus& status) {
  ThrowRefusal(QavFileRefusal(path, status));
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

void ShowRecordPicture(TViewerState& state) {
  if (!state.CurrentQAV || state.Picture.GetBitmap().SharesStorageWith(*state.CurrentQAV->bitmap))
    return;
  state.Picture.AssignBitmap(*state.CurrentQAV->bitmap);
  state.CurrentBitmap = &state.Picture.GetBitmap();
}

void ShowOpenedPicture(TViewerState& state, TViewerState& opened) {
  ReleasePreviousImage(state);
  state.FileKind = opened.FileKind;
  state.CurrentQAV = std::move(opened.CurrentQAV);
  state.CurrentAnimation = std::move(opened.CurrentAnimation);
  state.Picture.AssignBitmap(opened.Picture.GetBitmap());
  state.CurrentBitmap =
      state.CurrentAnimation ? &state.CurrentAnimation->Still : &state.Picture.GetBitmap();
  ReleasePreviousImage(opened);
}

namespace {

// The record is current before its file is decoded, whatever the reader then does.
TQAV& StartQAVRecord(TViewerState& state) {
  state.CurrentQAV = std::make_unique<TQAV>();
  return *state.CurrentQAV;
}

void OpenQAVBytes(TViewerState& state, const std::string& path, std::span<const uint8_t> bytes) {
  TQAV& record = StartQAVRecord(state);
  const QavStatus status = ReadQAVBytes(&record, bytes, state.DecodeOptions);
  state.Picture.AssignBitmap(*record.bitmap);
  // A file that is not shown leaves nothing to save: Save then says so instead of writing the
  // empty bitmap over the user's file.
  if (!status.IsOk())
    ThrowQavFault(path, status);
  state.CurrentBitmap = &state.Picture.GetBitmap();
}

// The picture shows the still until the frames are played; an animation keeps the still for
// Save and Properties, since playing gives the picture a frame at a time.
void OpenGifBytes(TViewerState& state, const std::string& path, std::span<const uint8_t> bytes) {
  TBitmap& target = state.Picture.GetBitmap();
  TGifFrames frames;
  ConvertGifBytesThroughPicconv(bytes, path, state.ConverterPath, target,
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

// The file's block becomes the picture's rows where its layout allows: a large picture is
// never held twice.
void OpenBitmapFile(TViewerState& state, const std::string& path, FileBytes file) {
  TBitmap& target = state.Picture.GetBitmap();
  RaiseIfBitmapFault(path, target.TakeBitmapFile(std::move(file)));
  state.Picture.Changed();
  state.CurrentBitmap = &target;
}

void OpenOtherPicture(TViewerState& state, const std::string& path,
                      std::span<const uint8_t> bytes) {
  TBitmap& target = state.Picture.GetBitmap();
  std::string reason;
  const bool tried = static_cast<bool>(state.OtherPictureReader);
  if (!tried || !state.OtherPictureReader(bytes, target, &reason))
    ThrowRefusal(CannotShowFile(path, OtherPictureReason(state.FileKind, tried, reason)));
  state.Picture.Changed();
  state.CurrentBitmap = &target;
}

}  // namespace

bool OpenImageFile(TViewerState& state, const std::string& path) {
  // As in the original Open, nothing of the previous picture stays once a file is chosen; its
  // memory is free before the new file is read.
  ReleasePreviousImage(state);
  FileBytes file;
  const QavStatus read = ReadRegularFile(path, kMaxImageFileBytes, &file);
  if (!read.IsOk()) {
    // Told as the loader the name points to would tell it.
    state.FileKind = FileKindFromExtension(path);
    if (state.FileKind == fkQAV)
      StartQAVRecord(state);
    ThrowRefusal(UnreadFileRefusal(path, read));
  }
  const std::span<const uint8_t> bytes = file.Span();
  state.FileKind = ChooseFileKind(bytes, path);
  switch (state.FileKind) {
    case fkQAV:
      OpenQAVBytes(state, path, bytes);
      break;
    case fkGIF:
      OpenGifBytes(state, path, bytes);
      break;
    case fkBitmap:
      OpenBitmapFile(state, path, std::move(file));
      break;
    default:
      OpenOtherPicture(state, path, bytes);
      break;
  }
  return true;
}
