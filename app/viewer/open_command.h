#pragma once
// File > Open after the dialog: the release of the previous image, the one read of the file,
// the choice of its loader by its content (its name only where the content shows no kind),
// and the loaders.

#include <string>

#include "app/viewer/graphic_errors.h"
#include "app/viewer/viewer_state.h"
#include "base/status.h"
#include "codec/reader/decode_options.h"

// Raises what a refused QAV file shows (QavFileRefusal): EFOpenError "Cannot open file %s" for
// a file that cannot be reached, EInvalidGraphic "Cannot show QAV file %s" otherwise; the detail
// is the status's sentence.
[[noreturn]] void ThrowQavFault(const std::string& path, const QavStatus& status);

// What the window's Open and Reiterate decode with: a fractal file on the QAVloader thread at
// time-critical priority, as the window's Open always has, and the loops on `workers`, which
// the window makes at start on its own thread (so they never take the loader's priority) and
// keeps for its life.
QavDecodeOptions WindowDecodeOptions(TWorkerPool* workers);

// Gives the picture the blank bitmap and destroys the current QAV record with its arrays.
void ReleasePreviousImage(TViewerState& state);

// Gives the picture the current QAV record's bitmap again, as the load does, when an edit
// (a turn) left the picture with rows of its own: a re-decode writes into the record's bitmap
// and must be seen. Nothing without a current record.
void ShowRecordPicture(TViewerState& state);

// Shows what another state opened (ahead, on another thread) as if Open had just read it here:
// the previous image is released, and the opened record or animation, if any, and its picture
// become current, sharing their rows as after a load. `opened` is left without them.
void ShowOpenedPicture(TViewerState& state, TViewerState& opened);

// Opens the file named by a full path: releases the previous image, reads the file once, and
// hands its bytes to the loader its content calls for (FileKind), or to the state's
// OtherPictureReader for any other picture. Returns true; a file that cannot be shown raises
// the error that says why, with the previous image already released and, for a QAV file, its
// new record already current.
bool OpenImageFile(TViewerState& state, const std::string& path);
