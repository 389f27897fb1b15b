#include "app/viewer/zoom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The widest and tallest a widget may be; a very long, thin picture enlarged 32 times is cut
// there rather than overflowing.
constexpr long long kLargestScreenLength = (1 << 24) - 1;

constexpr int kStepsPerDoubling = 3;

// A scale that lies within this share of a step counts as that step, so that a step computed
// as 2^(k/3) is found again as step k, whatever the last bit of the division.
constexpr double kStepTolerance = 1e-9;

double StepNumber(double scale) {
  return std::log2(scale) * kStepsPerDoubling;
}

double ScaleOfStep(double step) {
  return std::exp2(step / kStepsPerDoubling);
}

}  // namespace

TZoom TZoom::FromScale(double scale) {
  if (!(scale > 0))  // also NaN
    return TZoom(kSmallestScale);
  return TZoom(std::clamp(scale, kSmallestScale, kLargestScale));
}

TZoom TZoom::ToFit(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0)
    return TZoom();
  const double across = static_cast<double>(std::max(viewWidth, 1)) / pictureWidth;
  const double down = static_cast<double>(std::max(viewHeight, 1)) / pictureHeight;
  return FromScale(std::min(across, down));
}

TZoom TZoom::In() const {
  return FromScale(ScaleOfStep(std::floor(StepNumber(scale_) + kStepTolerance) + 1));
}

TZoom TZoom::Out() const {
  return FromScale(ScaleOfStep(std::ceil(StepNumber(scale_) - kStepTolerance) - 1));
}

int TZoom::ToScreen(int pictureLength) const {
  if (pictureLength <= 0)
    return 0;
  const long long screen = std::llround(pictureLength * scale_);
  return static_cast<int>(std::clamp(screen, 1LL, kLargestScreenLength));
}

int TZoom::ToPicture(int screenCoordinate) const {
  return static_cast<int>(std::floor((screenCoordinate + 0.5) / scale_));
}

std::string TZoom::PercentText() const {
  const double percent = scale_ * 100;
  // Three significant figures: no decimals from 100 % up, two below 10 %.
  const int decimals = std::max(0, 2 - static_cast<int>(std::floor(std::log10(percent))));
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, percent);
  std::string digits = text;
  if (digits.find('.') != std::string::npos) {
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.back() == '.')
      digits.pop_back();
  }
  return digits + " %";
}

bool PictureOverflowsView(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight) {
  return pictureWidth > viewWidth || pictureHeight > viewHeight;
}
