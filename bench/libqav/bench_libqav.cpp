// libqav for programs outside the viewer: its decode against the codec's own (the reader the
// viewer runs) on a 2048 x 2048 fractal picture, the peak memory of a decode of the 78-byte file
// that declares 8192 x 8192 pixels and 16 passes, the thumbnail of that file on a grid 8 times
// smaller, and how close reduced decodes come to the whole picture scaled down (PSNR).
//
// Memory is measured in a child process per case: the growth of its peak resident size over
// the decode, from /proc/self/status after the peak was reset.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/support/must_succeed.h"
#include "codec/encoder/fractal_encoder.h"
#include "codec/encoder/qav_writer.h"
#include "codec/fractal/fractal_decoder.h"
#include "codec/fractal/parallel_for.h"
#include "codec/reader/qav_reader.h"
#include "qav/qav.h"
#include "tests/support/crafted_qav.h"

namespace {

// The 78-byte file that declares 8192 x 8192 pixels and 16 passes.
std::vector<uint8_t> TinyHugeFractalFile(int blockSizeCode) {
  return TinyLargeFractalFile(8192, blockSizeCode, 16);
}

// A fractal file of random valid parameters, raw streams.
std::vector<uint8_t> RandomFractalFile(int side, int blockSizeCode, uint32_t passes) {
  FractalGeometry geometry;
  MustSucceed(ComputeFractalGeometry(blockSizeCode, side, side, &geometry));
  FractalParameters parameters;
  parameters.blockSizeCode = blockSizeCode;
  std::mt19937 random(7);
  for (size_t k = 0; k < geometry.rangeBlocks; ++k) {
    parameters.domainIndices.push_back(static_cast<uint16_t>(random() % geometry.domainBlocks));
    parameters.transforms.push_back(static_cast<uint8_t>(random() % 9));
    for (int c = 0; c < 3; ++c)
      parameters.offsetTriples.push_back(static_cast<int8_t>(random() % 120 - 30));
  }
  FractalStorage storage;
  storage.iterations = passes;
  return WriteFractalQav(side, side, parameters, storage);
}

const std::vector<uint8_t>& File2048() {
  static const std::vector<uint8_t> file = RandomFractalFile(2048, 0, 16);
  return file;
}

void DecodeWithCodec(const std::vector<uint8_t>& file, unsigned threads) {
  QavDecodeOptions options;
  options.threads = threads;
  TQAV record;
  if (!ReadQAVBytes(&record, file, options).IsOk())
    std::abort();
  benchmark::DoNotOptimize(record.bitmap->Bits());
}

int DecodeWithLibrary(const std::vector<uint8_t>& file, const qav_decode_options& options) {
  qav_image image;
  const int code = qav_decode_rgba(file.data(), file.size(), &options, &image, nullptr);
  benchmark::DoNotOptimize(image.rgba);
  qav_image_free(&image);
  return code;
}

qav_decode_options LibraryOptions(int threads, int reduction = 1) {
  qav_decode_options options;
  qav_decode_options_init(&options);
  options.threads = threads;
  options.reduction = reduction;
  return options;
}

// range(0): 0 the calling thread alone, 1 every core.
unsigned ThreadsOf(const benchmark::State& state) {
  return state.range(0) == 0 ? 1 : UsableCoreCount();
}

void BM_CodecOwnDecode2048(benchmark::State& state) {
  const std::vector<uint8_t>& file = File2048();
  for (auto _ : state)
    DecodeWithCodec(file, ThreadsOf(state));
}
BENCHMARK(BM_CodecOwnDecode2048)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibraryDecode2048(benchmark::State& state) {
  const std::vector<uint8_t>& file = File2048();
  const qav_decode_options options = LibraryOptions(static_cast<int>(ThreadsOf(state)));
  for (auto _ : state) {
    if (DecodeWithLibrary(file, options) != QAV_OK)
      state.SkipWithError("the decode failed");
  }
}
BENCHMARK(BM_LibraryDecode2048)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0)
      return std::stoul(line.substr(std::strlen(field)));
  }
  return 0;
}

struct ChildFigures {
  double peakGrowthMiB = 0;
  double seconds = 0;
  double processorSeconds = 0;  // user and system time of every thread of the child
  int code = -1;
};

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs `work` in a child process and tells how far its peak resident size grew and how long it
// took; the parent's heap, and what earlier cases left in it, count for nothing.
template <typename Work>
ChildFigures InChild(Work&& work) {
  int channel[2];
  if (pipe(channel) != 0)
    std::abort();
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    ChildFigures figures;
    const size_t before = StatusKilobytes("VmRSS:");
    const double processorBefore = ProcessorSeconds();
    const auto start = std::chrono::steady_clock::now();
    figures.code = work();
    figures.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.processorSeconds = ProcessorSeconds() - processorBefore;
    figures.peakGrowthMiB = static_cast<double>(StatusKilobytes("VmHWM:") - before) / 1024;
    if (write(channel[1], &figures, sizeof figures) != sizeof figures)
      _exit(1);
    _exit(0);
  }
  close(channel[1]);
  ChildFigures figures;
  if (read(channel[0], &figures, sizeof figures) != sizeof figures)
    figures.code = -1;
  close(channel[0]);
  waitpid(child, nullptr, 0);
  return figures;
}

void Report(benchmark::State& state, const ChildFigures& figures, double pictureMiB) {
  if (figures.code != 0) {
    state.SkipWithError("the decode failed");
    return;
  }
  state.counters["peak_MiB"] = figures.peakGrowthMiB;
  state.counters["picture_MiB"] = pictureMiB;
  state.counters["peak_per_picture"] = figures.peakGrowthMiB / pictureMiB;
  state.counters["seconds"] = figures.seconds;
  state.counters["processor_seconds"] = figures.processorSeconds;
}

// range(0): the block-size code of the 78-byte file.
void BM_PeakMemoryLibrary8192(benchmark::State& state) {
  const std::vector<uint8_t> file = TinyHugeFractalFile(static_cast<int>(state.range(0)));
  ChildFigures figures;
  for (auto _ : state)
    figures = InChild([&] { return DecodeWithLibrary(file, LibraryOptions(1)); });
  Report(state, figures, 8192.0 * 8192 * 4 / (1 << 20));
  state.SetLabel(std::to_string(file.size()) + "-byte file");
}
BENCHMARK(BM_PeakMemoryLibrary8192)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kSecond);

// The codec's own reader, which the viewer and before this library every plugin ran: the
// record's 24-bit bitmap (3 bytes a pixel) is the picture it returns.
void BM_PeakMemoryCodecOwn8192(benchmark::State& state) {
  const std::vector<uint8_t> file = TinyHugeFractalFile(static_cast<int>(state.range(0)));
  ChildFigures figures;
  for (auto _ : state) {
    figures = InChild([&] {
      DecodeWithCodec(file, 1);
      return 0;
    });
  }
  Report(state, figures, 8192.0 * 8192 * 3 / (1 << 20));
}
BENCHMARK(BM_PeakMemoryCodecOwn8192)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kSecond);

// The thumbnail a host asks for: the grid 8 times smaller, as far as the block size allows;
// range(1): 0 on the calling thread alone, 1 on every core, as the image plugins and the
// Pillow opener decode.
void BM_Thumbnail8192(benchmark::State& state) {
  const std::vector<uint8_t> file = TinyHugeFractalFile(static_cast<int>(state.range(0)));
  qav_info info;
  MustSucceed(qav_read_info(file.data(), file.size(), &info, nullptr) == QAV_OK
                  ? QavStatus::Ok()
                  : QavStatus(QavCode::NotQav));
  const int threads = state.range(1) == 0 ? 1 : qav_usable_cores();
  ChildFigures figures;
  for (auto _ : state)
    figures = InChild([&] { return DecodeWithLibrary(file, LibraryOptions(threads, 8)); });
  const double side = 8192.0 / info.max_reduction;
  Report(state, figures, side * side * 4 / (1 << 20));
  state.SetLabel("reduced " + std::to_string(info.max_reduction) + " times");
}
BENCHMARK(BM_Thumbnail8192)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// A picture with something to see: smooth colour waves with a few sharp edges, fractal coded.
std::vector<uint8_t> EncodedPicture(int side, int blockSizeCode) {
  ColourWordImage image;
  image.width = image.height = side;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double u = x * 6.28 / side;
      const double v = y * 6.28 / side;
      const auto byte = [](double value) { return static_cast<uint32_t>(127.5 + 127 * value); };
      const uint32_t edge = ((x / (side / 8)) + (y / (side / 8))) % 2 == 0 ? 0 : 0x202020;
      image.words.push_back((byte(std::sin(3 * u + v)) | byte(std::cos(2 * v - u)) << 8 |
                             byte(std::sin(u * v)) << 16) ^
                            edge);
    }
  }
  FractalEncodeOptions encode;
  encode.blockSizeCode = blockSizeCode;
  encode.candidatesPerBlock = 64;
  FractalParameters parameters;
  std::string error;
  if (!EncodeFractal(image, encode, &parameters, &error))
    std::abort();
  FractalStorage storage;
  storage.iterations = 16;
  return WriteFractalQav(side, side, parameters, storage);
}

double ReducedPsnr(const qav_image& reduced, const qav_image& full, int factor) {
  double squares = 0;
  for (uint32_t y = 0; y < reduced.height; ++y) {
    for (uint32_t x = 0; x < reduced.width; ++x) {
      for (int channel = 0; channel < 3; ++channel) {
        double sum = 0;
        for (int dy = 0; dy < factor; ++dy) {
          for (int dx = 0; dx < factor; ++dx)
            sum += full.rgba[(y * factor + dy) * full.stride + 4 * (x * factor + dx) + channel];
        }
        const double difference =
            reduced.rgba[y * reduced.stride + 4 * x + channel] - sum / (factor * factor);
        squares += difference * difference;
      }
    }
  }
  const double meanSquare = squares / (3.0 * reduced.width * reduced.height);
  return 10 * std::log10(255.0 * 255.0 / meanSquare);
}

// range(0): the reduction; range(1): the block-size code of a 1024 x 1024 picture.
void BM_ReducedDecodePsnr(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  const std::vector<uint8_t> file = EncodedPicture(1024, static_cast<int>(state.range(1)));
  qav_image full{};
  qav_image reduced{};
  qav_decode_options options = LibraryOptions(1);
  if (qav_decode_rgba(file.data(), file.size(), &options, &full, nullptr) != QAV_OK) {
    state.SkipWithError("the decode failed");
    return;
  }
  options.reduction = factor;
  for (auto _ : state) {
    qav_image_free(&reduced);
    if (qav_decode_rgba(file.data(), file.size(), &options, &reduced, nullptr) != QAV_OK)
      state.SkipWithError("the reduced decode failed");
  }
  if (reduced.width * static_cast<uint32_t>(factor) != full.width) {
    state.SkipWithError("the block size does not allow this reduction");
  } else {
    state.counters["psnr_dB"] = ReducedPsnr(reduced, full, factor);
  }
  qav_image_free(&full);
  qav_image_free(&reduced);
}
BENCHMARK(BM_ReducedDecodePsnr)->ArgsProduct({{2, 4, 8}, {1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
