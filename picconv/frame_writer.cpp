/*
 * Decodes the animation frame by frame and saves each frame as a numbered bitmap file in folder.
 * The callback given to DecodeGifFrames returns false to stop the decoding early. The frame list
 * is written atomically, and only when at least two frames were saved.
 */
#include "picconv/frame_writer.h"

#include "base/atomic_file.h"
#include "gif/gif_frame_hand_over.h"
#include "gif/gif_to_bitmap.h"
#include "surface/bitmap.h"

QavStatus WriteAnimationFrames(std::span<const uint8_t> gif, const GifAnimationOutline& outline,
                               uint64_t memoryBudget, const std::string& folder) {
  GifFrameList list{outline.loopCount, outline.imageCount, {}};
  uint64_t memory = 0;
  // The callback returns only a bool, so its failure is carried out through this value.
  QavStatus written = QavStatus::Ok();
  const QavStatus decoded = DecodeGifFrames(gif, [&](GifFrame frame) {
    TBitmap bitmap;
    written = FillBitmapFromGif(frame.picture, bitmap);
    const uint64_t frameMemory = FrameMemoryBytes(bitmap);
    // Hitting the budget or the frame cap stops the decoding but leaves written OK. For example,
    // with a budget of 100 MB and frames of 30 MB, three frames are kept: the fourth would take
    // the total to 120 MB.
    if (!written.IsOk() || memory + frameMemory > memoryBudget ||
        list.delays.size() >= static_cast<size_t>(kMaxHandedFrames))
      return false;
    const int number = static_cast<int>(list.delays.size()) + 1;
    written = bitmap.SaveToBitmapFile(folder + "/" + FrameFileName(number));
    if (!written.IsOk())
      return false;
    memory += frameMemory;
    list.delays.push_back(frame.delay);
    return true;
  });
  QAV_RETURN_IF_FAILED(decoded);
  QAV_RETURN_IF_FAILED(written);
  if (list.delays.size() < 2)
    return QavStatus::Ok();
  const std::string text = FrameListText(list);
  return WriteFileAtomically(folder + "/" + kFrameListName,
                             reinterpret_cast<const uint8_t*>(text.data()), text.size());
}
