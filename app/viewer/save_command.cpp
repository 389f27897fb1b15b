/*
 * Saves the shown picture through an atomic file. A QAV encoding is made in memory before any file
 * is opened. The chosen writer then fills the file, and Commit puts it in place. Any failing
 * status becomes an exception; only a PNG failure other than a write fault is reported as the
 * encoder's.
 */
#include "app/viewer/save_command.h"

#include "app/viewer/qav_save.h"
#include "formats/file_kind.h"
#include "surface/png_writer.h"

EQavSaveRefused::EQavSaveRefused(const std::string& fileName, std::string reason)
    : Exception("Cannot save file " + fileName + " as QAV", std::move(reason)) {}

namespace {

// Any format other than QAV and PNG (WindowsBitmap) goes through the bitmap's own file writer;
// qavFile is read only for QAV.
QavStatus WriteInFormat(const TBitmap& picture, TSaveFormat format,
                        const std::vector<uint8_t>& qavFile, TAtomicFile& output) {
  switch (format) {
    case TSaveFormat::QavCompressed:
      return output.Put(qavFile.data(), qavFile.size());
    case TSaveFormat::Png:
      return WritePngToDescriptor(picture, output.Descriptor());
    default:
      return picture.WriteBitmapFile(output);
  }
}

}  // namespace

// The extension overrides the chosen filter; a name such as "photo.jpg", or one with no extension,
// keeps the chosen format.
TSaveFormat SaveFormatForName(const std::string& path, TSaveFormat chosen) {
  const std::string extension = LowerCaseExtension(path);
  if (extension == "bmp")
    return TSaveFormat::WindowsBitmap;
  if (extension == "qav")
    return TSaveFormat::QavCompressed;
  return extension == "png" ? TSaveFormat::Png : chosen;
}

void SaveImageFile(const TViewerState& state, const std::string& path, TSaveFormat format,
                   TTemporaryFileKeeper* keeper) {
  if (state.CurrentBitmap == nullptr)
    throw ENoPictureToSave();
  const TBitmap& picture = *state.CurrentBitmap;
  // A picture QAV cannot hold is refused before anything is written.
  std::vector<uint8_t> qavFile;
  if (format == TSaveFormat::QavCompressed) {
    std::string refusal;
    qavFile = QavFileOfPicture(picture, &refusal);
    if (qavFile.empty())
      throw EQavSaveRefused(path, refusal);
  }
  // Each step runs only while the one before succeeded, so the first failing status is the one
  // reported.
  TAtomicFile output(path, keeper);
  QavStatus status = output.Open();
  if (status.IsOk())
    status = WriteInFormat(picture, format, qavFile, output);
  if (status.IsOk())
    status = output.Commit();
  if (status.IsOk())
    return;
  // CannotWrite during a PNG save is treated as a write fault like any other format's.
  if (status != QavCode::CannotWrite && format == TSaveFormat::Png)
    throw EPngWriteError(path, QavSentence(status));
  ThrowWriteFault(path, status);
}
