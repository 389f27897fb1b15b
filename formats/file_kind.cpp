/*
 * Picks a loader for a file by matching its first bytes against fixed signatures, and falls back
 * to the lowercased extension of the file's own name only when no signature matches.
 * ChooseFileKind asks FileKindFromContent first and calls FileKindFromExtension only on fkNone.
 */
#include "formats/file_kind.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

bool StartsWith(std::span<const uint8_t> head, std::string_view signature, size_t offset = 0) {
  // A head shorter than offset plus the signature never matches, so an empty or truncated file
  // falls through to fkNone without any read past its bytes.
  if (head.size() < offset + signature.size())
    return false;
  // Each signature char is cast to uint8_t, so high bytes such as 0xFF or 0x89 compare equal to
  // the raw file bytes even where char is signed.
  return std::equal(
      signature.begin(), signature.end(), head.begin() + static_cast<ptrdiff_t>(offset),
      [](char expected, uint8_t actual) { return static_cast<uint8_t>(expected) == actual; });
}

bool IsOtherPicture(std::span<const uint8_t> head) {
  using namespace std::string_view_literals;
  // The sv literals keep their embedded zero bytes, so "II*\0" checks all four bytes; a plain
  // literal would convert through its C-string length and stop at the zero.
  return StartsWith(head, "\x89PNG\r\n\x1a\n"sv) || StartsWith(head, "\xFF\xD8\xFF"sv) ||
         (StartsWith(head, "RIFF"sv) && StartsWith(head, "WEBP"sv, 8)) ||
         StartsWith(head, "II*\0"sv) || StartsWith(head, "MM\0*"sv);
}

}  // namespace

std::string LowerCaseExtension(const std::string& path) {
  // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept
  // as the name.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  const size_t dot = name.find_last_of('.');
  // Both "notes" and "notes." give an empty extension.
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  for (char& c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

int FileKindFromContent(std::span<const uint8_t> head) {
  if (StartsWith(head, "QAV"))
    return fkQAV;
  if (StartsWith(head, "BM"))
    return fkBitmap;
  if (StartsWith(head, "GIF8"))
    return fkGIF;
  return IsOtherPicture(head) ? fkOtherPicture : fkNone;
}

int FileKindFromExtension(const std::string& path) {
  const std::string extension = LowerCaseExtension(path);
  if (extension == "qav")
    return fkQAV;
  if (extension == "bmp" || extension == "dib")
    return fkBitmap;
  return extension == "gif" ? fkGIF : fkNone;
}

int ChooseFileKind(std::span<const uint8_t> head, const std::string& path) {
  const int byContent = FileKindFromContent(head);
  return byContent != fkNone ? byContent : FileKindFromExtension(path);
}
