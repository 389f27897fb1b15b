#include "gif/gif_frame_hand_over.h"

#include <algorithm>
#include <charconv>

namespace {

// The largest number a GIF field holds (delays, repeat counts): 16 bits.
constexpr int kLargestField = 65535;

// Splits off the next line (without its line feed); false when none is left.
bool NextLine(std::string_view& text, std::string_view* line) {
  if (text.empty())
    return false;
  const size_t end = text.find('\n');
  *line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return true;
}

// "word number" with the number in [lowest, highest]; nothing else on the line.
bool ParseField(std::string_view line, std::string_view word, int lowest, int highest, int* value) {
  if (line.size() <= word.size() + 1 || line.substr(0, word.size()) != word ||
      line[word.size()] != ' ')
    return false;
  const std::string_view number = line.substr(word.size() + 1);
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), *value);
  return error == std::errc() && end == number.data() + number.size() && *value >= lowest &&
         *value <= highest;
}

}  // namespace

std::string FrameFileName(int frameNumber) {
  return "picconv-frame-" + std::to_string(frameNumber) + ".bmp";
}

uint64_t FrameMemoryBytes(const TBitmap& frame) {
  const uint64_t rows =
      static_cast<uint64_t>(frame.BytesPerRow()) * static_cast<uint64_t>(frame.GetHeight());
  const TPalette* palette = frame.GetPalette();
  return rows + (palette != nullptr ? palette->Size() * sizeof(PALETTEENTRY) : 0);
}

std::string FrameListText(const GifFrameList& list) {
  std::string text = "loop " + std::to_string(list.loopCount) + "\nimages " +
                     std::to_string(list.imageCount) + "\n";
  for (const int delay : list.delays)
    text += "delay " + std::to_string(delay) + "\n";
  return text;
}

bool ParseFrameList(std::string_view text, GifFrameList* list) {
  std::string_view line;
  GifFrameList read;
  if (!NextLine(text, &line) || !ParseField(line, "loop", -1, kLargestField, &read.loopCount))
    return false;
  // An image count of a file read whole stays far below this.
  if (!NextLine(text, &line) || !ParseField(line, "images", 0, 1 << 30, &read.imageCount))
    return false;
  while (NextLine(text, &line)) {
    int delay = 0;
    if (static_cast<int>(read.delays.size()) >= std::min(kMaxHandedFrames, read.imageCount) ||
        !ParseField(line, "delay", 0, kLargestField, &delay))
      return false;
    read.delays.push_back(delay);
  }
  *list = std::move(read);
  return true;
}
