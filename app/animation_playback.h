#pragma once
// View > Play/Pause and the frame steps: plays the frames of an animated GIF in the picture
// at their delays, as browsers play them (app/viewer/frame_player.h). It plays as soon as the
// file is opened; the picture then holds one frame at a time, while the animation keeps the
// still for Save and Properties.

#include <QObject>
#include <QTimer>
#include <optional>

#include "app/viewer/frame_player.h"
#include "app/viewer/gif_animation.h"
#include "surface/picture.h"

class TAnimationPlayback : public QObject {
  Q_OBJECT

 public:
  TAnimationPlayback(TPicture* picture, QObject* parent);

  // Shows the first frame of the animation and plays it; the animation must outlive the
  // playback or be given up with Stop first.
  void Start(const TGifAnimation* animation);
  // Forgets the animation; the picture keeps the frame it shows.
  void Stop();
  // Space: pauses, or plays on (from the start when the playing had ended).
  void TogglePlay();
  // Frame steps: pause, and show the next or the previous frame.
  void StepForward();
  void StepBack();

  bool HasAnimation() const { return animation_ != nullptr; }
  bool Playing() const { return timer_.isActive(); }
  int Frame() const { return player_ ? player_->Frame() : 0; }  // from 0

 signals:
  // A new frame shows, or the playing started or stopped.
  void Changed();

 private:
  void Step(void (TFramePlayer::*step)());
  void ShowFrame();
  void FrameTimeUp();

  TPicture* picture_;
  const TGifAnimation* animation_ = nullptr;
  std::optional<TFramePlayer> player_;
  QTimer timer_;
};
