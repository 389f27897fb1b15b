// The viewer's side of the hand-over, with the real converter, without a window: the private
// folder of each conversion, what comes back from it, and the frames of animations.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/viewer/gif_bridge.h"
#include "gif/gif_frame_hand_over.h"
#include "picconv/frame_writer.h"
#include "surface/pixel_colours.h"
#include "tests/picconv/gif_cases.h"
#include "tests/picconv/gif_crafting.h"
#include "tests/picconv/gif_fixtures.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> SmallGif(int w, int h, int seed) {
  return EncodeGif({w, h, DistinctColours(16, seed), 0, {PatternFrame(0, 0, w, h, 16, seed)}});
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A converter that notes where it runs, with what mode and arguments, keeps a copy of the
// file it was handed, and then runs the real converter.
class SpyConverter {
 public:
  explicit SpyConverter(const fs::path& folder) : notes_(folder / "notes"), path_(folder / "spy") {
    fs::create_directories(notes_);
    std::ofstream(path_) << "#!/bin/sh\n"
                         << "pwd > '" << notes_.string() << "/folder'\n"
                         << "stat -c %a . > '" << notes_.string() << "/mode'\n"
                         << "echo \"$@\" > '" << notes_.string() << "/arguments'\n"
                         << "cp picconv.gif '" << notes_.string() << "/handed.gif'\n"
                         << "exec '" << PICCONV_PATH << "' \"$@\"\n";
    fs::permissions(path_, fs::perms::owner_all);
  }
  std::string Path() const { return path_.string(); }
  std::string Note(const char* name) const {
    std::ifstream in(notes_ / name);
    std::string line;
    std::getline(in, line);
    return line;
  }
  std::vector<uint8_t> Handed() const { return ReadBytes(notes_ / "handed.gif"); }

 private:
  fs::path notes_;
  fs::path path_;
};

class GifBridge : public testing::Test {
 protected:
  ScratchWorkingDirectory scratch;
  TBitmap target;

  fs::path GifElsewhere(const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::create_directories("elsewhere.gif");
    const fs::path file = scratch.Path() / "elsewhere.gif" / name;
    WriteBytes(file, bytes);
    return file;
  }
};

// The converter runs in a folder of its own, for us alone, in the folder asked for or else in
// the system's temporary folder, and gets the chosen file byte for byte; the folder is gone
// afterwards, and the working directory holds nothing new.
TEST_F(GifBridge, HandsTheFileOverInAPrivateFolderAndRemovesIt) {
  const std::vector<uint8_t> gif = SmallGif(9, 5, 1);
  const fs::path chosen = GifElsewhere("first.gif", gif);
  const std::vector<std::string> workingDirectory = Entries(scratch.Path());
  const TemporaryFolder notes;
  const SpyConverter spy(notes.Path());
  const TemporaryFolder parent;
  const TemporaryFolder systemTemporary;
  const char* previousTemporary = getenv("TMPDIR");
  const std::string keptTemporary = previousTemporary ? previousTemporary : "";
  setenv("TMPDIR", systemTemporary.Path().c_str(), 1);
  for (const std::string& asked : {parent.Path(), std::string()}) {
    SCOPED_TRACE(asked);
    ConvertGifThroughPicconv(chosen, spy.Path(), target, nullptr, asked);
    const fs::path used = spy.Note("folder");
    EXPECT_EQ(used.parent_path(), asked.empty() ? systemTemporary.Path() : asked);
    EXPECT_EQ(spy.Note("mode"), "700");
    EXPECT_EQ(spy.Handed(), gif);
    EXPECT_FALSE(fs::exists(used));
    EXPECT_EQ(spy.Note("arguments"), "") << "no frames asked for";
    EXPECT_EQ(target.GetWidth(), 9);
    EXPECT_EQ(target.GetHeight(), 5);
  }
  if (previousTemporary)
    setenv("TMPDIR", keptTemporary.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_TRUE(Entries(parent.Path()).empty());
  EXPECT_TRUE(Entries(systemTemporary.Path()).empty());
  EXPECT_EQ(Entries(scratch.Path()), workingDirectory);
}

TEST_F(GifBridge, TheSecondOfTwoFilesIsShown) {
  ConvertGifThroughPicconv(GifElsewhere("first.gif", SmallGif(9, 5, 1)), PICCONV_PATH, target);
  const std::vector<uint8_t> second = SmallGif(3, 11, 2);
  ConvertGifThroughPicconv(GifElsewhere("second.gif", second), PICCONV_PATH, target);
  EXPECT_EQ(target.GetWidth(), 3);
  EXPECT_EQ(target.GetHeight(), 11);
  const ComposedGif decoded = DecodedGif(second);
  const PALETTEENTRY& entry = target.GetPalette()->Entries().at(target.RowData(10)[2]);
  EXPECT_EQ((GifRgb{entry.peRed, entry.peGreen, entry.peBlue}), decoded.PixelAt(2, 10));
}

TEST_F(GifBridge, AFailedConversionNeverShowsAnEarlierBitmap) {
  ConvertGifThroughPicconv(GifElsewhere("good.gif", SmallGif(9, 5, 1)), PICCONV_PATH, target);
  const fs::path empty = GifElsewhere("empty.gif", {});
  try {
    ConvertGifThroughPicconv(empty, PICCONV_PATH, target);
    FAIL() << "converted";
  } catch (const EGifConversionError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot convert GIF file " + empty.string());
    // The converter's one-line reason, under the user's file name: neither the converter nor
    // the hand-over file, which the user never chose, is named.
    EXPECT_FALSE(error.Detail().empty());
    EXPECT_EQ(error.Detail().find("picconv"), std::string::npos) << error.Detail();
    EXPECT_EQ(error.Detail().find('\n'), std::string::npos);
  }
  EXPECT_EQ(target.GetWidth(), 9) << "target left as it was";
}

// Converters that cannot start or end badly, each with the reason the error carries.
TEST_F(GifBridge, ConverterFailuresNameTheReason) {
  const fs::path gif = GifElsewhere("good.gif", SmallGif(4, 4, 0));
  struct Script {
    const char* name;
    const char* body;
    const char* reasonPart;
  };
  const Script scripts[] = {
      {"silent_failure", "exit 3", "status 3"},
      {"crashes", "kill -SEGV $$", "signal"},
      {"says_why", "echo first >&2; echo 'disk on fire' >&2; exit 1", "disk on fire"},
  };
  for (const Script& script : scripts) {
    const fs::path program = scratch.Path() / script.name;
    std::ofstream(program) << "#!/bin/sh\n" << script.body << "\n";
    fs::permissions(program, fs::perms::owner_all);
    try {
      ConvertGifThroughPicconv(gif, program, target);
      ADD_FAILURE() << script.name << " converted";
    } catch (const EGifConversionError& error) {
      EXPECT_NE(error.Detail().find(script.reasonPart), std::string::npos)
          << script.name << ": " << error.Detail();
    }
  }
  try {
    ConvertGifThroughPicconv(gif, scratch.Path() / "no-such-converter", target);
    ADD_FAILURE() << "converted without a converter";
  } catch (const EGifConversionError& error) {
    EXPECT_NE(error.Detail().find("cannot start"), std::string::npos) << error.Detail();
  }
  EXPECT_TRUE(target.Empty());
}

// The hand-over names are the converter's own, in its own folder: a file of that name in the
// working directory is a file like any other.
TEST_F(GifBridge, AFileNamedAsTheHandOverFileIsConvertedUntouched) {
  const std::vector<uint8_t> gif = SmallGif(6, 6, 3);
  WriteBytes("picconv.gif", gif);
  for (const fs::path& chosen : {fs::path("picconv.gif"), scratch.Path() / "picconv.gif"}) {
    ConvertGifThroughPicconv(chosen, PICCONV_PATH, target);
    EXPECT_EQ(target.GetWidth(), 6);
  }
  EXPECT_EQ(ReadBytes("picconv.gif"), gif);
  EXPECT_EQ(Entries(scratch.Path()), std::vector<std::string>{"picconv.gif"});
}

TEST_F(GifBridge, AMissingChosenFileCannotBeOpened) {
  const fs::path missing = scratch.Path() / "missing.gif";
  try {
    ConvertGifThroughPicconv(missing, PICCONV_PATH, target);
    FAIL() << "converted";
  } catch (const EFOpenError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open file " + missing.string());
  }
  EXPECT_FALSE(fs::exists("picconv.gif"));
}

// The colour and opacity of every pixel of a bitmap equal those of a composed picture.
void ExpectBitmapOfPicture(const TBitmap& bitmap, const ComposedGif& picture) {
  ASSERT_EQ(bitmap.GetWidth(), picture.width);
  ASSERT_EQ(bitmap.GetHeight(), picture.height);
  std::vector<uint32_t> colours(static_cast<size_t>(bitmap.GetWidth()));
  for (int y = 0; y < picture.height; ++y) {
    ConvertRowToArgb32(bitmap, y, colours.data());
    for (int x = 0; x < picture.width; ++x) {
      const GifRgb colour = picture.PixelAt(x, y);
      const uint32_t expected = (picture.OpaqueAt(x, y) ? 0xFF000000u : 0u) |
                                uint32_t{colour.red} << 16 | uint32_t{colour.green} << 8 |
                                colour.blue;
      ASSERT_EQ(colours[static_cast<size_t>(x)], expected) << x << ", " << y;
    }
  }
}

std::vector<GifFrame> DecodedFrames(const std::vector<uint8_t>& gif) {
  std::vector<GifFrame> frames;
  EXPECT_TRUE(DecodeGifFrames(gif, [&frames](GifFrame frame) {
                frames.push_back(std::move(frame));
                return true;
              }).IsOk());
  return frames;
}

// An animation's frames come back from the converter as the decoder composes them, each with
// its delay, with the file's loop count; the still is the picture as before. A file that is
// no animation gives no frames.
TEST_F(GifBridge, AnAnimationsFramesComeBackAsComposedAtTheirDelays) {
  for (const GifAnimationCase& c : GifAnimationCases()) {
    SCOPED_TRACE(c.name);
    TGifFrames frames;
    ConvertGifThroughPicconv(GifElsewhere("animated.gif", c.file), PICCONV_PATH, target, &frames);
    ExpectBitmapOfPicture(target, DecodedGif(c.file));
    if (!c.outline.IsAnimation()) {
      EXPECT_EQ(frames.Count(), 0);
      continue;
    }
    const std::vector<GifFrame> decoded = DecodedFrames(c.file);
    ASSERT_EQ(frames.Count(), static_cast<int>(decoded.size()));
    for (size_t i = 0; i < decoded.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "frame " << i + 1);
      ExpectBitmapOfPicture(*frames.Bitmaps[i], decoded[i].picture);
      EXPECT_EQ(frames.Delays[i], decoded[i].delay);
    }
    EXPECT_EQ(frames.LoopCount, c.outline.loopCount);
    EXPECT_EQ(frames.ImageCount, c.outline.imageCount);
  }
}

// Frames stop at the memory budget, on the converter's side and again on the viewer's, and
// fewer than two frames are no animation; the list keeps the file's count of images.
TEST(GifFrameHandOver, FramesStopAtTheMemoryBudget) {
  CraftedGif file(10, 10, kKrgb);
  for (int frame = 0; frame < 5; ++frame) {
    const auto value = static_cast<uint8_t>(frame % 4);
    file.Control(1, 10 + frame).Image(Literals(0, 0, 10, 10, std::vector<uint8_t>(100, value)));
  }
  const std::vector<uint8_t> gif = file.Trailer().File();
  // An opaque 10 x 10 frame is an 8-bit bitmap: 10 rows of 12 bytes and 256 colours.
  const uint64_t frameMemory = 10 * 12 + 256 * 4;
  const TemporaryFolder folder;
  ASSERT_TRUE(
      WriteAnimationFrames(gif, ReadGifAnimationOutline(gif), 3 * frameMemory + 1, folder.Path())
          .IsOk());
  EXPECT_TRUE(fs::exists(folder.File(FrameFileName(3))));
  EXPECT_FALSE(fs::exists(folder.File(FrameFileName(4))));
  const std::vector<uint8_t> list = ReadWholeFile(folder.File(kFrameListName));
  EXPECT_EQ(std::string(list.begin(), list.end()),
            "loop -1\nimages 5\ndelay 10\ndelay 11\ndelay 12\n");
  TBitmap still;
  ASSERT_TRUE(still.LoadFromBitmapFile(folder.File(FrameFileName(1))).IsOk());
  TGifFrames frames;
  LoadHandedFrames(folder.Path(), still, 2 * frameMemory, &frames);
  EXPECT_EQ(frames.Count(), 2);
  EXPECT_EQ(frames.ImageCount, 5);
  EXPECT_EQ(frames.Delays, (std::vector<int>{10, 11}));

  const TemporaryFolder small;
  ASSERT_TRUE(
      WriteAnimationFrames(gif, ReadGifAnimationOutline(gif), 2 * frameMemory - 1, small.Path())
          .IsOk());
  EXPECT_FALSE(fs::exists(small.File(kFrameListName))) << "one frame is no animation";
  LoadHandedFrames(small.Path(), still, kFrameMemoryBudget, &frames);
  EXPECT_EQ(frames.Count(), 0);
}

TEST(ConverterLookup, FindsTheConverterBesideTheRunningProgram) {
  // The tests are built into the same folder as the converter.
  EXPECT_EQ(fs::path(ConverterForThisProgram()), fs::canonical(PICCONV_PATH));
}

TEST_F(GifBridge, AnInstalledProgramTakesItsOwnHelperOverAPicconvInBin) {
  fs::create_directories("usr/bin");
  const fs::path program = scratch.Path() / "usr/bin/qavconv";
  const fs::path stranger = scratch.Path() / "usr/bin/picconv";
  fs::copy_file(PICCONV_PATH, stranger);
  EXPECT_EQ(ConverterForExecutable(program), stranger) << "no helper installed: the build tree";

  const fs::path helper = scratch.Path() / "usr/libexec/qavshow/picconv";
  fs::create_directories(helper.parent_path());
  WriteBytes(helper, {});
  EXPECT_EQ(ConverterForExecutable(program), stranger) << "a helper that cannot run is no helper";
  fs::permissions(helper, fs::perms::owner_exec, fs::perm_options::add);
  EXPECT_EQ(fs::canonical(ConverterForExecutable(program)), helper);
}

}  // namespace
