#pragma once
// The state of the viewer that every command reads and changes: the record of the last QAV
// file opened, the animation of the last GIF file opened, the bitmap shown, and the empty
// bitmap that clears the picture. The main window inherits it so the names stay those of the
// window; qavconv holds one of its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "app/viewer/gif_animation.h"
#include "codec/reader/decode_options.h"
#include "codec/reader/qav_record.h"
#include "formats/file_kind.h"
#include "surface/bitmap.h"
#include "surface/picture.h"

struct TViewerState {
  // Made at start-up, never changed; every Open that recognises its file shows it first.
  TBitmap BlankBitmap;
  // The record of the last QAV file opened; released by the next Open that recognises a file.
  std::unique_ptr<TQAV> CurrentQAV;
  // The bitmap that the picture held when the last load completed; owned by the picture, or
  // for an animation by CurrentAnimation (its still, while the picture plays the frames).
  TBitmap* CurrentBitmap = nullptr;
  // The animation of the last GIF file opened when it has frames to play; released by the
  // next Open that recognises a file.
  std::unique_ptr<TGifAnimation> CurrentAnimation;
  // Set by a front end that plays animations; without it a GIF file gives only its still
  // (qavconv), and no frames are made.
  bool PlaysAnimations = false;
  // The kind of file Open worked out from the content (from the name where it shows none).
  int FileKind = fkNone;
  // The picture of the image control.
  TPicture Picture;
  // The GIF converter program; set by the front end.
  std::string ConverterPath;
  // Where GIF opening makes the private folder of each conversion; empty: the system's
  // temporary folder.
  std::string HandOverFolder;
  // Reads a picture of another format (PNG, JPEG, ...) into a true-colour bitmap; set by a
  // front end that has such readers. False when it cannot, with *reason saying why in a few
  // words, or left empty when the format is not one it knows.
  std::function<bool(std::span<const uint8_t> bytes, TBitmap& target, std::string* reason)>
      OtherPictureReader;
  // How Open and Reiterate decode QAV files; set by the front end. The defaults start no thread.
  QavDecodeOptions DecodeOptions;
};
