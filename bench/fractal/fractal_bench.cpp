// Both fractal decoders on square images, 8 passes, with a memcpy of the working image as the
// memory-bandwidth yardstick. Each case runs on one thread (/t1) and on every core (/tall), the
// latter on a pool the case makes once and keeps, as the viewer keeps its own.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/must_succeed.h"
#include "codec/fractal/fractal_decoder.h"
#include "codec/fractal/parallel_for.h"

namespace {

constexpr int kPasses = 8;

// Parameter arrays for one square image, laid out for the decoders: one domain index and one
// transform per range block, three offsets per block, and side x side output words.
struct BenchImage {
  int code = 0;
  int16_t side = 0;
  std::vector<uint16_t> domainIndices;
  std::vector<int16_t> offsets;
  std::vector<uint8_t> transforms;
  std::vector<uint32_t> output;
};

// The geometry from ComputeFractalGeometry sets the array sizes. The fixed seed 1 means every run
// and every case of one size and code decodes the same parameters.
BenchImage MakeImage(int16_t side, int blockSizeCode) {
  BenchImage image;
  image.code = blockSizeCode;
  image.side = side;
  FractalGeometry geometry;
  MustSucceed(ComputeFractalGeometry(blockSizeCode, side, side, &geometry));
  std::mt19937 random(1);
  image.domainIndices.resize(geometry.rangeBlocks);
  image.transforms.resize(geometry.rangeBlocks);
  image.offsets.resize(3 * geometry.rangeBlocks);
  // Each index is kept below the geometry's domain block count.
  for (uint16_t& index : image.domainIndices)
    index = uint16_t(random() % geometry.domainBlocks);
  for (uint8_t& transform : image.transforms)
    transform = uint8_t(random() % 9);
  // random() % 256 - 128 gives offsets from -128 to 127.
  for (int16_t& offset : image.offsets)
    offset = int16_t(int(random() % 256) - 128);
  // The size is computed in size_t. For 4096 that is 16,777,216 words.
  image.output.resize(size_t(side) * side);
  return image;
}

// With kIsIterationInvariantRate the value is multiplied by the iterations and divided by the
// time; kInvert then turns the result into time per unit. For example, 512 x 512 x 8 = 2,097,152
// pixel passes per iteration, so 10 ms per iteration shows as 0.01 / 0.002097 ≈ 4.77 ns per pixel
// pass.
void ReportPerPixelPass(benchmark::State& state, int16_t side) {
  const double pixelPasses = double(side) * side * kPasses;
  state.counters["ns_per_pixel_pass"] =
      benchmark::Counter(pixelPasses * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}

// Every core, or none but the calling thread.
std::unique_ptr<TWorkerPool> WorkersFor(bool allCores) {
  // nullptr reaches the decoders as workers.get(), so the /t1 cases run on the calling thread.
  return allCores ? std::make_unique<TWorkerPool>(UsableCoreCount()) : nullptr;
}

void DecodeFractalCase(benchmark::State& state, int16_t side, int code, bool allCores) {
  BenchImage image = MakeImage(side, code);
  // The pool is made before the timed loop, so starting its threads is not timed.
  const std::unique_ptr<TWorkerPool> workers = WorkersFor(allCores);
  for (auto _ : state) {
    const QavStatus status = DecodeFractalTableDriven(
        image.code, image.domainIndices.data(), image.offsets.data(), image.transforms.data(),
        image.transforms.size(), side, side, image.output.data(), kPasses, workers.get());
    // A failed decode ends the case under the code's name instead of timing further failures.
    if (!status.IsOk()) {
      state.SkipWithError(QavCodeName(status.Code()));
      break;
    }
    benchmark::DoNotOptimize(image.output.data());
  }
  ReportPerPixelPass(state, side);
}

void ReiterateFractalCase(benchmark::State& state, int16_t side, int code, bool allCores) {
  BenchImage image = MakeImage(side, code);
  const std::unique_ptr<TWorkerPool> workers = WorkersFor(allCores);
  // The direct decoder is the one Effects > Reiterate runs.
  for (auto _ : state) {
    const QavStatus status = DecodeFractalDirect(
        image.code, image.domainIndices.data(), image.offsets.data(), image.transforms.data(),
        image.transforms.size(), side, side, image.output.data(), kPasses, workers.get());
    if (!status.IsOk()) {
      state.SkipWithError(QavCodeName(status.Code()));
      break;
    }
    benchmark::DoNotOptimize(image.output.data());
  }
  ReportPerPixelPass(state, side);
}

// One copy of a working image's words: the per-pixel memory traffic of a read and a write.
void MemcpyCase(benchmark::State& state, int16_t side) {
  std::vector<uint32_t> source(size_t(side) * side, 0x7F7F7F7Fu);
  std::vector<uint32_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(target.data());
  }
  // There is no kPasses factor here because one iteration is one copy, so the counter reads as ns
  // per pixel for one read and one write.
  state.counters["ns_per_pixel_pass"] =
      benchmark::Counter(double(side) * side * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// Registers every case while static objects are initialised, for example
// "DecodeFractal/2048/n8/tall". The block side only names the case; the decoders get the code.
const bool kRegistered = [] {
  for (int16_t side : {int16_t(512), int16_t(2048), int16_t(4096)}) {
    const std::string size = std::to_string(side);
    for (auto [code, blockSide] : {std::pair{0, 4}, {1, 8}, {2, 16}}) {
      for (bool allCores : {false, true}) {
        const std::string suffix =
            "/" + size + "/n" + std::to_string(blockSide) + (allCores ? "/tall" : "/t1");
        // RegisterBenchmark passes side, code and allCores on to the case function after the
        // state.
        benchmark::RegisterBenchmark(("DecodeFractal" + suffix).c_str(), DecodeFractalCase, side,
                                     code, allCores)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("ReiterateFractal" + suffix).c_str(), ReiterateFractalCase,
                                     side, code, allCores)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
    }
    // One memcpy yardstick for each side, shared by all its block sizes and thread counts.
    benchmark::RegisterBenchmark(("Memcpy/" + size).c_str(), MemcpyCase, side)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace
