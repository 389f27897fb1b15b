#pragma once
// Which frame of an animation shows, and for how long, played as browsers play GIF files:
// each frame for its delay, where a delay under 2 hundredths of a second plays as 10 (files
// that ask for no delay, or for 1, were made for the viewers of old, which could not go
// faster); the frames play once, and then again as many times as the looping extension says,
// or for ever when it says 0; at the end the last frame stays.

#include <vector>

// The time a frame with this delay (hundredths of a second) shows, in milliseconds.
int FrameMilliseconds(int delay);

class TFramePlayer {
 public:
  // delays: one a frame, at least one; loopCount as TGifFrames keeps it.
  TFramePlayer(std::vector<int> delays, int loopCount);

  int Frame() const { return frame_; }  // from 0
  int FrameCount() const { return static_cast<int>(delays_.size()); }
  // How long the frame shown stays before Advance.
  int FrameMilliseconds() const;
  // Goes on to the next frame, from the last to the first while loops are left. False, the
  // last frame staying, when the last loop has ended.
  bool Advance();
  bool Ended() const { return ended_; }
  // Plays from the first frame with every loop again, as after the start.
  void Restart();
  // Steps by hand, round from the last frame to the first and back; the loops are not used up.
  void StepForward();
  void StepBack();

 private:
  std::vector<int> delays_;
  int loopCount_;
  int frame_ = 0;
  int loopsPlayed_ = 0;
  bool ended_ = false;
};
