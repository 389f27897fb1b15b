// Opening each QAV sample as File > Open does: ReadQAVFileChecked into a fresh record with the
// window's options (read, unpack and decode; the fractal samples on the decode thread, their
// loops on workers made once, as the window makes its own at start). Files named in
// QAV_BENCH_FILES (separated by ':') are opened too, so that another program's figures can
// stand beside the native decode of the very same file (bench/web/web_figures.py does).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "app/viewer/open_command.h"
#include "codec/fractal/parallel_for.h"
#include "codec/reader/qav_reader.h"

namespace {

void OpenFile(benchmark::State& state, const std::string& path) {
  static TWorkerPool workers(UsableCoreCount());
  const QavDecodeOptions options = WindowDecodeOptions(&workers);
  for (auto _ : state) {
    TQAV image;
    const QavStatus status = ReadQAVFileChecked(&image, path, options);
    if (!status.IsOk()) {
      state.SkipWithError(QavCodeName(status.Code()));
      break;
    }
    benchmark::DoNotOptimize(image.bitmap->Bits());
  }
}

void OpenSample(benchmark::State& state, const std::string& name) {
  OpenFile(state, std::string(QAV_SAMPLES_DIR) + "/" + name);
}

void RegisterFilesFromEnvironment() {
  const char* files = std::getenv("QAV_BENCH_FILES");
  std::string_view rest = files != nullptr ? files : "";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string path(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (!path.empty())
      benchmark::RegisterBenchmark(("OpenFile/" + path).c_str(), OpenFile, path)
          ->Unit(benchmark::kMillisecond);
  }
}

// Registered before main runs, so that the files are listed and run like the samples.
const bool kFilesRegistered = (RegisterFilesFromEnvironment(), true);

}  // namespace

BENCHMARK_CAPTURE(OpenSample, rle_8bit_384x256, std::string("coffee-rle-8bit.qav"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenSample, rle_1bit_300x200, std::string("chelsea-rle-1bit.qav"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenSample, huffman_384x256, std::string("coffee-huffman.qav"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenSample, huffman_packed_384x256, std::string("coffee-huffman-packed.qav"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenSample, fractal_4px_16passes_256x256,
                  std::string("astronaut-fractal-4px.qav"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenSample, fractal_8px_8passes_256x256, std::string("astronaut-fractal-8px.qav"))
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
