// qavconv opens and saves exactly as the viewer's commands do: the same bytes on success and
// the same messages on failure.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/viewer/user_message.h"
#include "surface/bitmap.h"
#include "surface/pixel_colours.h"
#include "tests/support/run_process.h"
#include "tests/support/scheduling_calls.h"
#include "tests/support/scratch_files.h"
#include "tests/support/status_expectations.h"
#include "tests/support/suite_checksums.h"
#include "tests/viewer/png_reading.h"
#include "tests/viewer/run_qavconv.h"

namespace {

namespace fs = std::filesystem;

void WriteSmallBitmap(const std::string& path) {
  TBitmap bitmap;
  EXPECT_OK(bitmap.SetPixelFormat(pf24bit));
  EXPECT_OK(bitmap.SetHeight(3));
  EXPECT_OK(bitmap.SetWidth(5));
  for (int row = 0; row < 3; ++row) {
    for (int byte = 0; byte < 15; ++byte)
      bitmap.RowData(row)[byte] = static_cast<uint8_t>(row * 40 + byte);
  }
  EXPECT_OK(bitmap.SaveToBitmapFile(path));
}

TEST(Qavconv, CommandLine) {
  const ProcessResult help = Qavconv({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.standardOutput.find("usage: qavconv"), std::string::npos);
  EXPECT_EQ(Qavconv({}).exitStatus, 2);
  EXPECT_EQ(Qavconv({"only-one.bmp"}).exitStatus, 2);
  EXPECT_EQ(Qavconv({"a.bmp", "b.bmp", "c.bmp"}).exitStatus, 2);
  EXPECT_EQ(Qavconv({"--iterations"}).exitStatus, 2);
}

// qavconv reads QAV files as a guest of the codec does: whatever the form, it asks the
// scheduler for nothing (only the viewer's window asks for a time-critical decode thread).
TEST(Qavconv, AsksTheSchedulerNothing) {
  TemporaryFolder scratch;
  const std::string fractal = std::string(SAMPLES_DIR) + "/astronaut-fractal-4px.qav";
  const std::string other = std::string(SAMPLES_DIR) + "/astronaut-fractal-8px.qav";
  const std::vector<std::vector<std::string>> commands = {
      {fractal, scratch.File("one.png")},
      {"--iterations", "3", fractal, scratch.File("again.bmp")},
      {"-q", "-j", "2", "-o", scratch.File("folder"), fractal, other},
  };
  for (const std::vector<std::string>& arguments : commands) {
    std::vector<std::string> argv = {QAVCONV_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const TracedRun run = RunTracingSchedulingCalls(argv);
    ASSERT_EQ(run.process.exitStatus, 0) << run.process.standardError;
    EXPECT_TRUE(run.schedulingCalls.empty()) << run.schedulingCalls.front();
  }
}

TEST(Qavconv, MissingFileGivesTheViewersMessage) {
  TemporaryFolder folder;
  const std::string missing = folder.File("missing.bmp");
  const ProcessResult result = Qavconv({missing, folder.File("out.bmp")});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError.substr(0, result.standardError.find('\n')),
            "Cannot open file " + missing);
  EXPECT_FALSE(fs::exists(folder.File("out.bmp")));
}

// As File > Open: the content decides, whatever the name says; a file of no picture is refused
// with the viewer's sentence.
TEST(Qavconv, TheContentDecidesAndAFileOfNoPictureIsAnError) {
  TemporaryFolder folder;
  WriteSmallBitmap(folder.File("photo.Gif"));
  const ProcessResult converted = Qavconv({folder.File("photo.Gif"), folder.File("out.bmp")});
  EXPECT_EQ(converted.exitStatus, 0) << converted.standardError;
  EXPECT_EQ(ReadWholeFile(folder.File("out.bmp")), ReadWholeFile(folder.File("photo.Gif")));

  WriteWholeFile(folder.File("notes.txt"), {'n', 'o', 't', 'e', 's'});
  const ProcessResult refused = Qavconv({folder.File("notes.txt"), folder.File("notes.bmp")});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_NE(refused.standardError.find("Cannot show file " + folder.File("notes.txt")),
            std::string::npos)
      << refused.standardError;
  EXPECT_NE(refused.standardError.find("neither a QAV file, a Windows bitmap nor a GIF image"),
            std::string::npos)
      << refused.standardError;
  EXPECT_FALSE(fs::exists(folder.File("notes.bmp")));
}

TEST(Qavconv, SavesUnderExactlyTheGivenName) {
  TemporaryFolder folder;
  WriteSmallBitmap(folder.File("in.bmp"));
  for (const char* name : {"out.qav", "out"}) {
    const ProcessResult result = Qavconv({folder.File("in.bmp"), folder.File(name)});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(ReadWholeFile(folder.File(name)), ReadWholeFile(folder.File("in.bmp"))) << name;
  }
}

// The transparent sample (a blue square on 800 transparent pixels, as ImageMagick counts them)
// keeps its transparency in the PNG, as RGBA; in the bitmap it becomes a 32-bit picture whose
// alpha mask says the same.
TEST(Qavconv, ATransparentGifStaysTransparentInPngAndBitmap) {
  TemporaryFolder folder;
  const std::string gif = std::string(SAMPLES_DIR) + "/transparent.gif";
  ASSERT_EQ(Qavconv({gif, folder.File("out.png")}).exitStatus, 0);
  ASSERT_EQ(Qavconv({gif, folder.File("out.bmp")}).exitStatus, 0);
  const DecodedPng png = DecodePng(ReadWholeFile(folder.File("out.png")));
  ASSERT_EQ(png.colourType, 6);
  TBitmap bitmap;
  ASSERT_OK(bitmap.LoadFromBitmapFile(folder.File("out.bmp")));
  ASSERT_TRUE(bitmap.HasAlpha());
  std::vector<uint32_t> colours(static_cast<size_t>(bitmap.GetWidth()));
  int transparentInPng = 0;
  int transparentInBitmap = 0;
  for (uint32_t y = 0; y < png.height; ++y) {
    ConvertRowToArgb32(bitmap, static_cast<int>(y), colours.data());
    for (uint32_t x = 0; x < png.width; ++x) {
      transparentInPng += png.rows[y * png.rowBytes + x * 4 + 3] == 0 ? 1 : 0;
      transparentInBitmap += colours[x] >> 24 == 0 ? 1 : 0;
    }
  }
  EXPECT_EQ(transparentInPng, 800);
  EXPECT_EQ(transparentInBitmap, 800);
  EXPECT_EQ(png.rows[0 * png.rowBytes + 0 * 4 + 3], 0) << "the corner is transparent";
  EXPECT_EQ(png.rows[5 * png.rowBytes + 10 * 4 + 3], 255) << "the square is opaque";
}

// Every file of the public bitmap suite: qavconv writes what the library saves after loading
// it, or fails with the message the library raises.
TEST(Qavconv, BitmapSuiteGivesTheLibrarysResults) {
  const fs::path suite = BmpSuiteFolder();
  TemporaryFolder folder;
  const std::string output = folder.File("out.bmp");
  int files = 0;
  for (const char* group : {"g", "q", "b", "x"}) {
    for (const auto& entry : fs::directory_iterator(suite / group)) {
      if (entry.path().extension() != ".bmp")
        continue;
      ++files;
      const std::string input = entry.path().string();
      std::string expectedError;
      std::vector<uint8_t> expectedBytes;
      try {
        TBitmap bitmap;
        RaiseIfBitmapFault(input, bitmap.LoadFromBitmapFile(input));
        expectedBytes = bitmap.SaveToBitmapBytes();
      } catch (const Exception& error) {
        expectedError = FullMessage(error) + "\n";
      }
      fs::remove(output);
      const ProcessResult result = Qavconv({input, output});
      if (expectedError.empty()) {
        ASSERT_EQ(result.exitStatus, 0) << input << ": " << result.standardError;
        EXPECT_EQ(ReadWholeFile(output), expectedBytes) << input;
      } else {
        EXPECT_EQ(result.exitStatus, 1) << input;
        EXPECT_EQ(result.standardError, expectedError) << input;
      }
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
