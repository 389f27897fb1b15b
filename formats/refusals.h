#pragma once
// The words of every refusal a file can meet on its way to the screen: the heading of the
// viewer's error box, which names the file, and the detail under it, which says why. The viewer
// raises them as its error classes, qavconv prints them, picconv gives its reasons from here and
// the web page shows them, so a refused file reads the same wherever it is opened.

#include <string>

#include "base/status.h"

// Which of the viewer's error classes carries a refusal.
enum class TRefusalKind {
  CannotOpenFile,    // EFOpenError: the file could not be had at all
  CannotCreateFile,  // EFCreateError
  InvalidGraphic,    // EInvalidGraphic: the file was had, its picture cannot be shown
  CannotConvertGif,  // EGifConversionError
  CannotWritePng,    // EPngWriteError
};

struct TRefusal {
  TRefusalKind kind = TRefusalKind::InvalidGraphic;
  std::string heading;
  std::string detail;  // may be empty
};

// "Cannot open file %s": a file that cannot be opened, is no regular file, is too large for
// any picture or cannot be read.
TRefusal CannotOpenFile(const std::string& path, std::string detail);
// "Cannot create file %s".
TRefusal CannotCreateFile(const std::string& path, std::string detail);
// "Cannot write PNG file %s".
TRefusal CannotWritePngFile(const std::string& path, std::string reason);
// "Cannot show QAV file %s": a QAV file that was read but cannot be shown.
TRefusal CannotShowQavFile(const std::string& path, std::string sentence);
// "Cannot show file %s": a file that is no QAV file, Windows bitmap or GIF image, and that no
// reader of other pictures could show either.
TRefusal CannotShowFile(const std::string& path, std::string sentence);
// "Cannot convert GIF file %s", with the converter's one-line reason.
TRefusal CannotConvertGifFile(const std::string& path, std::string reason);
// "Cannot decode the picture again": Reiterate failed; the picture stays as it was.
TRefusal CannotDecodeAgain(const QavStatus& status);
// "Out of memory": a command that ran out of memory outside the codec, which says so itself.
TRefusal OutOfMemoryRefusal();

// A Windows bitmap that cannot be loaded: "Cannot open file %s" for a file that cannot be
// reached; "Invalid pixel format" for a layout that cannot be made; otherwise "Bitmap image is
// not valid" with "<path>: <reason>" (the reason alone when there is no path, or when the file
// is too large for any picture).
TRefusal BitmapFileRefusal(const std::string& path, const QavStatus& status);
// A QAV file that cannot be read or shown: "Cannot open file %s" for a file that cannot be
// reached, "Cannot show QAV file %s" otherwise; the detail is the status's sentence.
TRefusal QavFileRefusal(const std::string& path, const QavStatus& status);
// A file whose bytes could not be had (or were not taken, being too many): told as the loader
// its extension points to tells it, since there are no bytes to tell its kind by.
TRefusal UnreadFileRefusal(const std::string& path, const QavStatus& status);

// Why a file that is no QAV file, Windows bitmap or GIF image is not shown, for
// CannotShowFile: `kind` is the file's (fkOtherPicture or fkNone), `readerTried` whether a
// reader of other pictures was asked, `readerReason` what it said when it failed.
std::string OtherPictureReason(int kind, bool readerTried, const std::string& readerReason);

// picconv's reasons, which the viewer shows under "Cannot convert GIF file %s": the picture
// was decoded but its bitmap could not be made or written, or memory ran out.
std::string GifNotSavedReason(const QavStatus& status);
inline constexpr const char* kGifOutOfMemoryReason =
    "There is not enough memory to convert the file.";
