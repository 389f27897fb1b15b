/*
 * Builds the reference the plugin tests compare against. WhatTheViewerShows runs qavconv on a
 * file, writing into the scratch folder, and turns either the saved bitmap or the last line of its
 * error output into a ViewerPicture. QavFixtures gathers the .qav files of three folders in sorted
 * order and then appends refused files it writes into the same scratch folder, so repeated calls
 * give the same list in the same order. SignatureOf looks only at the first bytes of a file to
 * tell whether a reader that decides by content would take it.
 */
#include "tests/plugins/viewer_reference.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "surface/bitmap.h"
#include "surface/pixel_colours.h"
#include "tests/support/run_process.h"
#include "tests/support/status_expectations.h"

namespace {

namespace fs = std::filesystem;

// Trailing newlines are dropped first, then everything after the last remaining newline is kept;
// with no newline, rfind gives npos and npos + 1 wraps to 0, so "a\nb\n\n" gives "b" and "b" gives
// "b".
std::string LastLine(const std::string& text) {
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n')
    trimmed.pop_back();
  return trimmed.substr(trimmed.rfind('\n') + 1);
}

// One 32-bit colour per pixel, row y starting at y * width, each row filled by ConvertRowToXrgb32;
// a bitmap with no rows gives an empty vector.
std::vector<uint32_t> Colours(const TBitmap& bitmap) {
  const size_t width = static_cast<size_t>(bitmap.GetWidth());
  std::vector<uint32_t> colours(width * static_cast<size_t>(bitmap.GetHeight()));
  for (int y = 0; y < bitmap.GetHeight(); ++y)
    ConvertRowToXrgb32(bitmap, y, colours.data() + static_cast<size_t>(y) * width);
  return colours;
}

// Only the folder's own entries, not its subfolders, and only regular files whose extension is
// exactly ".qav"; directory order is unspecified, hence the sort in QavFixtures.
void AddQavFilesOf(const fs::path& folder, std::vector<std::string>* paths) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".qav")
      paths->push_back(entry.path().string());
  }
}

// Each value is cut to its low byte by the cast, so the lists below can mix characters and
// numbers.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (const int value : values)
    bytes.push_back(static_cast<uint8_t>(value));
  return bytes;
}

// Files the viewer refuses, each for another reason of its headers or data.
void WriteRefusedFiles(const TemporaryFolder& scratch, std::vector<std::string>* paths) {
  // Half of a readable sample, so its header is whole and the rows stop short.
  std::vector<uint8_t> cut = ReadWholeFile(QAV_SAMPLES_DIR "/coffee-rle-8bit.qav");
  cut.resize(cut.size() / 2);
  // Each short file differs from a well-formed 10-byte common header in one place: the third magic
  // letter, a length of 7 bytes, version 0x32, method 3, and a width of 0.
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> refused = {
      {"not-qav.qav", Bytes({'Q', 'A', 'X', 0, 0x31, 0, 4, 0, 4, 0})},
      {"header-cut.qav", Bytes({'Q', 'A', 'V', 0, 0x31, 0, 4})},
      {"newer-version.qav", Bytes({'Q', 'A', 'V', 0, 0x32, 0, 4, 0, 4, 0})},
      {"unknown-method.qav", Bytes({'Q', 'A', 'V', 0, 0x31, 3, 4, 0, 4, 0})},
      {"no-pixels.qav", Bytes({'Q', 'A', 'V', 0, 0x31, 0, 0, 0, 4, 0})},
      {"rows-cut.qav", cut},
  };
  // The names are fixed, so a later call overwrites the same files in scratch.
  for (const auto& [name, bytes] : refused) {
    WriteWholeFile(scratch.File(name), bytes);
    paths->push_back(scratch.File(name));
  }
}

}  // namespace

// The old bitmap is removed first so that one left from an earlier file can never be read back as
// this file's picture; the error code absorbs the case where none exists.
ViewerPicture WhatTheViewerShows(const std::string& qavPath, const TemporaryFolder& scratch) {
  const std::string saved = scratch.File("viewer.bmp");
  std::error_code ignored;
  fs::remove(saved, ignored);
  const ProcessResult run = RunProcess({QAVCONV_PATH, qavPath, saved});
  ViewerPicture picture;
  // A failed run leaves shown false and the sizes 0; only the sentence is set.
  if (run.exitStatus != 0) {
    picture.sentence = LastLine(run.standardError);
    return picture;
  }
  TBitmap bitmap;
  // EXPECT_OK does not stop the function, so a failed load still yields a picture marked shown.
  EXPECT_OK(bitmap.LoadFromBitmapFile(saved));
  picture.shown = true;
  picture.width = bitmap.GetWidth();
  picture.height = bitmap.GetHeight();
  picture.bitsPerPixel = bitmap.BitsPerPixel();
  picture.colours = Colours(bitmap);
  return picture;
}

// The folder files are sorted before the refused files are appended, so those come last, in the
// order WriteRefusedFiles lists them.
std::vector<std::string> QavFixtures(const TemporaryFolder& scratch) {
  std::vector<std::string> paths;
  AddQavFilesOf(QAV_SAMPLES_DIR, &paths);
  AddQavFilesOf(QAV_FIXTURES_DIR, &paths);
  AddQavFilesOf(QAV_REGRESSIONS_DIR, &paths);
  std::sort(paths.begin(), paths.end());
  WriteRefusedFiles(scratch, &paths);
  return paths;
}

std::string BaseName(const std::string& path) {
  return fs::path(path).filename().string();
}

// The magic is the three bytes "QAV" (the literal's terminator is not compared) and the version is
// byte 4, which needs at least 5 bytes: newer-version.qav gives Magic, header-cut.qav gives
// MagicAndVersion, and not-qav.qav or any file under 3 bytes gives None.
QavSignature SignatureOf(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  if (bytes.size() < 3 || !std::equal(bytes.begin(), bytes.begin() + 3, "QAV"))
    return QavSignature::None;
  constexpr uint8_t kNewestVersion = 0x31;
  return bytes.size() > 4 && bytes[4] <= kNewestVersion ? QavSignature::MagicAndVersion
                                                        : QavSignature::Magic;
}
