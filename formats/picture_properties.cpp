/*
 * Turns a shown bitmap into the text lines of a properties listing, naming its pixel format
 * through PixelFormatText.
 */
#include "formats/picture_properties.h"

std::string PixelFormatText(int ordinal) {
  switch (ordinal) {
    case pf1bit:
      return "1 bit, monochrome";
    case pf4bit:
      return "4 bit, palette, 16 color";
    case pf8bit:
      return "8 bit, palette, 256 color";
    case pf15bit:
      return "15 bit, RGB HiColor";
    case pf16bit:
      return "16 bit, RGB HiColor";
    case pf24bit:
      return "24 bit, RGB TrueColor";
    case pf32bit:
      return "32 bit, RGB TrueColor";
    default:
      return "Unknown";
  }
}

std::vector<std::string> PicturePropertiesLines(bool qavRecordCurrent, const TBitmap* shown) {
  const std::string rule(30, '-');
  const int width = shown != nullptr ? shown->GetWidth() : 0;
  const int height = shown != nullptr ? shown->GetHeight() : 0;
  // With no bitmap, the lines read 0 by 0 with whatever text PixelFormatText gives for pfDevice.
  const int format = shown != nullptr ? shown->GetPixelFormat() : pfDevice;
  // Both storage strings are 30 characters, as is the rule. For example, "Memory storage: " (16)
  // plus "QAV class 1" (11) plus 3 spaces makes 30.
  return {
      rule,
      qavRecordCurrent ? "Memory storage: QAV class 1   " : "Memory storage: Windows Bitmap",
      rule,
      "X size (pixels):  " + std::to_string(width),
      "Y size         :  " + std::to_string(height),
      "Format         :  " + PixelFormatText(format),
  };
}
