#include "app/viewer/save_command.h"

void SaveImageFile(const TViewerState& state, const std::string& path) {
  if (state.CurrentBitmap == nullptr)
    throw ENoPictureToSave();
  const QavStatus saved = state.CurrentBitmap->SaveToBitmapFile(path);
  if (!saved.IsOk())
    ThrowWriteFault(path, saved);
}
