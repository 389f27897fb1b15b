// Go > Next Image between 8000 x 8000, 24-bit Windows bitmaps (183 MiB of pixels each) in the
// real main window, offscreen: from the command to the first frame of the new picture painted.
// BM_GoStep times the step with the neighbour decoded ahead (the window's own prefetch, given
// time to finish between steps, as a person looking at a picture gives it); BM_OpenStep times
// the same file opened without it, which is what Go cost before and costs for a picture beyond
// the prefetch budget. Argument 1: large pictures are fitted when opened (the view then also
// needs the picture's reduced copy, made ahead as well); 0: shown 1:1.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QEventLoop>
#include <QTemporaryDir>
#include <string>

#include "app/form1.h"
#include "app/picture_prefetch.h"
#include "app/scroll_box.h"
#include "bench/app/offscreen_bench_main.h"
#include "bench/support/large_bitmap.h"
#include "bench/support/must_succeed.h"

namespace {

constexpr int kPictureSide = 8000;

// Two pictures side by side in a folder, and one alone in a folder below it (without
// neighbours, so that nothing is decoded ahead), made once for all benchmarks.
const QTemporaryDir& PictureFolder() {
  static QTemporaryDir* folder = [] {
    auto* made = new QTemporaryDir;
    QDir(made->path()).mkdir(QStringLiteral("alone"));
    TBitmap bitmap;
    MakePatternedBitmap(bitmap, kPictureSide, kPictureSide);
    for (const char* name : {"a.bmp", "b.bmp", "alone/c.bmp"})
      MustSucceed(bitmap.SaveToBitmapFile(made->filePath(QString::fromLatin1(name)).toStdString()));
    return made;
  }();
  return *folder;
}

std::string Picture(const char* name) {
  return PictureFolder().filePath(QString::fromLatin1(name)).toStdString();
}

// The window as a person has it: 1024 x 768, with large pictures fitted or not.
struct TBenchWindow {
  explicit TBenchWindow(bool fitLarge) {
    form.resize(1024, 768);
    form.show();
    form.FitLargePictures1->setChecked(fitLarge);
    frame = QImage(form.ScrollBox1->viewport()->size(), QImage::Format_RGB32);
  }

  // The first frame of the picture shown: what the person sees.
  void PaintFrame() {
    QPainter painter(&frame);
    form.ScrollBox1->viewport()->render(&painter);
    painter.end();
    benchmark::DoNotOptimize(frame.constBits());
  }

  // Until the neighbours of the picture shown are held, or refused.
  void WaitForPrefetch() {
    QEventLoop settling;
    QObject::connect(form.Prefetch(), &TPicturePrefetch::Settled, &settling, &QEventLoop::quit);
    // A decode ends only through the event loop, so none can end between the test and exec().
    while (form.Prefetch()->Busy())
      settling.exec();
  }

  TForm1 form;
  QImage frame;
};

void BM_GoStep(benchmark::State& state) {
  TBenchWindow window(state.range(0) != 0);
  window.form.SetCommandLineFiles({Picture("a.bmp"), Picture("b.bmp")});
  window.form.OpenFile(Picture("a.bmp"));
  bool forward = true;
  for (auto _ : state) {
    state.PauseTiming();
    window.WaitForPrefetch();
    state.ResumeTiming();
    (forward ? window.form.NextImage1 : window.form.PreviousImage1)->trigger();
    window.PaintFrame();
    forward = !forward;
  }
}
BENCHMARK(BM_GoStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenStep(benchmark::State& state) {
  TBenchWindow window(state.range(0) != 0);
  for (auto _ : state) {
    window.form.OpenFile(Picture("alone/c.bmp"));
    window.PaintFrame();
  }
}
BENCHMARK(BM_OpenStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
