/*
 * Decides which frame of an animation shows and for how long. TFramePlayer keeps the frame, the
 * loops played and whether the end was reached. Advance moves these on, while Restart and the
 * steps by hand reset them.
 */
#include "app/viewer/frame_player.h"

#include <cstddef>
#include <utility>

namespace {

constexpr int kShortestBrowserDelay = 2;  // hundredths; shorter ones play as the next
constexpr int kDelayOfTooShort = 10;

}  // namespace

int FrameMilliseconds(int delay) {
  // Example: a delay of 0 or 1, or a negative one, shows for 100 ms, and a delay of 2 shows for 20
  // ms.
  return (delay < kShortestBrowserDelay ? kDelayOfTooShort : delay) * 10;
}

TFramePlayer::TFramePlayer(std::vector<int> delays, int loopCount)
    : delays_(std::move(delays)), loopCount_(loopCount) {}

int TFramePlayer::FrameMilliseconds() const {
  return ::FrameMilliseconds(delays_[static_cast<size_t>(frame_)]);
}

bool TFramePlayer::Advance() {
  if (ended_)
    return false;
  if (frame_ + 1 < FrameCount()) {
    ++frame_;
    return true;
  }
  // A round has ended: the first plays always, then loopCount more (0: without end).
  const bool anotherRound = loopCount_ == 0 || loopsPlayed_ < loopCount_;
  if (!anotherRound) {
    ended_ = true;
    return false;
  }
  ++loopsPlayed_;
  frame_ = 0;
  return true;
}

void TFramePlayer::Restart() {
  frame_ = 0;
  loopsPlayed_ = 0;
  ended_ = false;
}

void TFramePlayer::StepForward() {
  frame_ = (frame_ + 1) % FrameCount();
  ended_ = false;
}

void TFramePlayer::StepBack() {
  frame_ = (frame_ + FrameCount() - 1) % FrameCount();
  ended_ = false;
}
