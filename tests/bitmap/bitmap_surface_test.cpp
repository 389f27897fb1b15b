// TBitmap, TPicture and palettes: formats, sizes, row access, storage sharing and file errors.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "surface/bitmap.h"
#include "surface/bitmap_storage.h"
#include "surface/bmp_writer.h"
#include "surface/picture.h"
#include "surface/pixel_colours.h"
#include "tests/support/scratch_files.h"
#include "tests/support/status_expectations.h"

namespace {

// The format is set while the bitmap is still empty, and it is reported once the height and width
// give it pixels. The EXPECT_OK checks report a failure but let the calling test go on.
void MakeBitmap(TBitmap& bitmap, int format, int width, int height) {
  EXPECT_OK(bitmap.SetPixelFormat(format));
  EXPECT_OK(bitmap.SetHeight(height));
  EXPECT_OK(bitmap.SetWidth(width));
}

// The palette is handed over by unique_ptr, so SetPalette takes ownership of it.
std::unique_ptr<TPalette> PaletteOf(std::vector<PALETTEENTRY> entries) {
  return std::make_unique<TPalette>(std::move(entries));
}

// A fresh bitmap has no size, pixels or palette. Saving it gives zero bytes, which is also what
// the empty-file test below writes to disk.
TEST(Bitmap, NewBitmapIsEmptyAndSavesNothing) {
  TBitmap bitmap;
  EXPECT_EQ(bitmap.GetWidth(), 0);
  EXPECT_EQ(bitmap.GetHeight(), 0);
  EXPECT_EQ(bitmap.GetPixelFormat(), pfDevice);
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.GetPalette(), nullptr);
  EXPECT_EQ(bitmap.Bits(), nullptr);
  EXPECT_TRUE(bitmap.SaveToBitmapBytes().empty());
  // A format alone does not make a picture: an empty bitmap still reports 0.
  EXPECT_OK(bitmap.SetPixelFormat(pf24bit));
  EXPECT_EQ(bitmap.GetPixelFormat(), pfDevice);
}

// Each case gives the ordinal, the bits each pixel is stored in, and whether the layout reports
// colour masks.
struct FormatCase {
  int ordinal;
  int bitsPerPixel;
  bool masks;
};

// pfDevice is stored as 32 bits per pixel. pf15bit and pf16bit both take 16 bits, but only pf16bit
// reports masks. A palette exists exactly when a pixel has 8 bits or fewer.
TEST(Bitmap, EachOrdinalGivesItsLayout) {
  const FormatCase cases[] = {{pfDevice, 32, false}, {pf1bit, 1, false},   {pf4bit, 4, false},
                              {pf8bit, 8, false},    {pf15bit, 16, false}, {pf16bit, 16, true},
                              {pf24bit, 24, false},  {pf32bit, 32, false}};
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.ordinal);
    TBitmap bitmap;
    MakeBitmap(bitmap, c.ordinal, 3, 2);
    EXPECT_EQ(bitmap.GetPixelFormat(), c.ordinal);
    EXPECT_EQ(bitmap.BitsPerPixel(), c.bitsPerPixel);
    EXPECT_EQ(bitmap.HasColorMasks(), c.masks);
    EXPECT_EQ(bitmap.GetMonochrome(), c.ordinal == pf1bit);
    EXPECT_EQ(bitmap.GetPalette() != nullptr, c.bitsPerPixel <= 8);
  }
  // pf16bit uses 5-6-5 masks: red is the top five bits, green the middle six and blue the low
  // five.
  TBitmap fiveSixFive;
  MakeBitmap(fiveSixFive, pf16bit, 1, 1);
  EXPECT_EQ(fiveSixFive.GetColorMasks(), (TColorMasks{0xF800, 0x07E0, 0x001F}));
}

// Each refused ordinal must leave the bitmap's earlier format, and its pixels, as they were.
TEST(Bitmap, CustomAndUnknownOrdinalsAreRefused) {
  for (int ordinal : {int{pfCustom}, -1, 9}) {
    TBitmap bitmap;
    MakeBitmap(bitmap, pf8bit, 2, 2);
    const QavStatus refused = bitmap.SetPixelFormat(ordinal);
    EXPECT_EQ(refused.Code(), QavCode::InvalidPixelFormat) << ordinal << " was accepted";
    EXPECT_EQ(bitmap.GetPixelFormat(), pf8bit);
  }
}

// Setting the format a bitmap already has must not rebuild it. The pixel byte 7 and the one-entry
// palette both survive.
TEST(Bitmap, SettingThePresentFormatKeepsPixelsAndPalette) {
  TBitmap bitmap;
  MakeBitmap(bitmap, pf8bit, 2, 1);
  bitmap.SetPalette(PaletteOf({{1, 2, 3, 0}}));
  bitmap.RowData(0)[0] = 7;
  EXPECT_OK(bitmap.SetPixelFormat(pf8bit));
  EXPECT_EQ(bitmap.RowData(0)[0], 7);
  ASSERT_NE(bitmap.GetPalette(), nullptr);
  EXPECT_EQ(bitmap.GetPalette()->Size(), 1u);
  // Monochrome already fits each format, so these change nothing either.
  EXPECT_OK(bitmap.SetMonochrome(false));
  EXPECT_EQ(bitmap.GetPixelFormat(), pf8bit);
  EXPECT_EQ(bitmap.RowData(0)[0], 7);
}

// Turning monochrome off does not restore the 24-bit depth; the format becomes pfDevice.
TEST(Bitmap, MonochromeFlagChangesTheDepth) {
  TBitmap bitmap;
  MakeBitmap(bitmap, pf24bit, 2, 2);
  EXPECT_OK(bitmap.SetMonochrome(true));
  EXPECT_EQ(bitmap.GetPixelFormat(), pf1bit);
  ASSERT_NE(bitmap.GetPalette(), nullptr);
  EXPECT_EQ(bitmap.GetPalette()->Size(), 2u);
  EXPECT_OK(bitmap.SetMonochrome(false));
  EXPECT_EQ(bitmap.GetPixelFormat(), pfDevice);
}

// Each row is padded to a multiple of 4 bytes. For example, 33 one-bit pixels need 5 bytes and are
// padded to 8, 9 four-bit pixels need 5 bytes and get 8, and 3 pixels of 24 bits need 9 bytes and
// get 12. Row r starts at Bits() plus r times BytesPerRow.
TEST(Bitmap, RowsArePaddedAndContiguous) {
  struct Case {
    int format, width, bytesPerRow;
  };
  for (const Case& c :
       {Case{pf1bit, 1, 4}, Case{pf1bit, 33, 8}, Case{pf4bit, 9, 8}, Case{pf8bit, 127, 128},
        Case{pf15bit, 3, 8}, Case{pf24bit, 3, 12}, Case{pf32bit, 5, 20}}) {
    TBitmap bitmap;
    MakeBitmap(bitmap, c.format, c.width, 3);
    EXPECT_EQ(bitmap.BytesPerRow(), c.bytesPerRow) << c.format << " " << c.width;
    EXPECT_EQ(bitmap.RowData(0), bitmap.Bits());
    EXPECT_EQ(bitmap.RowData(2), bitmap.Bits() + 2 * c.bytesPerRow);
  }
}

// The RGBA bytes a canvas takes are the 0xAARRGGBB colours byte by byte, for the widths on
// either side of the four-pixel steps of the byte shuffle, and nothing past the row is written.
TEST(Bitmap, RgbaRowsHoldTheArgbColoursAndEndWithTheRow) {
  for (int format : {pf24bit, pf8bit}) {
    for (int width = 1; width <= 13; ++width) {
      TBitmap bitmap;
      MakeBitmap(bitmap, format, width, 2);
      if (format == pf8bit) {
        std::vector<PALETTEENTRY> entries;
        for (int i = 0; i < 256; ++i)
          entries.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, 0});
        bitmap.SetPalette(PaletteOf(std::move(entries)));
      }
      // Every byte of the row is filled, padding included, with 31*i+5 taken modulo 256, so
      // neighbouring bytes always differ.
      for (int i = 0; i < bitmap.BytesPerRow(); ++i)
        bitmap.RowData(1)[i] = static_cast<uint8_t>(31 * i + 5);
      std::vector<uint32_t> colours(static_cast<size_t>(width));
      // The ARGB row is the reference. The RGBA bytes must be exactly these colours, reordered.
      ConvertRowToArgb32(bitmap, 1, colours.data());
      constexpr uint8_t kUntouched = 0xA5;
      // Sixteen spare bytes of 0xA5 sit past the 4*width bytes of the row to catch a write beyond
      // its end.
      std::vector<uint8_t> rgba(4 * static_cast<size_t>(width) + 16, kUntouched);
      std::vector<uint32_t> scratch(static_cast<size_t>(width));
      ConvertRowToRgba(bitmap, 1, scratch.data(), rgba.data());
      for (int x = 0; x < width; ++x) {
        const uint32_t colour = colours[static_cast<size_t>(x)];
        const uint8_t* pixel = rgba.data() + 4 * x;
        // The colour 0xAARRGGBB must become the bytes RR, GG, BB, AA; for example, 0x80102030
        // becomes 10 20 30 80.
        EXPECT_EQ((std::vector<uint8_t>{pixel, pixel + 4}),
                  (std::vector<uint8_t>{
                      static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                      static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 24)}))
            << format << " " << width << " " << x;
      }
      EXPECT_EQ(rgba[4 * static_cast<size_t>(width)], kUntouched) << format << " " << width;
    }
  }
}

TEST(Bitmap, RowsOutsideThePictureAreRefused) {
  TBitmap bitmap;
  MakeBitmap(bitmap, pf8bit, 4, 3);
  const TBitmap& readOnly = bitmap;
  // Rows -1, 3 and 1000 all lie outside a three-row bitmap. Both the writable and the const
  // RowData return null for them rather than an address.
  for (int row : {-1, 3, 1000}) {
    EXPECT_EQ(bitmap.RowData(row), nullptr) << row;
    EXPECT_EQ(readOnly.RowData(row), nullptr) << row;
  }
  TBitmap empty;
  EXPECT_EQ(empty.RowData(0), nullptr);
}

// Growing from 2x2 to 5x3 keeps the pixels the two sizes share at the same places. The new columns
// and rows read as zero, and the format stays 8-bit.
TEST(Bitmap, ResizeKeepsTheCommonPixelsAndClearsTheRest) {
  TBitmap bitmap;
  MakeBitmap(bitmap, pf8bit, 2, 2);
  bitmap.RowData(0)[0] = 1;
  bitmap.RowData(0)[1] = 2;
  bitmap.RowData(1)[0] = 3;
  EXPECT_OK(bitmap.SetWidth(5));
  EXPECT_OK(bitmap.SetHeight(3));
  EXPECT_EQ(bitmap.RowData(0)[0], 1);
  EXPECT_EQ(bitmap.RowData(0)[1], 2);
  EXPECT_EQ(bitmap.RowData(1)[0], 3);
  EXPECT_EQ(bitmap.RowData(0)[4], 0);
  EXPECT_EQ(bitmap.RowData(2)[0], 0);
  EXPECT_EQ(bitmap.GetPixelFormat(), pf8bit);
}

// The pixel limit is 8192*8192 = 67108864 pixels, and no side may exceed 65535. A refused size
// leaves the width at 0, which shows nothing was allocated.
TEST(Bitmap, SizesAtTheImageLimitAreMadeAndAboveItRefusedBeforeAllocating) {
  struct Case {
    int width, height;
    bool allowed;
  };
  const Case cases[] = {
      {8192, 8192, true},   // exactly the pixel limit
      {8192, 8193, false},  // one row above it
      {65535, 1, true},     // the longest side a GIF can have, as a row
      {1, 65535, true},     // and as a column
      {65536, 1, false},    // above the side limit
      {-1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    TBitmap bitmap;
    EXPECT_OK(bitmap.SetPixelFormat(pf1bit));  // the limit counts pixels, whatever their depth
    // The height goes in while the width is still 0, so SetWidth is the call that checks the whole
    // area. A negative height is clamped here, so only the width case is negative.
    EXPECT_OK(bitmap.SetHeight(c.height > 0 ? c.height : 0));  // no rows yet: the width is 0
    const QavStatus status = bitmap.SetWidth(c.width);
    if (c.allowed) {
      EXPECT_OK(status);
      EXPECT_EQ(bitmap.GetWidth(), c.width);
      continue;
    }
    // A negative width is reported as NegativeSize; any other refusal is reported as
    // SizeOverLimit.
    EXPECT_EQ(status.Code(), c.width < 0 ? QavCode::NegativeSize : QavCode::SizeOverLimit);
    EXPECT_EQ(bitmap.GetWidth(), 0);
  }
}

// Only version 0x300 with 1 to 256 entries makes a palette. A count of 0, a count of 257 and
// version 0x200 each give null.
TEST(Palette, CreatePaletteChecksVersionAndCount) {
  LOGPALETTE logPalette{};
  logPalette.palVersion = 0x300;
  logPalette.palNumEntries = 2;
  logPalette.palPalEntry[1] = {10, 20, 30, 0};
  auto palette = CreatePalette(logPalette);
  ASSERT_NE(palette, nullptr);
  ASSERT_EQ(palette->Size(), 2u);
  EXPECT_EQ(palette->Entries()[1].peGreen, 20);
  for (auto [version, count] : {std::pair{0x300, 0}, std::pair{0x300, 257}, std::pair{0x200, 2}}) {
    logPalette.palVersion = static_cast<uint16_t>(version);
    logPalette.palNumEntries = static_cast<uint16_t>(count);
    EXPECT_EQ(CreatePalette(logPalette), nullptr) << version << " " << count;
  }
}

// Storage sharing as the picture uses it.
class SharedStorage : public ::testing::Test {
 protected:
  // AssignBitmap makes the picture's bitmap use the same pixel storage as source; the next test
  // checks this.
  void SetUp() override {
    MakeBitmap(source, pf8bit, 4, 2);
    source.SetPalette(PaletteOf({{1, 1, 1, 0}, {2, 2, 2, 0}}));
    source.RowData(1)[3] = 9;
    picture.AssignBitmap(source);
  }
  TBitmap& Shown() { return picture.GetBitmap(); }

  TBitmap source;
  TPicture picture;
};

TEST_F(SharedStorage, RowsWrittenThroughEitherAreSeenByBoth) {
  ASSERT_TRUE(Shown().SharesStorageWith(source));
  EXPECT_EQ(Shown().RowData(1)[3], 9);
  source.RowData(0)[0] = 5;
  EXPECT_EQ(Shown().RowData(0)[0], 5);
  Shown().RowData(0)[1] = 6;
  EXPECT_EQ(source.RowData(0)[1], 6);
  // Reading and writing rows through either bitmap keeps them sharing storage, so each sees the
  // other's writes.
  EXPECT_TRUE(Shown().SharesStorageWith(source));  // row access never unshares
  EXPECT_EQ(Shown().SaveToBitmapBytes(), source.SaveToBitmapBytes());
}

// The picture is assigned source again before each change, so every change starts from shared
// storage. Each change must give the picture's bitmap its own storage and leave source's saved
// bytes unchanged. Loading zero bytes also counts as a change.
TEST_F(SharedStorage, EveryChangeUnsharesAndLeavesTheOtherAlone) {
  using Change = void (*)(TBitmap&);
  const Change changes[] = {
      [](TBitmap& b) { EXPECT_OK(b.SetWidth(7)); },
      [](TBitmap& b) { EXPECT_OK(b.SetHeight(1)); },
      [](TBitmap& b) { EXPECT_OK(b.SetPixelFormat(pf24bit)); },
      [](TBitmap& b) { b.SetPalette(nullptr); },
      [](TBitmap& b) { EXPECT_OK(b.SetMonochrome(true)); },
      [](TBitmap& b) { EXPECT_OK(b.LoadFromBitmapBytes(nullptr, 0)); },
  };
  const std::vector<uint8_t> before = source.SaveToBitmapBytes();
  for (size_t i = 0; i < std::size(changes); ++i) {
    picture.AssignBitmap(source);
    changes[i](Shown());
    EXPECT_FALSE(Shown().SharesStorageWith(source)) << "change " << i;
    EXPECT_EQ(source.SaveToBitmapBytes(), before) << "change " << i;
  }
}

// Replacing the palette unshares the copy but keeps its pixels. Writing through the copy
// afterwards does not reach source, whose palette still has two entries.
TEST_F(SharedStorage, PaletteChangeKeepsPixelsOfTheCopy) {
  Shown().SetPalette(PaletteOf({{3, 3, 3, 0}}));
  EXPECT_EQ(Shown().RowData(1)[3], 9);
  Shown().RowData(1)[3] = 4;
  EXPECT_EQ(source.RowData(1)[3], 9);
  EXPECT_EQ(source.GetPalette()->Size(), 2u);
}

// GetBitmap makes the bitmap on first use without firing the change callback; PeekBitmap returns
// null until then. AssignBitmap fires the callback once.
TEST(Picture, HoldsSharesAndReportsChanges) {
  TPicture picture;
  EXPECT_EQ(picture.PeekBitmap(), nullptr);
  int changes = 0;
  picture.SetOnChange([&] { ++changes; });
  TBitmap& made = picture.GetBitmap();
  EXPECT_EQ(picture.PeekBitmap(), &made);
  EXPECT_TRUE(made.Empty());
  EXPECT_EQ(changes, 0);

  TBitmap blank;
  picture.AssignBitmap(blank);
  EXPECT_EQ(changes, 1);
  // Loading into the picture's bitmap after the blank was assigned leaves the blank empty.
  TBitmap content;
  MakeBitmap(content, pf24bit, 2, 2);
  const std::vector<uint8_t> bytes = content.SaveToBitmapBytes();
  EXPECT_OK(picture.GetBitmap().LoadFromBitmapBytes(bytes.data(), bytes.size()));
  EXPECT_EQ(picture.GetBitmap().GetWidth(), 2);
  EXPECT_TRUE(blank.Empty());
}

// Saving an empty bitmap creates a zero-length file. Loading that file resets a 3x3 bitmap to
// empty, with the format back at pfDevice.
TEST(BitmapFile, EmptyBitmapWritesZeroBytesAndLoadsBackEmpty) {
  TemporaryFolder folder;
  const std::string name = folder.File("empty.bmp");
  TBitmap empty;
  EXPECT_OK(empty.SaveToBitmapFile(name));
  ASSERT_TRUE(std::filesystem::exists(name));
  EXPECT_EQ(std::filesystem::file_size(name), 0u);
  TBitmap loaded;
  MakeBitmap(loaded, pf8bit, 3, 3);
  EXPECT_OK(loaded.LoadFromBitmapFile(name));
  EXPECT_TRUE(loaded.Empty());
  EXPECT_EQ(loaded.GetPixelFormat(), pfDevice);
}

// A missing file gives CannotOpen, and a folder given as the file gives NotRegularFile. A save
// into a folder that does not exist gives CannotWrite.
TEST(BitmapFile, OpenAndCreateFailuresSayWhy) {
  TemporaryFolder folder;
  TBitmap bitmap;
  EXPECT_EQ(bitmap.LoadFromBitmapFile(folder.File("missing.bmp")).Code(), QavCode::CannotOpen);
  EXPECT_EQ(bitmap.LoadFromBitmapFile(folder.Path()).Code(), QavCode::NotRegularFile);
  EXPECT_EQ(bitmap.SaveToBitmapFile(folder.File("no/such/folder/out.bmp")).Code(),
            QavCode::CannotWrite);
}

// Save hands the file over as its headers and then each row straight from the pixel storage,
// bottom row first: a large picture is never copied whole into a file image to be written.
TEST(BitmapFile, SaveHandsOverTheStoredRowsWithoutCopyingThem) {
  BitmapStorage storage;
  storage.device = false;
  storage.bitsPerPixel = 24;
  storage.width = 301;
  storage.height = 7;
  // The row holds 301*3 = 903 bytes, padded up to 904.
  storage.bytesPerRow = 904;  // 903 bytes of pixels, padded to a multiple of 4
  storage.AllocateRows(true);
  std::vector<const uint8_t*> pieces;
  // The first piece is the headers, whatever their size. Every later piece must be exactly one
  // padded row of 904 bytes.
  EXPECT_OK(WriteBmp(storage, [&pieces](const uint8_t* data, size_t size) {
    if (!pieces.empty()) {
      EXPECT_EQ(size, 904u);
    }
    pieces.push_back(data);
    return QavStatus::Ok();
  }));
  ASSERT_EQ(pieces.size(), 8u);  // the headers, then the seven rows
  // The last stored row, row 6, arrives as piece 1 and row 0 arrives last. Each pointer equals the
  // row's own address in storage, which shows the rows are not copied.
  for (int row = 0; row < 7; ++row)
    EXPECT_EQ(pieces[7 - row], storage.rows + row * 904) << "row " << row;
}

// A disk that fills half-way through a save leaves the file that was there byte for byte, and
// no temporary file beside it; the picture saves again once there is room.
TEST(BitmapFile, SaveOnAFullDiskKeepsTheOldFileWhole) {
  TemporaryFolder folder;
  const std::string name = folder.File("kept.bmp");
  const std::vector<uint8_t> old(150 * 1024, 0x5A);
  WriteWholeFile(name, old);
  TBitmap bitmap;
  // Each row is 400*3 = 1200 bytes, already a multiple of 4, so the pixels alone exceed the
  // 262144-byte limit set below.
  MakeBitmap(bitmap, pf24bit, 400, 300);  // 360 000 bytes of rows
  {
    // The limit lasts only for this block. Once it ends, the same save succeeds.
    const FileSizeLimit diskFillsAt(256 * 1024);
    EXPECT_EQ(bitmap.SaveToBitmapFile(name).Code(), QavCode::CannotWrite);
  }
  EXPECT_EQ(ReadWholeFile(name), old);
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"kept.bmp"});
  EXPECT_OK(bitmap.SaveToBitmapFile(name));
  EXPECT_EQ(ReadWholeFile(name), bitmap.SaveToBitmapBytes());
}

// The file replaced keeps its permissions; a link saved through stays a link to the new file.
TEST(BitmapFile, SaveKeepsPermissionsAndLinks) {
  TemporaryFolder folder;
  const std::string target = folder.File("target.bmp");
  const std::string link = folder.File("link.bmp");
  WriteWholeFile(target, {1, 2, 3});
  std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
  // Saving through the link must write the target and leave the link in place.
  std::filesystem::create_symlink(target, link);
  TBitmap bitmap;
  MakeBitmap(bitmap, pf8bit, 3, 3);
  EXPECT_OK(bitmap.SaveToBitmapFile(link));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadWholeFile(target), bitmap.SaveToBitmapBytes());
  // Masking with perms::all compares only the permission bits.
  EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
}

TEST(BitmapFile, SaveReplacesAnExistingFile) {
  TemporaryFolder folder;
  const std::string name = folder.File("out");
  // The old file is far longer than the new picture's bytes. None of its tail may remain after the
  // save.
  WriteWholeFile(name, std::vector<uint8_t>(5000, 0xAB));
  TBitmap bitmap;
  MakeBitmap(bitmap, pf8bit, 2, 2);
  EXPECT_OK(bitmap.SaveToBitmapFile(name));
  EXPECT_EQ(ReadWholeFile(name), bitmap.SaveToBitmapBytes());
}

}  // namespace
