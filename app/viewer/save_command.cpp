#include "app/viewer/save_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/viewer/qav_save.h"
#include "formats/file_kind.h"
#include "surface/file_bytes.h"
#include "surface/png_writer.h"

EQavSaveRefused::EQavSaveRefused(const std::string& fileName, std::string reason)
    : Exception("Cannot save file " + fileName + " as QAV", std::move(reason)) {}

namespace {

void SaveQavFile(const TBitmap& picture, const std::string& path) {
  std::string refusal;
  const std::vector<uint8_t> file = QavFileOfPicture(picture, &refusal);
  if (file.empty())
    throw EQavSaveRefused(path, refusal);
  TFileWriter writer(path);
  writer.Put(file.data(), file.size());
  writer.Finish();
}

void SavePngFile(const TBitmap& picture, const std::string& path) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0)
    throw EFCreateError(path, std::strerror(errno));
  try {
    WritePngToDescriptor(picture, descriptor, path);
  } catch (...) {
    close(descriptor);
    throw;
  }
  if (close(descriptor) != 0)
    throw EFCreateError(path, std::strerror(errno));
}

}  // namespace

TSaveFormat SaveFormatForName(const std::string& path, TSaveFormat chosen) {
  const std::string extension = LowerCaseExtension(path);
  if (extension == "bmp")
    return TSaveFormat::WindowsBitmap;
  if (extension == "qav")
    return TSaveFormat::QavCompressed;
  return extension == "png" ? TSaveFormat::Png : chosen;
}

void SaveImageFile(const TViewerState& state, const std::string& path, TSaveFormat format) {
  if (state.CurrentBitmap == nullptr)
    throw ENoPictureToSave();
  switch (format) {
    case TSaveFormat::QavCompressed:
      SaveQavFile(*state.CurrentBitmap, path);
      break;
    case TSaveFormat::Png:
      SavePngFile(*state.CurrentBitmap, path);
      break;
    default:
      state.CurrentBitmap->SaveToBitmapFile(path);
      break;
  }
}
