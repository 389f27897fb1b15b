// File > Open and File > Save through the viewer's commands, without a window: what each
// loader makes of names that are not regular files, of a missing file, of a refused QAV file
// followed by Save, and of a re-decode that fails.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "app/viewer/graphic_errors.h"
#include "app/viewer/open_command.h"
#include "app/viewer/reiterate.h"
#include "app/viewer/save_command.h"
#include "codec/fractal/parallel_for.h"
#include "tests/support/scheduling_calls.h"
#include "tests/support/scratch_files.h"
#include "tests/viewer/png_reading.h"

namespace {

// Opens path with a fresh state whose hand-over folder is `handOver`; returns the error raised.
template <typename Error>
Error OpenExpecting(const std::string& path, const std::string& handOver) {
  TViewerState state;
  state.HandOverFolder = handOver;
  state.ConverterPath = "/nonexistent/picconv";
  try {
    OpenImageFile(state, path);
  } catch (const Error& error) {
    return error;
  }
  ADD_FAILURE() << path << " was opened";
  return Error(path, "");
}

TEST(OpenCommand, NamesThatAreNotRegularFilesAreRefusedWithoutWaitingOrReading) {
  TemporaryFolder folder;
  TemporaryFolder handOver;
  for (const char* extension : {".qav", ".bmp", ".gif"}) {
    const std::string pipe = folder.File(std::string("pipe") + extension);
    const std::string directory = folder.File(std::string("folder") + extension);
    const std::string device = folder.File(std::string("zero") + extension);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);
    for (const std::string& path : {pipe, directory, device}) {
      SCOPED_TRACE(path);
      const EFOpenError error = OpenExpecting<EFOpenError>(path, handOver.Path());
      EXPECT_EQ(std::string(error.what()), "Cannot open file " + path);
      EXPECT_NE(error.Detail().find("not a regular file"), std::string::npos) << error.Detail();
    }
  }
  // Nothing was handed over to the converter.
  EXPECT_NE(access(handOver.File("picconv.gif").c_str(), F_OK), 0);
}

TEST(OpenCommand, AMissingFileSaysWhy) {
  TemporaryFolder folder;
  for (const char* name : {"missing.qav", "missing.bmp", "missing.gif"}) {
    const std::string path = folder.File(name);
    const EFOpenError error = OpenExpecting<EFOpenError>(path, folder.Path());
    EXPECT_EQ(std::string(error.what()), "Cannot open file " + path);
    EXPECT_NE(error.Detail().find("o such file"), std::string::npos) << error.Detail();
  }
}

TEST(SaveCommand, ARefusedQavFileLeavesNothingToSaveAndTheTargetAlone) {
  TemporaryFolder folder;
  const std::string refused = folder.File("bad.qav");
  WriteWholeFile(refused, {'Q', 'A', 'V', 0, 0x31});  // cut short in its header
  const std::string existing = folder.File("keep.bmp");
  const std::vector<uint8_t> kept = ReadWholeFile(std::string(SAMPLES_DIR) + "/chelsea-1bit.bmp");
  WriteWholeFile(existing, kept);

  TViewerState state;
  OpenImageFile(state, std::string(SAMPLES_DIR) + "/chelsea-1bit.bmp");
  EXPECT_THROW(OpenImageFile(state, refused), EInvalidGraphic);
  EXPECT_THROW(SaveImageFile(state, existing), ENoPictureToSave);
  EXPECT_EQ(ReadWholeFile(existing), kept);
}

// The window's Open decodes a fractal file on its loader thread at time-critical priority, as
// the window always has; an Open with a state's own options (qavconv's, a test's) starts no
// thread and asks the scheduler nothing, and neither does Reiterate with the window's options.
TEST(OpenCommand, OnlyTheWindowsOpenAsksForTheRealTimeClass) {
  const std::string fractal = std::string(SAMPLES_DIR) + "/astronaut-fractal-8px.qav";
  EXPECT_EXIT(RunForbidding(kStartingAThread | kSchedulingCall,
                            [&] {
                              TViewerState state;
                              return OpenImageFile(state, fractal) &&
                                     state.CurrentBitmap != nullptr;
                            }),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(RunForbidding(kRealTimeRequest,
                            [&] {
                              TWorkerPool workers(UsableCoreCount());
                              TViewerState state;
                              state.DecodeOptions = WindowDecodeOptions(&workers);
                              return OpenImageFile(state, fractal);
                            }),
              ::testing::KilledBySignal(SIGSYS), "");
  TViewerState opened;
  OpenImageFile(opened, fractal);
  EXPECT_EXIT(
      RunForbidding(
          kSchedulingCall,
          [&] {
            TWorkerPool workers(UsableCoreCount());
            return Reiterate(opened.CurrentQAV.get(), 3, WindowDecodeOptions(&workers)).IsOk();
          }),
      ::testing::ExitedWithCode(0), "");
}

// A 150 KB file on a disk that fills up before the 360 KB picture saved over it is whole: the
// error names the file and says why, and the file is byte for byte as it was.
TEST(SaveCommand, ADiskThatFillsUpLeavesTheOldFileWhole) {
  TemporaryFolder folder;
  const std::string existing = folder.File("photo.bmp");
  const std::vector<uint8_t> kept(150 * 1024, 0x3C);
  WriteWholeFile(existing, kept);
  const std::string picture = folder.File("new.bmp");
  TBitmap big;
  ASSERT_TRUE(big.SetPixelFormat(pf24bit).IsOk());
  ASSERT_TRUE(big.SetHeight(300).IsOk());
  ASSERT_TRUE(big.SetWidth(400).IsOk());
  ASSERT_TRUE(big.SaveToBitmapFile(picture).IsOk());
  TViewerState state;
  OpenImageFile(state, picture);
  std::filesystem::remove(picture);
  try {
    const FileSizeLimit diskFillsAt(256 * 1024);
    SaveImageFile(state, existing);
    ADD_FAILURE() << "saved past the end of the disk";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot create file " + existing);
    EXPECT_NE(error.Detail().find("cannot be written"), std::string::npos) << error.Detail();
  }
  EXPECT_EQ(ReadWholeFile(existing), kept);
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"photo.bmp"});
}

// The working directory is where a program started from a menu or a file manager stands: the
// home folder, or any folder the user may not write. Opening a GIF file shows it and writes
// nothing there (root writes through the folder's permissions, so the listing is what tells).
TEST(OpenCommand, AGifOpenedFromAReadOnlyWorkingDirectoryShowsAndWritesNothingThere) {
  const TemporaryFolder standing;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(standing.Path());
  std::filesystem::permissions(
      standing.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  TViewerState state;
  state.ConverterPath = PICCONV_PATH;
  state.PlaysAnimations = true;
  for (const char* name : {"transparent.gif", "animated.gif"}) {
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(OpenImageFile(state, std::string(SAMPLES_DIR) + "/" + name));
    ASSERT_NE(state.CurrentBitmap, nullptr);
    EXPECT_FALSE(state.CurrentBitmap->Empty());
    EXPECT_TRUE(FolderEntries(standing.Path()).empty());
  }
  std::filesystem::current_path(previous);
  std::filesystem::permissions(standing.Path(), std::filesystem::perms::owner_all);
  // The animation keeps the still for Save and Properties, while the picture plays frames.
  ASSERT_TRUE(state.CurrentAnimation);
  EXPECT_EQ(state.CurrentBitmap, &state.CurrentAnimation->Still);
  EXPECT_EQ(state.CurrentAnimation->Frames.Count(), 3);
  EXPECT_EQ(state.CurrentAnimation->Frames.LoopCount, 0);
  OpenImageFile(state, std::string(SAMPLES_DIR) + "/chelsea-1bit.bmp");
  EXPECT_FALSE(state.CurrentAnimation) << "the next Open releases the animation";
}

// Save as PNG keeps a transparent GIF's transparency: the sample's 800 transparent pixels (as
// ImageMagick counts them) have alpha 0 in the RGBA file.
TEST(SaveCommand, ATransparentGifSavedAsPngStaysTransparent) {
  const TemporaryFolder folder;
  TViewerState state;
  state.ConverterPath = PICCONV_PATH;
  OpenImageFile(state, std::string(SAMPLES_DIR) + "/transparent.gif");
  SaveImageFile(state, folder.File("saved.png"), TSaveFormat::Png);
  const DecodedPng png = DecodePng(ReadWholeFile(folder.File("saved.png")));
  ASSERT_EQ(png.colourType, 6);
  int transparent = 0;
  for (size_t at = 3; at < png.rows.size(); at += 4)
    transparent += png.rows[at] == 0 ? 1 : 0;
  EXPECT_EQ(transparent, 800);
}

TEST(ReiterateCommand, AFailedReDecodeIsReportedAndLeavesThePictureAlone) {
  TViewerState state;
  OpenImageFile(state, std::string(SAMPLES_DIR) + "/astronaut-fractal-8px.qav");
  TQAV& record = *state.CurrentQAV;
  const std::vector<uint8_t> shown(record.bitmap->RowData(0),
                                   record.bitmap->RowData(0) + 3 * record.width);
  record.domainIndices[0] = 0xFFFF;  // names no domain block
  const QavStatus status = Reiterate(&record, 4);
  EXPECT_EQ(status, QavCode::BadDomainIndex);
  EXPECT_EQ(
      std::vector<uint8_t>(record.bitmap->RowData(0), record.bitmap->RowData(0) + 3 * record.width),
      shown);

  TViewerState bitmapOnly;
  bitmapOnly.CurrentQAV = std::make_unique<TQAV>();
  EXPECT_EQ(Reiterate(bitmapOnly.CurrentQAV.get(), 4), QavCode::NoFractalParameters);
}

// A picture opened ahead on another state replaces the shown one as a load would: the record
// comes along and still shares its rows with the picture, so a re-decode is seen; the previous
// record goes.
TEST(OpenCommand, APictureOpenedAheadIsShownAsIfOpenedHere) {
  TViewerState shown;
  OpenImageFile(shown, std::string(SAMPLES_DIR) + "/coffee-rle-8bit.qav");
  TViewerState ahead;
  OpenImageFile(ahead, std::string(SAMPLES_DIR) + "/astronaut-fractal-8px.qav");
  const TQAV* record = ahead.CurrentQAV.get();
  ShowOpenedPicture(shown, ahead);
  EXPECT_EQ(shown.CurrentQAV.get(), record);
  EXPECT_EQ(shown.FileKind, fkQAV);
  ASSERT_EQ(shown.CurrentBitmap, shown.Picture.PeekBitmap());
  EXPECT_TRUE(shown.CurrentBitmap->SharesStorageWith(*record->bitmap));
  EXPECT_FALSE(ahead.CurrentQAV);
  const std::vector<uint8_t> loaded(
      shown.CurrentBitmap->RowData(0),
      shown.CurrentBitmap->RowData(0) + shown.CurrentBitmap->BytesPerRow());
  ASSERT_TRUE(Reiterate(shown.CurrentQAV.get(), 1).IsOk());
  EXPECT_NE(
      std::vector<uint8_t>(shown.CurrentBitmap->RowData(0),
                           shown.CurrentBitmap->RowData(0) + shown.CurrentBitmap->BytesPerRow()),
      loaded);

  TViewerState bitmap;
  OpenImageFile(bitmap, std::string(SAMPLES_DIR) + "/chelsea-1bit.bmp");
  ShowOpenedPicture(shown, bitmap);
  EXPECT_FALSE(shown.CurrentQAV);
  EXPECT_EQ(shown.CurrentBitmap->GetPixelFormat(), pf1bit);
}

}  // namespace
