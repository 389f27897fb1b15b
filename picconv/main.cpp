// picconv: converts "picconv.gif" in the working directory into the Windows bitmap file
// "picconv.bmp" beside it. Exit status 0 on success; otherwise 1 and one line on stderr, and
// no new "picconv.bmp": the bitmap is written under a temporary name and renamed into place
// only when complete, so an earlier "picconv.bmp" survives a failed conversion untouched.
//
// With the argument --frames, the frames of an animation are written beside the still, as
// gif/gif_frame_hand_over.h says, within its memory budget. They come on top of the still:
// when they cannot be written, picconv says so on stderr but writes no list of frames and
// ends with status 0, the still picture converted.

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/limits.h"
#include "base/regular_file.h"
#include "base/status.h"
#include "formats/refusals.h"
#include "gif/gif_decoder.h"
#include "gif/gif_frame_hand_over.h"
#include "gif/gif_to_bitmap.h"
#include "picconv/frame_writer.h"
#include "surface/bitmap.h"

namespace {

constexpr const char* kInputName = "picconv.gif";
constexpr const char* kOutputName = "picconv.bmp";

// One line, whatever the message holds.
void ReportFailure(const std::string& reason) {
  std::string line = reason;
  for (char& c : line) {
    if (c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  std::fprintf(stderr, "picconv: %s\n", line.c_str());
}

// The conversion's steps; the first that fails says why, in the words a person reads.
std::string Convert(bool withFrames) {
  FileBytes gifBytes;
  QavStatus status = ReadRegularFile(kInputName, kMaxImageFileBytes, &gifBytes);
  if (!status.IsOk())
    return QavSentence(status);
  ComposedGif picture;
  status = DecodeGifPicture(gifBytes.Span(), &picture);
  if (!status.IsOk())
    return QavSentence(status);
  TBitmap bitmap;
  status = FillBitmapFromGif(picture, bitmap);
  if (status.IsOk())
    status = bitmap.SaveToBitmapFile(kOutputName);
  if (!status.IsOk())
    return GifNotSavedReason(status);
  const GifAnimationOutline outline = ReadGifAnimationOutline(gifBytes.Span());
  if (withFrames && outline.IsAnimation()) {
    try {
      status = WriteAnimationFrames(gifBytes.Span(), outline, kFrameMemoryBudget, ".");
    } catch (const std::bad_alloc&) {
      status = QavStatus(QavCode::OutOfMemory);
    }
    if (!status.IsOk())
      ReportFailure("The frames of the animation cannot be saved; the still picture is. " +
                    QavSentence(status));
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const bool withFrames = argc == 2 && std::strcmp(argv[1], "--frames") == 0;
  if (argc > 1 && !withFrames) {
    ReportFailure("The only argument known is --frames.");
    return 1;
  }
  try {
    const std::string failure = Convert(withFrames);
    if (failure.empty())
      return 0;
    ReportFailure(failure);
  } catch (const std::bad_alloc&) {
    ReportFailure(kGifOutOfMemoryReason);
  }
  return 1;
}
