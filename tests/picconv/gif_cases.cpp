#include "tests/picconv/gif_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "tests/picconv/gif_crafting.h"

namespace {

std::vector<uint8_t> Cut(std::vector<uint8_t> file, size_t size) {
  file.resize(size);
  return file;
}

CraftedImage WithTable(CraftedImage image, std::vector<GifRgb> table) {
  image.localTable = std::move(table);
  return image;
}

// Codes that use the table: 1, 2, then "12" (the first entry), then the entry being defined
// ("121"), then the literal 3: the pixels 1 2 1 2 1 2 1 3.
std::vector<uint32_t> TableCodes(int minCodeSize) {
  const uint32_t firstEntry = EndCode(minCodeSize) + 1;
  return {ClearCode(minCodeSize), 1, 2, firstEntry, firstEntry + 2, 3, EndCode(minCodeSize)};
}

CraftedImage TableCodesImage(int minCodeSize) {
  CraftedImage image;
  image.width = 4;
  image.height = 2;
  image.minCodeSize = minCodeSize;
  image.codes = TableCodes(minCodeSize);
  return image;
}

GifFileLayout OneFrame(int w, int h, int colours, GifFrameLayout frame, int background = 0) {
  GifFileLayout layout{w, h, DistinctColours(colours, 1), background, {}};
  layout.frames.push_back(std::move(frame));
  return layout;
}

GifRgb ColourOfLetter(char letter) {
  static const std::map<char, GifRgb> colours = {{'K', kBlack}, {'R', kRed},    {'G', kGreen},
                                                 {'B', kBlue},  {'Y', kYellow}, {'W', kWhite}};
  return colours.at(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
}

}  // namespace

void ExpectLetterPicture(const ComposedGif& picture, const std::vector<std::string>& rows) {
  ASSERT_EQ(picture.height, static_cast<int>(rows.size()));
  ASSERT_EQ(picture.width, static_cast<int>(rows.at(0).size()));
  int differences = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const char letter = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
      const GifRgb expected = ColourOfLetter(letter);
      const bool expectedOpaque = std::isupper(static_cast<unsigned char>(letter)) != 0;
      const GifRgb actual = picture.PixelAt(x, y);
      const bool opaque = picture.OpaqueAt(x, y);
      if ((!(actual == expected) || opaque != expectedOpaque) && ++differences <= 3) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << int{actual.red} << ","
                      << int{actual.green} << "," << int{actual.blue}
                      << (opaque ? "" : " transparent") << ", expected " << letter;
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

std::vector<GifPictureCase> GifCompositionCases() {
  return {
      {"tiles_with_their_own_tables",
       CraftedGif(4, 2, {kBlack, kWhite})
           .Image(WithTable(Literals(0, 0, 2, 2, {0, 1, 1, 0}), {kRed, kGreen}))
           .Image(WithTable(Literals(2, 0, 2, 2, {0, 0, 1, 1}), {kBlue, kYellow}))
           .Trailer()
           .File(),
       {"RGBB", "GRYY"}},
      {"transparent_pixels_keep_what_is_below",
       CraftedGif(3, 1, kKrgb)
           .Image(Literals(0, 0, 3, 1, {1, 1, 1}))
           .Control(0, 0, 2)
           .Image(Literals(0, 0, 3, 1, {2, 3, 2}))
           .Trailer()
           .File(),
       {"RBR"}},
      {"values_outside_the_table_keep_what_is_below",
       CraftedGif(3, 1, kKrgb)
           .Image(Literals(0, 0, 3, 1, {1, 1, 1}))
           .Image(WithTable(Literals(0, 0, 3, 1, {3, 0, 1}), {kYellow, kGreen}))
           .Trailer()
           .File(),
       {"RYG"}},
      {"restore_to_background_clears_the_area",
       CraftedGif(3, 1, kKrgb, 3)
           .Image(Literals(0, 0, 3, 1, {1, 1, 1}))
           .Control(2, 0)
           .Image(Literals(1, 0, 2, 1, {2, 2}))
           .Image(Literals(0, 0, 1, 1, {2}))
           .Trailer()
           .File(),
       {"Gbb"}},
      {"restore_to_previous_puts_back_the_screen",
       CraftedGif(3, 1, kKrgb)
           .Image(Literals(0, 0, 3, 1, {1, 1, 1}))
           .Control(3, 0)
           .Image(Literals(1, 0, 2, 1, {2, 2}))
           .Image(Literals(0, 0, 1, 1, {3}))
           .Trailer()
           .File(),
       {"BRR"}},
      {"keep_leaves_the_image",
       CraftedGif(3, 1, kKrgb)
           .Control(1, 0)
           .Image(Literals(0, 0, 3, 1, {1, 2, 1}))
           .Image(Literals(2, 0, 1, 1, {3}))
           .Trailer()
           .File(),
       {"RGB"}},
      // The picture ends with the first image that has a delay; its own disposal is not done
      // and the image after it is not drawn.
      {"the_first_image_with_a_delay_ends_the_picture",
       CraftedGif(2, 1, kKrgb)
           .Image(Literals(0, 0, 2, 1, {1, 1}))
           .Control(2, 10)
           .Image(Literals(1, 0, 1, 1, {2}))
           .Image(Literals(0, 0, 2, 1, {3, 3}))
           .Trailer()
           .File(),
       {"RG"}},
      {"images_clipped_at_the_screen_edge",
       CraftedGif(2, 2, kKrgb).Image(Literals(1, 1, 2, 2, {1, 2, 3, 3})).Trailer().File(),
       {"kk", "kR"}},
      {"interlaced_rows_in_their_places",
       CraftedGif(1, 5, kKrgb)
           .Image([] {
             CraftedImage image = Literals(0, 0, 1, 5, {1, 2, 3, 0, 1});  // rows 0, 4, 2, 1, 3
             image.interlaced = true;
             return image;
           }())
           .Trailer()
           .File(),
       {"R", "K", "B", "R", "G"}},
      {"no_image_shows_the_empty_screen",
       CraftedGif(3, 2, {kRed, kGreen}, 1).Trailer().File(),
       {"ggg", "ggg"}},
      {"images_of_no_pixels_show_the_empty_screen",
       CraftedGif(2, 1, {kRed, kGreen}, 0)
           .Image(Literals(0, 0, 0, 5, {}))
           .Image(Literals(0, 0, 3, 0, {}))
           .Trailer()
           .File(),
       {"rr"}},
      {"transparent_pixels_of_the_first_image_show_the_screen",
       CraftedGif(3, 1, kKrgb)
           .Control(0, 0, 2)
           .Image(Literals(0, 0, 3, 1, {1, 2, 3}))
           .Trailer()
           .File(),
       {"RkB"}},
      // A file that loops is an animation, so its still is its first image although no image
      // has a delay.
      {"a_looping_file_shows_its_first_image",
       CraftedGif(2, 1, kKrgb)
           .Loop(0)
           .Image(Literals(0, 0, 2, 1, {1, 1}))
           .Image(Literals(0, 0, 2, 1, {2, 2}))
           .Trailer()
           .File(),
       {"RR"}},
      // An image of no pixels needs no colour table: one cut short ends the file after it.
      {"an_image_of_no_pixels_with_its_table_cut_short_shows_the_empty_screen",
       Cut(CraftedGif(2, 1, {kRed, kGreen}, 1)
               .Image(WithTable(Literals(0, 0, 0, 3, {}), kKrgb))
               .File(),
           6 + 7 + 6 + 10 + 5),  // signature, screen, global table, descriptor, part of the table
       {"gg"}},
      {"no_global_table_means_a_black_background",
       CraftedGif(3, 1, {})
           .Image(WithTable(Literals(1, 0, 1, 1, {0}), {kWhite, kRed}))
           .Trailer()
           .File(),
       {"kWk"}},
      {"a_screen_of_no_pixels_takes_the_first_image",
       CraftedGif(0, 0, kKrgb).Image(Literals(1, 0, 2, 1, {2, 3})).Trailer().File(),
       {"kGB"}},
  };
}

std::vector<GifPictureCase> GifCodeSizeCases() {
  std::vector<GifPictureCase> cases;
  static const char* const kNames[] = {"code_size_2", "code_size_8", "code_size_9", "code_size_10",
                                       "code_size_11"};
  const int sizes[] = {2, 8, 9, 10, 11};
  for (size_t i = 0; i < std::size(sizes); ++i) {
    cases.push_back({kNames[i],
                     CraftedGif(4, 2, kKrgb).Image(TableCodesImage(sizes[i])).Trailer().File(),
                     {"RGRG", "RGRB"}});
  }
  // Literals above 255 keep their low byte: 256 + 2 draws value 2.
  CraftedImage wide = Literals(0, 0, 2, 1, {}, 9);
  wide.codes = {ClearCode(9), 258, 1, EndCode(9)};
  cases.push_back({"literal_above_255_keeps_its_low_byte",
                   CraftedGif(2, 1, kKrgb).Image(wide).Trailer().File(),
                   {"GR"}});
  return cases;
}

// Damage after at least one complete row: what was decoded shows, the rest is uncovered
// (transparent).
std::vector<GifPictureCase> GifDamagedCases() {
  const std::vector<uint8_t> pixels = {1, 2, 3, 3, 2, 1};
  CraftedImage noEndCode = Literals(0, 0, 3, 2, pixels);
  noEndCode.codes = LiteralCodes(pixels, 2, false);
  CraftedImage missingPixels = Literals(0, 0, 3, 2, {1, 2, 3, 3});
  CraftedImage extraPixels = Literals(0, 0, 3, 2, {1, 2, 3, 3, 2, 1, 1, 1, 1});
  CraftedImage pastTheTable = Literals(0, 0, 3, 2, {});
  pastTheTable.codes = {ClearCode(2), 1, 2, 3, 10, 3, EndCode(2)};  // the table ends at 8
  // Six literals take three bytes; the file ends after two, which hold four of them.
  CraftedImage cutInData = Literals(0, 0, 3, 2, pixels);
  cutInData.codes = LiteralCodes(pixels, 2, false);
  cutInData.dataTerminator = false;
  const std::vector<uint8_t> withCutData = CraftedGif(3, 2, kKrgb).Image(cutInData).File();
  // After a bad image, the images after it are still drawn.
  CraftedImage empty = Literals(0, 0, 3, 1, {});
  empty.codes = {ClearCode(2), EndCode(2)};
  const CraftedGif screen(3, 2, kKrgb);
  // With a full table every value is drawn as it is, and rows as wide as the screen are
  // decoded in place: pixels past the damage must still keep what was there.
  std::vector<GifRgb> fullTable(256, kWhite);
  std::copy(kKrgb.begin(), kKrgb.end(), fullTable.begin());
  const CraftedGif fullScreen(3, 2, fullTable);
  // 1, 2, 3, then the entry "12": five pixels, the last two copied from earlier output.
  CraftedImage copiedThenCut = Literals(0, 0, 3, 2, {});
  copiedThenCut.codes = {ClearCode(2), 1, 2, 3, EndCode(2) + 1, EndCode(2)};
  return {
      {"missing_pixels_with_a_full_table",
       CraftedGif(fullScreen).Image(copiedThenCut).Trailer().File(),
       {"RGB", "RGk"}},
      {"missing_pixels_over_an_earlier_image",
       CraftedGif(fullScreen)
           .Image(Literals(0, 0, 3, 2, {2, 2, 2, 2, 2, 2}))
           .Image(copiedThenCut)
           .Trailer()
           .File(),
       {"RGB", "RGG"}},
      {"missing_end_code", CraftedGif(screen).Image(noEndCode).Trailer().File(), {"RGB", "BGR"}},
      {"missing_pixels", CraftedGif(screen).Image(missingPixels).Trailer().File(), {"RGB", "Bkk"}},
      {"extra_pixels", CraftedGif(screen).Image(extraPixels).Trailer().File(), {"RGB", "BGR"}},
      {"missing_trailer",
       CraftedGif(screen).Image(Literals(0, 0, 3, 2, pixels)).File(),
       {"RGB", "BGR"}},
      {"code_past_the_table",
       CraftedGif(screen).Image(pastTheTable).Trailer().File(),
       {"RGB", "kkk"}},
      {"file_cut_inside_the_pixel_data", Cut(withCutData, withCutData.size() - 1), {"RGB", "Bkk"}},
      {"empty_image_after_a_good_one",
       CraftedGif(screen).Image(Literals(0, 0, 3, 1, {2, 2, 2})).Image(empty).Trailer().File(),
       {"GGG", "kkk"}},
      {"unknown_block_taken_as_the_end",
       CraftedGif(screen).Image(Literals(0, 0, 3, 2, pixels)).Bytes({0x99, 0x2C, 1}).File(),
       {"RGB", "BGR"}},
  };
}

std::vector<GifAnimationCase> GifAnimationCases() {
  return {
      // Each disposal method in turn: a frame is the screen right after its image, before
      // its disposal is applied for the next.
      {"every_disposal_in_turn",
       CraftedGif(3, 1, kKrgb)
           .Control(1, 10)
           .Image(Literals(0, 0, 3, 1, {1, 1, 1}))
           .Control(2, 20)
           .Image(Literals(1, 0, 2, 1, {2, 2}))
           .Control(3, 30)
           .Image(Literals(0, 0, 1, 1, {3}))
           .Control(0, 0)
           .Image(Literals(2, 0, 1, 1, {1}))
           .Trailer()
           .File(),
       {{{"RRR"}, 10}, {{"RGG"}, 20}, {{"Bkk"}, 30}, {{"RkR"}, 0}},
       {4, true, -1}},
      // Transparent pixels show the frame before; the first frame shows the transparent screen.
      {"transparency_over_earlier_frames",
       CraftedGif(3, 2, kKrgb, 2)
           .Loop(0)
           .Control(1, 5, 3)
           .Image(Literals(0, 0, 3, 1, {1, 3, 2}))
           .Control(1, 7, 1)
           .Image(Literals(0, 0, 3, 2, {1, 1, 3, 2, 1, 2}))
           .Trailer()
           .File(),
       {{{"RgG", "ggg"}, 5}, {{"RgB", "GgG"}, 7}},
       {2, true, 0}},
      // Loops without delays, in the extension's twin form, repeated three times.
      {"loops_without_delays",
       CraftedGif(1, 1, kKrgb)
           .Loop(3, "ANIMEXTS1.0")
           .Loop(0)  // only the first looping extension counts
           .Image(Literals(0, 0, 1, 1, {1}))
           .Image(Literals(0, 0, 1, 1, {2}))
           .Image(Literals(0, 0, 1, 1, {3}))
           .Trailer()
           .File(),
       {{{"R"}, 0}, {{"G"}, 0}, {{"B"}, 0}},
       {3, false, 3}},
      // Tiles without delays and without looping are one picture: not an animation, though
      // the frames of its images can still be had.
      {"tiles_are_no_animation",
       CraftedGif(2, 1, kKrgb)
           .Image(Literals(0, 0, 1, 1, {1}))
           .Image(Literals(1, 0, 1, 1, {2}))
           .Trailer()
           .File(),
       {{{"Rk"}, 0}, {{"RG"}, 0}},
       {2, false, -1}},
      // A damaged image after the first ends the frames but not the animation's start; the
      // outline counts the images read before the damage.
      {"damage_ends_the_frames",
       CraftedGif(2, 1, kKrgb)
           .Control(0, 50)
           .Image(Literals(0, 0, 2, 1, {1, 2}))
           .Control(0, 50)
           .Image(Literals(0, 0, 2, 1, {3, 3}))
           .Bytes({0x2C, 0, 0})
           .File(),
       {{{"RG"}, 50}, {{"BB"}, 50}},
       {2, true, -1}},
  };
}

std::vector<GifRefusalCase> GifRefusalCases() {
  CraftedImage badFirstCode = Literals(0, 0, 3, 1, {});
  badFirstCode.codes = {ClearCode(2), 1, 7, EndCode(2)};
  CraftedImage codeSize12 = TableCodesImage(11);
  codeSize12.minCodeSize = 12;
  CraftedImage codeSize0 = TableCodesImage(2);
  codeSize0.minCodeSize = 0;
  const std::vector<uint8_t> cutDescriptor =
      CraftedGif(3, 1, kKrgb).Bytes({0x2C, 0, 0, 0, 0, 3}).File();
  // Written by giflib's encoder, then cut inside the global colour table.
  const std::vector<uint8_t> encoded =
      EncodeGif({64, 64, DistinctColours(256, 1), 0, {PatternFrame(0, 0, 64, 64, 256, 0)}});
  const std::string text = "this is plain text, not a picture";
  // A screen descriptor of 65535 x 65535 pixels without a global table, then an image.
  const std::vector<uint8_t> hugeScreen = {'G',  'I',  'F',  '8',  '9',  'a',  0xFF, 0xFF, 0xFF,
                                           0xFF, 0x00, 0x00, 0x00, 0x2C, 0,    0,    0,    0,
                                           1,    0,    1,    0,    0x80, 0,    0,    0,    0,
                                           0,    0,    0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
  return {
      {"encoded_then_cut", Cut(encoded, 100), QavCode::GifCutShort},
      {"plain_text", {text.begin(), text.end()}, QavCode::GifNotGif, "The file is not a GIF file."},
      {"huge_screen_then_an_image", hugeScreen, QavCode::GifScreenTooLarge},
      {"row_not_complete", CraftedGif(3, 1, kKrgb).Image(Literals(0, 0, 3, 1, {1, 2})).File(),
       QavCode::GifNoPixelRow,
       "The file is damaged: the pixel data of image 1 ends before its first row is complete."},
      {"bad_code_in_the_first_row", CraftedGif(3, 1, kKrgb).Image(badFirstCode).File(),
       QavCode::GifBadCode},
      {"code_size_12", CraftedGif(4, 2, kKrgb).Image(codeSize12).File(), QavCode::GifBadCodeSize,
       "The file is damaged: image 1 declares an LZW minimum code size of 12, but only sizes "
       "from 1 to 11 are valid."},
      {"code_size_0", CraftedGif(4, 2, kKrgb).Image(codeSize0).File(),
       QavCode::GifBadCodeSize},
      {"no_colour_table", CraftedGif(3, 1, {}).Image(Literals(0, 0, 3, 1, {0, 0, 0})).File(),
       QavCode::GifNoColourTable},
      {"cut_inside_an_image_descriptor", cutDescriptor, QavCode::GifCutShort},
      {"cut_inside_the_global_table", Cut(CraftedGif(3, 1, kKrgb).File(), 20),
       QavCode::GifCutShort},
      {"cut_before_the_first_image", CraftedGif(3, 1, kKrgb).Control(0, 0).File(),
       QavCode::GifCutShort, "The file is cut short: it ends before its first image."},
      {"nothing_to_show", CraftedGif(0, 0, kKrgb).Trailer().File(),
       QavCode::GifNothingToShow},
      {"empty_file", {}, QavCode::GifEmpty, "The file is empty, so it is not a GIF file."},
      {"not_a_gif", {'G', 'I', 'F', '9', '0', 'a', 1, 0, 1, 0}, QavCode::GifNotGif},
      // A 1 x 1 screen with one 65535 x 65535 image: refused before any pixel is decoded.
      {"image_over_the_pixel_bound",
       CraftedGif(1, 1, kKrgb).Image(Literals(0, 0, 65535, 65535, {1})).File(),
       QavCode::GifImageTooLarge,
       "The picture is too large: image 1 has 65535 x 65535 pixels, more than the 67108864 "
       "pixels this converter shows."},
      {"screen_over_the_pixel_bound", CraftedGif(65535, 65535, kKrgb).Trailer().File(),
       QavCode::GifScreenTooLarge},
  };
}

std::vector<GifReferenceCase> GifReferenceCases() {
  std::vector<GifReferenceCase> cases;
  cases.push_back(
      {"one_pixel", OneFrame(1, 1, 2, PatternFrame(0, 0, 1, 1, 2, 1)), GifForm::kPalette});
  cases.push_back(
      {"odd_size", OneFrame(37, 19, 16, PatternFrame(0, 0, 37, 19, 16, 0)), GifForm::kPalette});

  GifFrameLayout interlaced = PatternFrame(0, 0, 13, 29, 32, 5);
  interlaced.interlaced = true;
  cases.push_back({"interlaced", OneFrame(13, 29, 32, interlaced), GifForm::kPalette});

  // A frame with its own table at an offset: the uncovered border is transparent and keeps the
  // global background colour, which is added to the frame's table.
  GifFrameLayout local = PatternFrame(3, 2, 11, 9, 64, 2);
  local.localTable = DistinctColours(64, 99);
  cases.push_back({"local_table_at_offset", OneFrame(20, 15, 4, local, 1), GifForm::kPalette});

  GifFrameLayout transparent = PatternFrame(0, 0, 17, 11, 8, 3);
  transparent.transparentIndex = 3;
  cases.push_back({"transparent", OneFrame(17, 11, 8, transparent, 5), GifForm::kPalette});

  // 256 colours of its own plus a background that is not among them: true colour.
  GifFrameLayout fullTable = PatternFrame(0, 0, 40, 9, 256, 0);
  fullTable.localTable = DistinctColours(256, 42);
  fullTable.transparentIndex = 7;
  cases.push_back(
      {"full_table_and_transparent", OneFrame(40, 9, 2, fullTable, 1), GifForm::kTrueColour});

  GifFileLayout animated = OneFrame(12, 12, 16, PatternFrame(0, 0, 12, 12, 16, 0));
  animated.frames.push_back(PatternFrame(0, 0, 12, 12, 16, 9));
  animated.frames.push_back(PatternFrame(2, 2, 5, 5, 16, 4));
  // No image has a delay, so the picture is all three composed.
  cases.push_back({"three_images_without_delays", animated, GifForm::kPalette});
  return cases;
}

std::vector<GifConvertedCase> GifConvertedCases() {
  GifFrameLayout transparent = PatternFrame(2, 1, 19, 13, 32, 1);
  transparent.localTable = DistinctColours(32, 5);
  transparent.transparentIndex = 4;
  GifFrameLayout fullTable = PatternFrame(0, 0, 31, 7, 256, 0);
  fullTable.localTable = DistinctColours(256, 8);
  fullTable.transparentIndex = 0;
  // Opaque pictures keep the form of their colours; the background, not among the 256
  // colours, makes the screen true colour even where the image covers it all.
  GifFrameLayout opaqueFullTable = fullTable;
  opaqueFullTable.transparentIndex = -1;
  return {
      {"palette", {23, 17, DistinctColours(4, 0), 2, {transparent}}, pfCustom},
      {"true_colour", {31, 7, DistinctColours(2, 0), 1, {fullTable}}, pfCustom},
      {"opaque_palette", {19, 13, DistinctColours(4, 0), 2, {PatternFrame(0, 0, 19, 13, 4, 1)}},
       pf8bit},
      {"opaque_true_colour", {31, 7, DistinctColours(2, 0), 1, {opaqueFullTable}}, pf24bit},
  };
}
