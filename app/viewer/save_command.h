#pragma once
// File > Save after the dialog: the shown picture written in the format chosen.

#include <string>

#include "app/viewer/graphic_errors.h"
#include "app/viewer/viewer_state.h"
#include "base/atomic_file.h"

// Save before any picture was loaded, or after an Open that failed: "There is no picture to
// save". Writing the blank picture would silently leave an empty file under the chosen name.
class ENoPictureToSave : public Exception {
 public:
  ENoPictureToSave() : Exception("There is no picture to save") {}
};

// A picture the chosen format cannot hold as it is: "Cannot save file %s as QAV", with the
// reason as the detail.
class EQavSaveRefused : public Exception {
 public:
  EQavSaveRefused(const std::string& fileName, std::string reason);
};

// The formats of the Save dialog's filters, in their order.
enum class TSaveFormat { WindowsBitmap, QavCompressed, Png };

// The format a name is saved in: the one its extension names (".bmp", ".qav", ".png", in any
// case), so that a typed "photo.png" is a PNG image whatever filter was left chosen; else the
// chosen one.
TSaveFormat SaveFormatForName(const std::string& path, TSaveFormat chosen);

// Writes CurrentBitmap under exactly the given name: as a Windows bitmap in its own pixel
// format, as a QAV file (see qav_save.h; EQavSaveRefused, writing nothing, for a picture of too
// many colours) or as a PNG image (EPngWriteError when the encoder fails). An existing file is
// replaced only by a complete new one (base/atomic_file.h): when the writing fails
// (EFCreateError) the file there is as it was. `keeper` tracks the temporary file for a program
// that removes it when interrupted.
void SaveImageFile(const TViewerState& state, const std::string& path,
                   TSaveFormat format = TSaveFormat::WindowsBitmap,
                   TTemporaryFileKeeper* keeper = nullptr);
