#pragma once
// The viewer's side of the GIF bridge: the chosen GIF file is copied to "picconv.gif" in a
// private folder made for this one conversion, the converter program picconv turns it into
// "picconv.bmp" there (with the frames of an animation, when they are asked for), that bitmap
// is loaded, and the folder is removed with everything in it. The converter stays a process
// of its own, so a damaged file cannot take the viewer down; the user's folders and the
// working directory are never written.

#include <cstdint>
#include <span>
#include <string>

#include "app/viewer/gif_animation.h"
#include "app/viewer/graphic_errors.h"
#include "surface/bitmap.h"

// The hand-over names, in the conversion's private folder.
inline constexpr const char* kGifHandOverName = "picconv.gif";
inline constexpr const char* kBitmapHandOverName = "picconv.bmp";

// The converter of a program at executablePath: in the installed layout the helper folder
// QAV_CONVERTER_FROM_BINDIR (relative to the program's folder, "../libexec/qavshow"), when the
// converter is there; otherwise "picconv" beside the program, as in the build tree. Never the
// working directory or PATH.
std::string ConverterForExecutable(const std::string& executablePath);

// The converter of the running program (empty when its own path cannot be read).
std::string ConverterForThisProgram();

// Copies gifFileName to "picconv.gif" in a private folder made in handOverParent (empty: the
// system's temporary folder), runs the converter there (waiting without a time limit), loads
// "picconv.bmp" into target and removes the folder. With frames given, the converter is asked
// for the frames of an animation too, and they are loaded into *frames within the memory
// budget of gif/gif_frame_hand_over.h; *frames holds none when the file is no animation, or
// when fewer than two frames could be had (the still is shown then, as for any picture).
// Raises EFOpenError for the chosen file, EFCreateError for the copy, EGifConversionError when
// the private folder cannot be made or the converter cannot be started or fails (target is
// then left as it was), and the bitmap loader's errors for "picconv.bmp".
void ConvertGifThroughPicconv(const std::string& gifFileName, const std::string& converterPath,
                              TBitmap& target, TGifFrames* frames = nullptr,
                              const std::string& handOverParent = {});

// The same for a GIF image already read: its bytes are handed over as they are. gifFileName
// names the image in errors.
void ConvertGifBytesThroughPicconv(std::span<const uint8_t> gif, const std::string& gifFileName,
                                   const std::string& converterPath, TBitmap& target,
                                   TGifFrames* frames = nullptr,
                                   const std::string& handOverParent = {});

// Loads the frames that the converter listed in folder into *frames, in order, while they are
// sound bitmaps of the still's size and together within memoryBudget bytes; *frames holds
// none when there is no list or fewer than two frames could be loaded.
void LoadHandedFrames(const std::string& folder, const TBitmap& still, uint64_t memoryBudget,
                      TGifFrames* frames);
