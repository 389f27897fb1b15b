// Playing the frames of an animation as browsers do: how long each frame shows, how often the
// frames play, stepping by hand, and the frame in the status bar.

#include <gtest/gtest.h>

#include <vector>

#include "app/viewer/frame_player.h"
#include "app/viewer/status_text.h"

namespace {

TEST(FramePlayer, DelaysUnderTwoHundredthsPlayAsTen) {
  const struct {
    int delay;
    int milliseconds;
  } cases[] = {{0, 100}, {1, 100}, {2, 20}, {7, 70}, {65535, 655350}};
  for (const auto& c : cases)
    EXPECT_EQ(FrameMilliseconds(c.delay), c.milliseconds) << c.delay;
  TFramePlayer player({0, 5}, 0);
  EXPECT_EQ(player.FrameMilliseconds(), 100);
  ASSERT_TRUE(player.Advance());
  EXPECT_EQ(player.FrameMilliseconds(), 50);
}

// The frames shown from the start until the player stops, or the first `limit` of them.
std::vector<int> FramesPlayed(TFramePlayer& player, size_t limit) {
  std::vector<int> shown = {player.Frame()};
  while (shown.size() < limit && player.Advance())
    shown.push_back(player.Frame());
  return shown;
}

// Once through without a looping extension, then again as many times as it says, without end
// for 0; the last frame stays when the playing ends.
TEST(FramePlayer, PlaysAsOftenAsTheLoopCountSays) {
  const struct {
    int loopCount;
    std::vector<int> played;
    bool ends;
  } cases[] = {
      {-1, {0, 1, 2}, true},
      {1, {0, 1, 2, 0, 1, 2}, true},
      {2, {0, 1, 2, 0, 1, 2, 0, 1, 2}, true},
      {0, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loopCount);
    TFramePlayer player({4, 4, 4}, c.loopCount);
    EXPECT_EQ(FramesPlayed(player, 12), c.played);
    EXPECT_EQ(player.Ended(), c.ends);
    if (c.ends) {
      EXPECT_FALSE(player.Advance());
      EXPECT_EQ(player.Frame(), 2);
      player.Restart();
      EXPECT_EQ(FramesPlayed(player, 12), c.played) << "a restart plays every loop again";
    }
  }
}

TEST(FramePlayer, StepsGoRoundBothWaysAndLeaveTheEnd) {
  TFramePlayer player({4, 4, 4}, -1);
  player.StepBack();
  EXPECT_EQ(player.Frame(), 2);
  EXPECT_FALSE(player.Advance());
  EXPECT_TRUE(player.Ended());
  player.StepForward();
  EXPECT_EQ(player.Frame(), 0);
  EXPECT_FALSE(player.Ended());
  player.StepForward();
  EXPECT_EQ(player.Frame(), 1);
  EXPECT_TRUE(player.Advance()) << "stepping has used up no loop";
}

// The status bar counts the frames, says when they are held, and tells of frames the memory
// for frames could not take.
TEST(FrameStatus, CountsTheFramesPlayed) {
  TBitmap picture;
  ASSERT_TRUE(picture.SetPixelFormat(pf8bit).IsOk());
  ASSERT_TRUE(picture.SetHeight(2).IsOk());
  ASSERT_TRUE(picture.SetWidth(3).IsOk());
  TPictureStatus status{"a.gif", &picture, TZoom(), 0, 0, 2, 3, 3, false};
  const std::string shown = "a.gif  3 x 2, 8 bit, palette, 256 color  100 %";
  EXPECT_EQ(PictureStatusText(status), shown + "  frame 2 of 3");
  status.paused = true;
  EXPECT_EQ(PictureStatusText(status), shown + "  frame 2 of 3, paused");
  status = {"a.gif", &picture, TZoom(), 0, 0, 40, 40, 120, false};
  EXPECT_EQ(PictureStatusText(status), shown + "  frame 40 of 40 (120 in the file)");
}

}  // namespace
