/*
 * Plays an animation's frames in the picture with one single-shot timer. Start makes a frame
 * player from the frames' delays and loop count, shows its frame and arms the timer for that
 * frame's delay. Each time-out lets the player advance and rearms only if it did. A pause is just
 * a stopped timer, which is what Playing reads.
 */
#include "app/animation_playback.h"

TAnimationPlayback::TAnimationPlayback(TPicture* picture, QObject* parent)
    : QObject(parent), picture_(picture) {
  timer_.setSingleShot(true);
  // Delays are short and the frames meant to follow each other evenly.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &TAnimationPlayback::FrameTimeUp);
}

void TAnimationPlayback::Start(const TGifAnimation* animation) {
  Stop();
  // A null animation or one with a single frame plays nothing, and the other commands then do
  // nothing.
  if (animation == nullptr || animation->Frames.Count() < 2)
    return;
  animation_ = animation;
  player_.emplace(animation->Frames.Delays, animation->Frames.LoopCount);
  ShowFrame();
  timer_.start(player_->FrameMilliseconds());
  emit Changed();
}

void TAnimationPlayback::Stop() {
  if (animation_ == nullptr)
    return;
  timer_.stop();
  animation_ = nullptr;
  player_.reset();
  emit Changed();
}

void TAnimationPlayback::TogglePlay() {
  if (animation_ == nullptr)
    return;
  if (Playing()) {
    timer_.stop();
  } else {
    if (player_->Ended()) {
      player_->Restart();
      ShowFrame();
    }
    timer_.start(player_->FrameMilliseconds());
  }
  emit Changed();
}

void TAnimationPlayback::StepForward() {
  Step(&TFramePlayer::StepForward);
}

void TAnimationPlayback::StepBack() {
  Step(&TFramePlayer::StepBack);
}

void TAnimationPlayback::Step(void (TFramePlayer::*step)()) {
  if (animation_ == nullptr)
    return;
  timer_.stop();
  ((*player_).*step)();
  ShowFrame();
  emit Changed();
}

// The picture shares the frame's rows: no pixel is copied to show it.
void TAnimationPlayback::ShowFrame() {
  picture_->AssignBitmap(*animation_->Frames.Bitmaps[static_cast<size_t>(player_->Frame())]);
}

void TAnimationPlayback::FrameTimeUp() {
  // When Advance reports the end, the timer stays stopped; TogglePlay then restarts from the first
  // frame.
  if (player_->Advance()) {
    ShowFrame();
    timer_.start(player_->FrameMilliseconds());
  }
  emit Changed();
}
