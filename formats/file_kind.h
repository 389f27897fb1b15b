#pragma once
// Which loader a file goes to: decided by the file's first bytes, by its name only when they
// show no kind of picture.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

enum TFileKind : int {
  fkNone = 0,
  fkQAV = 1,
  fkGIF = 2,
  fkBitmap = 3,
  // A picture of another format (PNG, JPEG, ...), for the platform's image readers.
  fkOtherPicture = 4,
};

// How many of a file's first bytes FileKindFromContent looks at; fewer do for a shorter file.
inline constexpr size_t kKindSignatureBytes = 12;

// The kind the first bytes show: "QAV" a QAV file, "BM" a Windows bitmap, "GIF8" a GIF image;
// the signatures of PNG, JPEG, WebP and TIFF another picture; fkNone for anything else,
// an empty file among it.
int FileKindFromContent(std::span<const uint8_t> head);

// The extension of the file's own name, in lower case and without its dot ("png" for
// "/pics/Photo.PNG"); empty when the name has none. The folders on the way are not looked at.
std::string LowerCaseExtension(const std::string& path);

// The kind the extension of the file's own name names, in any case: ".qav", ".bmp" (also
// ".dib"), ".gif"; fkNone for any other. The folders on the way are not looked at.
int FileKindFromExtension(const std::string& path);

// The kind of a file: its content's, or, when the content shows none, its extension's (so that
// a damaged "photo.qav" still gets the QAV reader's word on what is wrong with it). fkNone
// when neither tells: the file may still be a picture the platform's readers know.
int ChooseFileKind(std::span<const uint8_t> head, const std::string& path);
