// The plain parts of the viewer's newer commands: the natural order Go walks, its steps at the
// ends of the list, the recent files, the zoom steps, and the command line.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/viewer/command_line.h"
#include "app/viewer/image_folder.h"
#include "app/viewer/recent_files.h"
#include "app/viewer/zoom.h"
#include "tests/support/scratch_files.h"

namespace {

// Digit runs compare by value, so a2 comes before a10; where the values tie, the expected order
// puts a02 before a2, and where only case differs, B1 comes before b1.
TEST(NaturalOrder, NumbersCompareByValueAndLettersWithoutCase) {
  std::vector<std::string> names = {"a10.bmp", "B1.bmp", "a2.bmp",   "a02.bmp",   "a1.bmp",
                                    "b1.bmp",  "a.bmp",  "a100.bmp", "x9y10.qav", "x9y9.qav"};
  std::sort(names.begin(), names.end(), NaturalLess);
  const std::vector<std::string> expected = {"a.bmp",    "a1.bmp",   "a02.bmp", "a2.bmp",
                                             "a10.bmp",  "a100.bmp", "B1.bmp",  "b1.bmp",
                                             "x9y9.qav", "x9y10.qav"};
  EXPECT_EQ(names, expected);
}

// Both numbers pass 64 bits, twenty nines against a one and twenty zeros, yet they must still
// order by value.
TEST(NaturalOrder, LongRunsOfDigitsDoNotOverflow) {
  EXPECT_TRUE(NaturalLess("p99999999999999999999", "p100000000000000000000"));
  EXPECT_FALSE(NaturalLess("p100000000000000000000", "p99999999999999999999"));
}

std::vector<std::string> NamesOf(const std::vector<std::string>& paths) {
  std::vector<std::string> names;
  for (const std::string& path : paths)
    names.push_back(std::filesystem::path(path).filename().string());
  return names;
}

// Content first, the extension where the content shows no kind, and what the front end's
// readers of other pictures take.
TEST(ImageFolder, ListsTheShowableFilesInNaturalOrder) {
  // Each file holds just x, except scan, which has the QAV signature and no extension, and
  // odd.txt, which has a GIF signature. So notes.txt is dropped, scan and odd.txt are kept by
  // content, .Qav and .GIF match without case, d.png goes because the other-readers test takes
  // only .jpeg, and the folder sub.bmp is skipped.
  const TemporaryFolder scratch;
  const std::filesystem::path folder = scratch.Path();
  for (const char* name : {"a10.bmp", "a2.bmp", "a1.bmp", "c.qav", "b.GIF", "notes.txt",
                           "photo.Qav", "d.png", "e.jpeg"}) {
    std::ofstream(folder / name) << "x";
  }
  std::ofstream(folder / "scan") << "QAV\x00\x31";
  std::ofstream(folder / "odd.txt") << "GIF89a";
  std::filesystem::create_directory(folder / "sub.bmp");
  const auto jpeg = [](const std::string& path) { return path.ends_with(".jpeg"); };
  const std::vector<std::string> files = ShowableFilesInFolder(folder.string(), jpeg);
  EXPECT_EQ(NamesOf(files),
            (std::vector<std::string>{"a1.bmp", "a2.bmp", "a10.bmp", "b.GIF", "c.qav", "e.jpeg",
                                      "odd.txt", "photo.Qav", "scan"}));
  // Entries are full paths inside the folder, and a missing folder lists nothing instead of
  // throwing.
  EXPECT_EQ(std::filesystem::path(files.front()).parent_path(), folder);
  EXPECT_TRUE(ShowableFilesInFolder((folder / "missing").string()).empty());
}

TEST(ImageFolder, AFolderIsReadAgainOnlyWhenItChanged) {
  const TemporaryFolder scratch;
  std::ofstream(scratch.File("a.bmp")) << "BM";
  // asked counts calls of the other-readers test; only notes.txt needs one, so each call stands
  // for one reading of the folder.
  int asked = 0;
  TFolderPictures pictures([&asked](const std::string&) {
    ++asked;
    return false;
  });
  std::ofstream(scratch.File("notes.txt")) << "x";
  EXPECT_EQ(NamesOf(pictures.In(scratch.Path())), std::vector<std::string>{"a.bmp"});
  // The second call on the unchanged folder must use the stored list, which keeps asked at 1.
  EXPECT_EQ(pictures.In(scratch.Path()).size(), 1u);
  EXPECT_EQ(asked, 1);
  // A new file changes the folder's time.
  std::filesystem::last_write_time(
      scratch.Path(), std::filesystem::last_write_time(scratch.Path()) - std::chrono::seconds(5));
  // Setting the folder's time 5 seconds back first makes this write move it visibly even with
  // coarse timestamps; the new reading asks about notes.txt again.
  std::ofstream(scratch.File("b.bmp")) << "BM";
  EXPECT_EQ(NamesOf(pictures.In(scratch.Path())), (std::vector<std::string>{"a.bmp", "b.bmp"}));
  EXPECT_EQ(asked, 2);
}

TEST(GoSteps, StopAtTheEndsAndNeverLeadToTheFileShown) {
  const std::vector<std::string> list = {"/p/a1.bmp", "/p/a2.bmp", "/p/a10.bmp"};
  struct Case {
    std::string current;
    TGoStep step;
    std::optional<std::string> expected;
  };
  // Stepping past an end, or First or Last onto the file already shown, gives nothing. A file
  // outside the list has no Next, but First leads into the list, and an empty list gives nothing.
  const Case cases[] = {
      {"/p/a1.bmp", TGoStep::Next, "/p/a2.bmp"},
      {"/p/a2.bmp", TGoStep::Next, "/p/a10.bmp"},
      {"/p/a10.bmp", TGoStep::Next, std::nullopt},
      {"/p/a10.bmp", TGoStep::Previous, "/p/a2.bmp"},
      {"/p/a1.bmp", TGoStep::Previous, std::nullopt},
      {"/p/a2.bmp", TGoStep::First, "/p/a1.bmp"},
      {"/p/a2.bmp", TGoStep::Last, "/p/a10.bmp"},
      {"/p/a1.bmp", TGoStep::First, std::nullopt},
      {"/p/a10.bmp", TGoStep::Last, std::nullopt},
      {"/elsewhere.bmp", TGoStep::Next, std::nullopt},
      {"/elsewhere.bmp", TGoStep::First, "/p/a1.bmp"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepThrough(list, c.current, c.step), c.expected)
        << c.current << " step " << static_cast<int>(c.step);
  }
  EXPECT_EQ(StepThrough({}, "/p/a1.bmp", TGoStep::First), std::nullopt);
}

TEST(RecentFiles, TheLastOpenedComesFirstOnceAndTheOldestGo) {
  std::vector<std::string> recent;
  // Twelve files go into a list of ten: 0 and 1 fall off, which leaves 11 first and 2 last.
  for (int i = 0; i < 12; ++i)
    recent = WithRecentFile(recent, "/p/" + std::to_string(i) + ".bmp");
  ASSERT_EQ(recent.size(), kRecentFilesKept);
  EXPECT_EQ(recent.front(), "/p/11.bmp");
  EXPECT_EQ(recent.back(), "/p/2.bmp");
  // Opening a kept file again moves it to the front with no second copy and no change of size.
  recent = WithRecentFile(recent, "/p/5.bmp");
  EXPECT_EQ(recent.front(), "/p/5.bmp");
  EXPECT_EQ(std::count(recent.begin(), recent.end(), "/p/5.bmp"), 1);
  EXPECT_EQ(recent.size(), kRecentFilesKept);
}

TEST(Zoom, StepsPassThroughEveryPowerOfTwoAndStopAtTheEnds) {
  const auto stepped = [](TZoom zoom, int steps) {
    for (int i = 0; i < std::abs(steps); ++i)
      zoom = steps > 0 ? zoom.In() : zoom.Out();
    return zoom.PercentText();
  };
  // A step is a factor of the cube root of 2, about 1.26, so three steps double the scale: 126 %,
  // then 200 %, then 400 %. Steps stop at 3200 % and at 0.391 %, which is 1/256. From 0.3, which
  // lies between steps, one step in gives 0.25 × 1.26 ≈ 31.5 % and one step out gives 25 %.
  const struct {
    double from;
    int steps;
    const char* shown;
  } cases[] = {
      {1, 0, "100 %"},
      {1, 1, "126 %"},
      {1, 3, "200 %"},
      {1, 6, "400 %"},
      {1, -1, "79.4 %"},
      {1, -3, "50 %"},
      {1, -12, "6.25 %"},
      // From a fitted scale, to the nearest step each way.
      {0.3, 1, "31.5 %"},
      {0.3, -1, "25 %"},
      {0.25, 1, "31.5 %"},
      {1, 100, "3200 %"},
      {1, -100, "0.391 %"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(stepped(TZoom::FromScale(c.from), c.steps), c.shown) << c.from << " " << c.steps;
}

TEST(Zoom, ScreenAndPictureCoordinates) {
  // The expected values fit rounding from picture to screen, where 33 × 0.5 = 16.5 gives 17, and
  // mapping a screen pixel's centre back to the picture, where (13 + 0.5) / 2 = 6.75 gives 6 and
  // (2 + 0.5) / 0.5 = 5.
  const TZoom twice = TZoom::FromScale(2);
  EXPECT_EQ(twice.ToScreen(7), 14);
  EXPECT_EQ(twice.ToPicture(13), 6);
  const TZoom step = TZoom().In();  // 126 %: every picture pixel one or two screen pixels
  EXPECT_EQ(step.ToScreen(5), 6);
  EXPECT_EQ(step.ToPicture(5), 4);
  const TZoom half = TZoom::FromScale(0.5);
  EXPECT_EQ(half.ToScreen(33), 17);
  EXPECT_EQ(half.ToPicture(2), 5);
  // A picture of one pixel keeps a screen pixel; a very long enlarged side is cut at the
  // largest widget rather than overflowing.
  EXPECT_EQ(TZoom::FromScale(0.01).ToScreen(1), 1);
  // 32 × 2^30 would be 2^35, but the expected side is 2^24 − 1.
  EXPECT_EQ(TZoom::FromScale(32).ToScreen(1 << 30), (1 << 24) - 1);
}

TEST(Zoom, FitShowsTheWholePictureAtTheLargestScale) {
  const struct {
    int width, height;  // picture
    int viewWidth, viewHeight;
  } cases[] = {
      {100, 50, 426, 230},    // enlarged until the width fills the view
      {1000, 300, 426, 230},  // reduced to the view's width
      {426, 231, 426, 230},   // one pixel too tall
      {256, 256, 426, 230},   // the 256 pixels: 230 / 256, not 50 %
      {100000, 10, 426, 230},
  };
  // Each fitted size must stay in the view and fill one side of it, so the scale is the largest
  // that fits rather than a zoom step.
  for (const auto& c : cases) {
    const TZoom fit = TZoom::ToFit(c.width, c.height, c.viewWidth, c.viewHeight);
    const int width = fit.ToScreen(c.width);
    const int height = fit.ToScreen(c.height);
    EXPECT_LE(width, c.viewWidth) << c.width << " x " << c.height;
    EXPECT_LE(height, c.viewHeight) << c.width << " x " << c.height;
    EXPECT_TRUE(width == c.viewWidth || height == c.viewHeight) << c.width << " x " << c.height;
  }
  // A picture too small for any scale to fill the view stops at the largest one.
  EXPECT_EQ(TZoom::ToFit(2, 2, 4000, 4000), TZoom::FromScale(TZoom::kLargestScale));
}

TEST(CommandLine, FilesOptionsAndTheirRefusal) {
  using Action = TCommandLine::Action;
  EXPECT_EQ(ParseCommandLine({}).action, Action::ShowWindow);
  // A lone - is a file name, and -- ends the options, so --help and -x.qav after it are files.
  const TCommandLine files = ParseCommandLine({"a1.bmp", "-", "--", "--help", "-x.qav"});
  EXPECT_EQ(files.action, Action::ShowWindow);
  EXPECT_EQ(files.files, (std::vector<std::string>{"a1.bmp", "-", "--help", "-x.qav"}));
  // Help wins even after a file name.
  EXPECT_EQ(ParseCommandLine({"a.bmp", "--help"}).action, Action::PrintHelp);
  EXPECT_EQ(ParseCommandLine({"-h"}).action, Action::PrintHelp);
  EXPECT_EQ(ParseCommandLine({"--version"}).action, Action::PrintVersion);
  // Help wins over an unknown option before it, so "qavshow --bad --help" still helps.
  EXPECT_EQ(ParseCommandLine({"--bad", "--help"}).action, Action::PrintHelp);
  // An unknown option with no help request refuses the line and carries the complaint to show.
  const TCommandLine refused = ParseCommandLine({"a.bmp", "--bad"});
  EXPECT_EQ(refused.action, Action::Refuse);
  EXPECT_EQ(refused.complaint, "The option --bad is not known.");
}

}  // namespace
