// One frame of the viewer: the image control repainting a 1024 x 768 view of an 8000 x 8000,
// 24-bit picture scrolled to its middle. A frame while scrolling must cost what the view's size
// asks, not the picture's, at every zoom; a step of Zoom Out must cost no more than a frame,
// once the picture's first halved copy is made (timed apart: once per picture).

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>

#include "app/image_view.h"
#include "bench/app/offscreen_bench_main.h"
#include "codec/fractal/parallel_for.h"
#include "bench/support/large_bitmap.h"
#include "surface/picture.h"

namespace {

constexpr int kPictureSide = 8000;
constexpr QSize kView(1024, 768);

TPicture& LargePicture() {
  static TPicture* picture = [] {
    TBitmap bitmap;
    MakePatternedBitmap(bitmap, kPictureSide, kPictureSide);
    auto* made = new TPicture;
    made->AssignBitmap(bitmap);
    return made;
  }();
  return *picture;
}

// The zoom `steps` steps of Zoom Out (negative: Zoom In) away from 100 %.
TZoom ZoomSteps(int steps) {
  TZoom zoom;
  for (int i = 0; i < std::abs(steps); ++i)
    zoom = steps > 0 ? zoom.Out() : zoom.In();
  return zoom;
}

// The window's workers, on every core, as TForm1 gives them to its image control.
TWorkerPool& Workers() {
  static TWorkerPool* workers = new TWorkerPool(UsableCoreCount());
  return *workers;
}

// An image control of the large picture, as the window has it.
std::unique_ptr<TImage> LargeImage() {
  auto image = std::make_unique<TImage>(&LargePicture(), nullptr);
  image->SetWorkers(&Workers());
  return image;
}

// The view's area with the picture's middle in the middle of the view.
QRect MiddleOfPicture(const TImage& image) {
  return QRect(
      QPoint(image.width() / 2 - kView.width() / 2, image.height() / 2 - kView.height() / 2),
      kView);
}

void PaintFrame(TImage& image, const QRect& exposed, QImage& frame) {
  QPainter painter(&frame);
  image.render(&painter, QPoint(), QRegion(exposed), QWidget::DrawChildren);
  painter.end();
  benchmark::DoNotOptimize(frame.constBits());
}

// A frame while scrolling at a zoom: what every scroll step costs. Argument: steps of Zoom Out
// from 100 % (3 steps halve the scale; -9 is 800 %).
void BM_ViewFrame(benchmark::State& state) {
  const TZoom zoom = ZoomSteps(static_cast<int>(state.range(0)));
  const std::unique_ptr<TImage> control = LargeImage();
  TImage& image = *control;
  image.SetZoom(zoom);
  const QRect exposed = MiddleOfPicture(image);
  QImage frame(kView, QImage::Format_RGB32);
  PaintFrame(image, exposed, frame);  // the frame that follows the change of the zoom
  for (auto _ : state)
    PaintFrame(image, exposed, frame);
  state.SetLabel(zoom.PercentText());
}
BENCHMARK(BM_ViewFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(6)
    ->Arg(8)
    ->Arg(-1)
    ->Arg(-9)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One step of Zoom Out to the zoom `steps` steps below 100 %, and the frame that shows it, with
// the picture's reduced copies as the steps before left them: what a person waits for at each
// step after the first halving.
void BM_ZoomOutStep(benchmark::State& state) {
  const int steps = static_cast<int>(state.range(0));
  const std::unique_ptr<TImage> control = LargeImage();
  TImage& image = *control;
  QImage frame(kView, QImage::Format_RGB32);
  for (int step = 1; step <= steps; ++step) {
    image.SetZoom(ZoomSteps(step));
    PaintFrame(image, MiddleOfPicture(image), frame);
  }
  for (auto _ : state) {
    image.SetZoom(ZoomSteps(steps - 1));
    state.PauseTiming();
    PaintFrame(image, MiddleOfPicture(image), frame);
    state.ResumeTiming();
    image.SetZoom(ZoomSteps(steps));
    PaintFrame(image, MiddleOfPicture(image), frame);
  }
  state.SetLabel(ZoomSteps(steps - 1).PercentText() + " to " + ZoomSteps(steps).PercentText());
}
BENCHMARK(BM_ZoomOutStep)->DenseRange(1, 12)->Unit(benchmark::kMillisecond)->UseRealTime();

// The picture's first halved copy, made once per picture by the first view below 50 %
// (Zoom Out's third step, or Fit to Window).
void BM_FirstHalving(benchmark::State& state) {
  const TBitmap& picture = *LargePicture().PeekBitmap();
  for (auto _ : state) {
    TReducedLevels levels;
    benchmark::DoNotOptimize(levels.Copy(picture, 1, &Workers()));
  }
}
BENCHMARK(BM_FirstHalving)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
