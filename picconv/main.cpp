// picconv: converts "picconv.gif" in the working directory into the Windows bitmap file
// "picconv.bmp" beside it. Exit status 0 on success; otherwise 1 and one line on stderr, and
// no new "picconv.bmp": the bitmap is written under a temporary name and renamed into place
// only when complete, so an earlier "picconv.bmp" survives a failed conversion untouched.

#include <cstdio>
#include <new>
#include <string>

#include "base/limits.h"
#include "base/regular_file.h"
#include "base/status.h"
#include "gif/gif_decoder.h"
#include "gif/gif_to_bitmap.h"
#include "surface/bitmap.h"

namespace {

constexpr const char* kInputName = "picconv.gif";
constexpr const char* kOutputName = "picconv.bmp";

// The conversion's steps; the first that fails says why, in the words a person reads.
std::string Convert() {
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
    return "The converted picture cannot be saved. " + QavSentence(status);
  return {};
}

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

}  // namespace

int main() {
  try {
    const std::string failure = Convert();
    if (failure.empty())
      return 0;
    ReportFailure(failure);
  } catch (const std::bad_alloc&) {
    ReportFailure("There is not enough memory to convert the file.");
  }
  return 1;
}
