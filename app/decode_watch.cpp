#include "app/decode_watch.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "codec/fractal/parallel_for.h"
#include "codec/reader/qav_header_checks.h"

namespace {

// Each frame's decode makes its own workers on every core rather than borrowing the window's:
// it runs on a pool thread that may still be decoding after a Stop, even after the window and
// its workers are gone.
QavDecodeOptions FrameDecodeOptions() {
  QavDecodeOptions options;
  options.threads = UsableCoreCount();
  return options;
}
}  // namespace

int StoredPassCount(const TQAV& record) {
  return StoredPassCount(record.fractalHeader);
}

TDecodeWatch::TDecodeWatch(QObject* parent) : QObject(parent) {
  frameTimer_.setSingleShot(true);
  frameTimer_.setInterval(kFrameMilliseconds);
  connect(&frameTimer_, &QTimer::timeout, this, [this] {
    frameDue_ = true;
    ShowWhenDue();
  });
  connect(&decoding_, &QFutureWatcher<bool>::finished, this, &TDecodeWatch::PassDecoded);
}

bool TDecodeWatch::Start(TQAV* record, int lastPass) {
  Stop();
  if (record == nullptr || record->method != 2)
    return false;
  std::shared_ptr<TPassByPassDecode> decode = TPassByPassDecode::Of(*record);
  if (!decode)
    return false;
  decode_ = std::move(decode);
  record_ = record;
  pass_ = 0;
  lastPass_ = std::max(lastPass, kMinIterations);
  paused_ = false;
  frameDue_ = true;
  DecodeNextPass();
  return true;
}

void TDecodeWatch::DecodeNextPass() {
  // The worker holds its own share of the decode: it may finish after a Stop, or after this
  // object is gone, and its result is then dropped.
  decoding_.setFuture(QtConcurrent::run([decode = decode_, count = pass_ + 1] {
    return decode->RunUntil(count, FrameDecodeOptions()).IsOk();
  }));
}

void TDecodeWatch::PassDecoded() {
  if (!Running())
    return;
  if (!decoding_.result()) {
    Stop();
    return;
  }
  passDecoded_ = true;
  ShowWhenDue();
}

void TDecodeWatch::ShowWhenDue() {
  if (!Running() || paused_ || !frameDue_ || !passDecoded_)
    return;
  passDecoded_ = false;
  if (!decode_->WritePicture(record_)) {
    Stop();
    return;
  }
  ++pass_;
  emit FrameShown(pass_);
  if (pass_ >= lastPass_) {
    Stop();
    return;
  }
  frameDue_ = false;
  frameTimer_.start();
  DecodeNextPass();
}

void TDecodeWatch::TogglePause() {
  if (!Running())
    return;
  paused_ = !paused_;
  emit PauseToggled();
  ShowWhenDue();
}

void TDecodeWatch::Stop() {
  if (!Running())
    return;
  // Watching no future drops the result of a decode still running.
  decoding_.setFuture(QFuture<bool>());
  frameTimer_.stop();
  passDecoded_ = false;
  decode_.reset();
  record_ = nullptr;
  emit Stopped();
}
