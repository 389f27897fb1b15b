// The GIF decoder in the process, against giflib on the same bytes: a large picture (ImageMagick's
// 2048 x 2048 plasma of 256 colours), a stream of nothing but clear codes, and the hostile
// frames that a small file can declare. Pixels per second count the picture's pixels; bytes
// per second count the file's bytes. Then the frames of an animation, per second.

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gif/gif_decoder.h"
#include "tests/picconv/gif_crafting.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> LargePlasmaGif() {
  static const std::vector<uint8_t> bytes = [] {
    std::string folder = (fs::temp_directory_path() / "gif-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    const fs::path file = fs::path(folder) / "large.gif";
    const std::string make =
        "/usr/bin/convert -seed 7 -size 2048x2048 plasma:fractal -colors 256 '" + file.string() +
        "'";
    if (std::system(make.c_str()) != 0) {
      std::fprintf(stderr, "cannot make the benchmark GIF\n");
      std::exit(1);
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> read{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove_all(folder);
    return read;
  }();
  return bytes;
}

const std::vector<GifRgb> kFourColours = {kBlack, kRed, kGreen, kBlue};

// About the given number of bytes of clear codes (3 bits each), then one row of 3 pixels.
std::vector<uint8_t> ClearCodeFlood(size_t bytes) {
  CraftedImage image;
  image.width = 3;
  image.height = 1;
  image.codes.assign(bytes * 8 / 3, ClearCode(2));
  image.codes.insert(image.codes.end(), {1, 2, 3, EndCode(2)});
  return CraftedGif(3, 1, kFourColours).Image(image).Trailer().File();
}

// A 1 x 1 screen with one flat side x side frame.
std::vector<uint8_t> FlatFrameOnOnePixel(int side) {
  CraftedImage image;
  image.width = side;
  image.height = side;
  image.codes = FlatRunCodes(static_cast<uint64_t>(side) * static_cast<uint64_t>(side), 1, 2);
  return CraftedGif(1, 1, kFourColours).Image(image).Trailer().File();
}

const std::vector<uint8_t>& Input(int which) {
  static const std::vector<uint8_t> inputs[] = {LargePlasmaGif(), ClearCodeFlood(4 << 20),
                                                ClearCodeFlood(20 << 20), FlatFrameOnOnePixel(8000),
                                                FlatFrameOnOnePixel(65535)};
  return inputs[which];
}

const char* const kInputNames[] = {"plasma_2048", "clear_codes_4MB", "clear_codes_20MB",
                                   "flat_8000_on_1x1", "flat_65535_on_1x1"};

void Count(benchmark::State& state, const std::vector<uint8_t>& gif, uint64_t pixels) {
  state.SetLabel(kInputNames[state.range(0)]);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gif.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels));
}

void BM_OurDecoder(benchmark::State& state) {
  const std::vector<uint8_t>& gif = Input(static_cast<int>(state.range(0)));
  uint64_t pixels = 0;
  for (auto _ : state) {
    ComposedGif picture;
    const QavStatus status = DecodeGifPicture(gif, &picture);
    // Only the frame over the pixel bound is refused; the time to refuse is the figure.
    if (!status.IsOk() && status.Code() != QavCode::GifImageTooLarge) {
      state.SkipWithError("the decoder refused the file");
      return;
    }
    pixels = static_cast<uint64_t>(picture.width) * static_cast<uint64_t>(picture.height);
    benchmark::DoNotOptimize(picture.indices.data());
  }
  Count(state, gif, pixels);
}

struct ByteSource {
  const std::vector<uint8_t>* bytes;
  size_t position = 0;
};

int ReadFromSource(GifFileType* gif, GifByteType* data, int size) {
  auto* source = static_cast<ByteSource*>(gif->UserData);
  const size_t count =
      std::min(static_cast<size_t>(size), source->bytes->size() - source->position);
  std::memcpy(data, source->bytes->data() + source->position, count);
  source->position += count;
  return static_cast<int>(count);
}

// giflib's decoding of every image's pixels, which is what it did for picconv before.
void BM_Giflib(benchmark::State& state) {
  const std::vector<uint8_t>& gif = Input(static_cast<int>(state.range(0)));
  uint64_t pixels = 0;
  for (auto _ : state) {
    ByteSource source{&gif};
    int error = 0;
    GifFileType* file = DGifOpen(&source, ReadFromSource, &error);
    if (file == nullptr || DGifSlurp(file) != GIF_OK) {
      state.SkipWithError("giflib refused the file");
      DGifCloseFile(file, &error);
      return;
    }
    pixels = static_cast<uint64_t>(file->SWidth) * static_cast<uint64_t>(file->SHeight);
    benchmark::DoNotOptimize(file->SavedImages[0].RasterBits);
    DGifCloseFile(file, &error);
  }
  Count(state, gif, pixels);
}

// An animation as they are commonly made: a flat 512 x 512 first frame, then 99 tiles of
// 128 x 128 moving over it, each restored to the background before the next.
std::vector<uint8_t> MovingTileAnimation() {
  constexpr int kScreen = 512;
  constexpr int kTile = 128;
  CraftedGif file(kScreen, kScreen, kFourColours);
  file.Loop(0);
  CraftedImage first;
  first.width = first.height = kScreen;
  first.codes = FlatRunCodes(uint64_t{kScreen} * kScreen, 1, 2);
  file.Control(1, 4).Image(first);
  for (int frame = 1; frame < 100; ++frame) {
    CraftedImage tile;
    tile.left = frame * 3 % (kScreen - kTile);
    tile.top = frame * 5 % (kScreen - kTile);
    tile.width = tile.height = kTile;
    tile.codes = FlatRunCodes(uint64_t{kTile} * kTile, static_cast<uint8_t>(frame % 4), 2);
    file.Control(2, 4).Image(tile);
  }
  return file.Trailer().File();
}

// Every frame composed and handed over as a picture of its own, as picconv writes them: the
// cost of a frame is mostly its copy of the screen.
void BM_AnimationFrames(benchmark::State& state) {
  static const std::vector<uint8_t> gif = MovingTileAnimation();
  int64_t frames = 0;
  for (auto _ : state) {
    const QavStatus status = DecodeGifFrames(gif, [&frames](GifFrame frame) {
      benchmark::DoNotOptimize(frame.picture.indices.data());
      ++frames;
      return true;
    });
    if (!status.IsOk()) {
      state.SkipWithError("the decoder refused the animation");
      return;
    }
  }
  state.SetLabel("moving_tile_512_100_frames");
  state.SetItemsProcessed(frames);
}

BENCHMARK(BM_OurDecoder)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimationFrames)->Unit(benchmark::kMillisecond);
// giflib takes seconds on the 20 MB flood and the 65535-pixel frame; the 4 MB flood and the
// 8000-pixel frame show its rate.
BENCHMARK(BM_Giflib)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
