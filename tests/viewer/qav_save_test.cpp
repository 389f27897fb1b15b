// "QAV compressed": every picture it takes comes back from our own reader pixel for pixel, in
// the smaller of the methods that fit; the pictures it refuses are refused with a sentence.

#include <gtest/gtest.h>

#include <cctype>
#include <vector>

#include "app/viewer/qav_save.h"
#include "app/viewer/save_command.h"
#include "codec/encoder/qav_writer.h"
#include "codec/reader/qav_reader.h"
#include "surface/pixel_colours.h"

namespace {

// Flattens a bitmap into one XRGB value per pixel, row by row, so pictures of different pixel
// formats compare by colour alone.
std::vector<uint32_t> Colours(const TBitmap& bitmap) {
  std::vector<uint32_t> colours(static_cast<size_t>(bitmap.GetWidth()) * bitmap.GetHeight());
  for (int y = 0; y < bitmap.GetHeight(); ++y)
    ConvertRowToXrgb32(bitmap, y, colours.data() + static_cast<size_t>(y) * bitmap.GetWidth());
  return colours;
}

// One round trip: the source format and size, the period of the pattern along a row, and the
// method the saved file must record.
struct PictureCase {
  const char* name;
  int format;
  int width;
  int height;
  int valuesPerRow;  // distinct values along a row of the pattern
  int storedMethod;  // 0 run-length, 1 Huffman, -1 either
};

// Rows of runs (what the run-length method stores well) or of varied values.
void MakePicture(TBitmap& bitmap, const PictureCase& c) {
  ASSERT_TRUE(bitmap.SetPixelFormat(c.format).IsOk());
  ASSERT_TRUE(bitmap.SetHeight(c.height).IsOk());
  ASSERT_TRUE(bitmap.SetWidth(c.width).IsOk());
  if (bitmap.BitsPerPixel() <= 8) {
    std::vector<PALETTEENTRY> entries(static_cast<size_t>(1) << bitmap.BitsPerPixel());
    for (size_t i = 0; i < entries.size(); ++i)
      entries[i] = {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i),
                    static_cast<uint8_t>(i * 3), 0};
    bitmap.SetPalette(std::make_unique<TPalette>(entries));
  }
  // Formats of 8 bits or fewer step one byte at a time, so in a 1-bit or 4-bit bitmap each byte,
  // not each pixel, carries one pattern value.
  const int bytesPerPixel = std::max(1, bitmap.BitsPerPixel() / 8);
  for (int y = 0; y < c.height; ++y) {
    uint8_t* row = bitmap.RowData(y);
    // Byte i of row y gets ((i / bytesPerPixel + y) % valuesPerRow) * 37. For 24 bits, 5 values
    // and row 0, bytes 0 to 2 get 0 and bytes 3 to 5 get 37, so each pixel is grey and a row has
    // at most 5 colours.
    for (int i = 0; i < bitmap.BytesPerRow(); ++i)
      row[i] = static_cast<uint8_t>(((i / bytesPerPixel + y) % c.valuesPerRow) * 37);
  }
}

class QavSave : public testing::TestWithParam<PictureCase> {};

TEST_P(QavSave, ThePictureComesBackAsItWas) {
  const PictureCase c = GetParam();
  TBitmap picture;
  MakePicture(picture, c);
  std::string refusal;
  const std::vector<uint8_t> file = QavFileOfPicture(picture, &refusal);
  ASSERT_FALSE(file.empty()) << refusal;
  TQAV record;
  ASSERT_TRUE(ReadQAVBytes(&record, file).IsOk());
  EXPECT_EQ(Colours(*record.bitmap), Colours(picture));
  // Only a 1-bit source reads back as 1-bit; every other case here reads back as 8-bit, which is
  // why the colours, not the raw rows, are compared.
  EXPECT_EQ(record.bitmap->BitsPerPixel(), picture.BitsPerPixel() == 1 ? 1 : 8);
  // -1 accepts whichever method the writer picked.
  if (c.storedMethod >= 0) {
    EXPECT_EQ(record.method, c.storedMethod);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, QavSave,
    testing::Values(PictureCase{"one bit, odd width", pf1bit, 13, 5, 2, 0},
                    PictureCase{"four bits", pf4bit, 9, 4, 16, -1},
                    PictureCase{"eight bits in long runs", pf8bit, 300, 3, 1, 0},
                    // No runs, but few values: two bits a pixel in Huffman codes.
                    PictureCase{"eight bits of four values", pf8bit, 256, 40, 4, 1},
                    PictureCase{"true colour of few colours", pf24bit, 31, 7, 5, -1},
                    PictureCase{"sixteen bits of few colours", pf16bit, 6, 6, 3, -1}),
    [](const testing::TestParamInfo<PictureCase>& info) {
      // Makes each case name into a name gtest accepts by replacing every character that is not a
      // letter or digit; "one bit, odd width" becomes one_bit__odd_width.
      std::string name = info.param.name;
      for (char& ch : name)
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(QavSave, APhotographAndAnEmptyPictureAreRefusedInASentence) {
  TBitmap photograph;
  MakePicture(photograph, {"", pf24bit, 40, 40, 1, -1});
  // On the zero-filled base, the first byte of each pixel steps with x and the second with y, 40
  // distinct values each, giving 40 × 40 = 1600 colours, past the 256 the refusal names.
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {  // 1600 colours
      photograph.RowData(y)[3 * x] = static_cast<uint8_t>(5 * x);
      photograph.RowData(y)[3 * x + 1] = static_cast<uint8_t>(6 * y);
    }
  }
  std::string refusal;
  EXPECT_TRUE(QavFileOfPicture(photograph, &refusal).empty());
  EXPECT_NE(refusal.find("more than 256 colours"), std::string::npos) << refusal;
  // The refusal must read as a sentence, ending with a full stop.
  EXPECT_EQ(refusal.back(), '.');
  // A default TBitmap has no pixels and is refused for its own reason.
  TBitmap empty;
  refusal.clear();
  EXPECT_TRUE(QavFileOfPicture(empty, &refusal).empty());
  EXPECT_NE(refusal.find("no pixels"), std::string::npos) << refusal;
}

// A known extension on the file's own name decides the format in any letter case. A name with no
// extension, or with an unknown one such as .txt, keeps the chosen filter, and an extension on a
// folder in the path is ignored.
TEST(SaveFormat, TheTypedExtensionWinsOverTheFilterLeftChosen) {
  const struct {
    const char* path;
    TSaveFormat chosen;
    TSaveFormat saved;
  } cases[] = {
      {"/p/out", TSaveFormat::QavCompressed, TSaveFormat::QavCompressed},
      {"/p/out.PNG", TSaveFormat::WindowsBitmap, TSaveFormat::Png},
      {"/p/out.qav", TSaveFormat::Png, TSaveFormat::QavCompressed},
      {"/p/out.Bmp", TSaveFormat::QavCompressed, TSaveFormat::WindowsBitmap},
      {"/p.png/out.txt", TSaveFormat::WindowsBitmap, TSaveFormat::WindowsBitmap},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SaveFormatForName(c.path, c.chosen), c.saved) << c.path;
}

}  // namespace
