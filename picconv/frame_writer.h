#pragma once
// The frames of an animation written for the viewer, as gif/gif_frame_hand_over.h says: one
// bitmap file a frame as it is decoded, then the list of frames.

#include <cstdint>
#include <span>
#include <string>

#include "base/status.h"
#include "gif/gif_decoder.h"

// Writes the frames of the GIF file held in bytes into folder until they end or the next one
// would take the frames' bitmaps past memoryBudget bytes (or past kMaxHandedFrames), then the
// list when at least two frames were written. The first fault in decoding or writing.
QavStatus WriteAnimationFrames(std::span<const uint8_t> gif, const GifAnimationOutline& outline,
                               uint64_t memoryBudget, const std::string& folder);
