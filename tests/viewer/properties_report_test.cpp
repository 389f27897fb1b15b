/*
 * Checks the six lines of the Properties report built from a TViewerState. The storage line
 * depends only on whether CurrentQAV is set. The size and format lines come from the shown bitmap.
 * PixelFormatText maps the format ordinals 0 to 9 to their texts, with Unknown at both ends.
 */
#include "app/viewer/properties_report.h"
#include "tests/support/status_expectations.h"

#include <gtest/gtest.h>

namespace {

// CurrentBitmap must point at the picture's own copy, because source is local and is destroyed
// when this returns.
void ShowBitmap(TViewerState& state, int format, int width, int height) {
  TBitmap source;
  EXPECT_OK(source.SetPixelFormat(format));
  EXPECT_OK(source.SetHeight(height));
  EXPECT_OK(source.SetWidth(width));
  state.Picture.AssignBitmap(source);
  state.CurrentBitmap = &state.Picture.GetBitmap();
}

TEST(PropertiesReport, SixLinesForABitmap) {
  TViewerState state;
  ShowBitmap(state, pf24bit, 640, 480);
  const std::vector<std::string> expected = {
      "------------------------------", "Memory storage: Windows Bitmap",
      "------------------------------", "X size (pixels):  640",
      "Y size         :  480",          "Format         :  24 bit, RGB TrueColor"};
  EXPECT_EQ(PropertiesReportLines(state), expected);
}

// A default TQAV record with an empty bitmap still reports QAV storage, with zero sizes and an
// Unknown format.
TEST(PropertiesReport, QAVStorageDependsOnlyOnTheCurrentRecord) {
  TViewerState state;
  state.CurrentQAV = std::make_unique<TQAV>();
  state.Picture.AssignBitmap(*state.CurrentQAV->bitmap);
  state.CurrentBitmap = &state.Picture.GetBitmap();
  const auto lines = PropertiesReportLines(state);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], "Memory storage: QAV class 1   ");
  EXPECT_EQ(lines[3], "X size (pixels):  0");
  EXPECT_EQ(lines[4], "Y size         :  0");
  EXPECT_EQ(lines[5], "Format         :  Unknown");
}

// With nothing opened, the report keeps all six lines and falls back to the bitmap storage line
// and empty sizes.
TEST(PropertiesReport, BeforeAnyPictureReportsTheEmptyPicture) {
  TViewerState state;
  const auto lines = PropertiesReportLines(state);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], "Memory storage: Windows Bitmap");
  EXPECT_EQ(lines[3], "X size (pixels):  0");
  EXPECT_EQ(lines[5], "Format         :  Unknown");
}

TEST(PropertiesReport, FormatTexts) {
  const char* const expected[] = {"Unknown",
                                  "1 bit, monochrome",
                                  "4 bit, palette, 16 color",
                                  "8 bit, palette, 256 color",
                                  "15 bit, RGB HiColor",
                                  "16 bit, RGB HiColor",
                                  "24 bit, RGB TrueColor",
                                  "32 bit, RGB TrueColor",
                                  "Unknown",
                                  "Unknown"};
  // Ordinals 8 and 9 lie past the known formats and read Unknown, as ordinal 0 does.
  for (int ordinal = 0; ordinal < 10; ++ordinal) {
    EXPECT_EQ(PixelFormatText(ordinal), expected[ordinal]) << ordinal;
  }
}

}  // namespace
