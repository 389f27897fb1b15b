/*
 * Builds the status bar's two texts. The picture text joins name, size, format and zoom with
 * two-space gaps, then adds the pass, frame and pause parts only when their fields are set. The
 * pointer text converts one row to ARGB words to read the colour under the pointer. For a palette
 * picture it also reads the index from the raw row.
 */
#include "app/viewer/status_text.h"

#include <vector>

#include "app/viewer/properties_report.h"
#include "surface/pixel_colours.h"

namespace {

constexpr const char* kGap = "  ";

// Takes the red, green and blue bytes of a 0x..RRGGBB word and ignores the top byte: 0x00C86432
// gives "RGB 200, 100, 50".
std::string RgbText(uint32_t xrgb) {
  return "RGB " + std::to_string(xrgb >> 16 & 0xFF) + ", " + std::to_string(xrgb >> 8 & 0xFF) +
         ", " + std::to_string(xrgb & 0xFF);
}

// Up to 8 bits per pixel counts as a palette picture, whose pixels hold indices rather than
// colours.
bool IsPalettePicture(const TBitmap& bitmap) {
  return bitmap.BitsPerPixel() <= 8;
}

// The format's words of the Properties window, but for a picture with alpha, which has no
// format of its own there.
std::string FormatText(const TBitmap& bitmap) {
  if (bitmap.HasAlpha())
    return std::to_string(bitmap.BitsPerPixel()) + " bit, RGB with alpha";
  return PixelFormatText(bitmap.GetPixelFormat());
}

}  // namespace

std::string PictureStatusText(const TPictureStatus& status) {
  const TBitmap* bitmap = status.bitmap;
  // An empty bitmap shows like no bitmap: just the name, which may itself be empty.
  if (bitmap == nullptr || bitmap->Empty())
    return status.fileName;
  // Without a name the text starts with the size, with no leading gap.
  std::string text = status.fileName.empty() ? std::string() : status.fileName + kGap;
  text += std::to_string(bitmap->GetWidth()) + " x " + std::to_string(bitmap->GetHeight()) + ", " +
          FormatText(*bitmap) + kGap + status.zoom.PercentText();
  // lastPass alone decides whether the pass part shows, so before the first pass it reads "pass 0
  // of 8".
  if (status.lastPass > 0)
    text += kGap + std::string("pass ") + std::to_string(status.pass) + " of " +
            std::to_string(status.lastPass);
  if (status.frames > 0) {
    text += kGap + std::string("frame ") + std::to_string(status.frame) + " of " +
            std::to_string(status.frames);
    // The file's count is added only when it exceeds the frames held.
    if (status.framesInFile > status.frames)
      text += " (" + std::to_string(status.framesInFile) + " in the file)";
  }
  if (status.paused)
    text += ", paused";
  return text;
}

std::string PointerStatusText(const TBitmap& bitmap, int x, int y) {
  // Coordinates outside the bitmap, negatives included, give an empty text.
  if (x < 0 || y < 0 || x >= bitmap.GetWidth() || y >= bitmap.GetHeight())
    return std::string();
  // The whole row is converted to read one pixel, so the buffer holds one word for each pixel of
  // the row.
  std::vector<uint32_t> colours(static_cast<size_t>(bitmap.GetWidth()));
  ConvertRowToArgb32(bitmap, y, colours.data());
  const uint32_t colour = colours[static_cast<size_t>(x)];
  // Appended, not prefixed: g++ 12 at -O3 warns falsely about a literal + string temporary.
  std::string text = "(";
  text += std::to_string(x) + ", " + std::to_string(y) + ")" + kGap + RgbText(colour);
  if (bitmap.HasAlpha())
    text += kGap + std::string("alpha ") + std::to_string(colour >> 24);
  if (IsPalettePicture(bitmap))
    text += kGap + std::string("index ") +
            std::to_string(PaletteIndexInRow(bitmap.RowData(y), x, bitmap.BitsPerPixel()));
  return text;
}
