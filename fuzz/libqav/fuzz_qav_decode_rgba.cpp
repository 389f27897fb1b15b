// The library's public entry point as a program calls it, with options of the fuzzer's
// choosing. An input is four bytes of options, then the file:
//   byte 0: max_pixels, 0 for the library's own limit, else 64 times the byte;
//   byte 1: the pass after which on_pass cancels, 0 for never;
//   byte 2: passes, modulo 33 (0: the stored count);
//   byte 3: the reduction, 1 << (byte % 4).
// Whatever the bytes, a call returns a code and a sentence, a refused picture leaves nothing
// to free, and a shown one is whole: its size, its stride, every alpha 255.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "qav/qav.h"

namespace {

constexpr size_t kOptionBytes = 4;

struct Cancel {
  int afterPass = 0;
  int seen = 0;
};

int OnPass(void* user, int pass, const qav_image* picture) {
  auto& cancel = *static_cast<Cancel*>(user);
  if (pass != ++cancel.seen || picture->rgba == nullptr || picture->stride < 4 * picture->width)
    std::abort();
  // The picture so far is readable to its last byte.
  volatile uint8_t last =
      picture->rgba[(picture->height - 1) * picture->stride + 4 * picture->width - 1];
  (void)last;
  return pass == cancel.afterPass ? 1 : 0;
}

void CheckRefusal(int code, const qav_error& error, const void* pixels) {
  if (code != error.code || error.message[0] == '\0' || pixels != nullptr)
    std::abort();
}

void CheckShown(const qav_image& image) {
  if (image.rgba == nullptr || image.width == 0 || image.height == 0 ||
      image.stride != 4 * size_t{image.width}) {
    std::abort();
  }
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      if (image.rgba[y * image.stride + 4 * x + 3] != 255)
        std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kOptionBytes)
    return 0;
  const uint8_t* file = data + kOptionBytes;
  const size_t fileSize = size - kOptionBytes;
  Cancel cancel;
  cancel.afterPass = data[1];
  qav_decode_options options;
  qav_decode_options_init(&options);
  options.max_pixels = uint64_t{data[0]} * 64;
  options.on_pass = &OnPass;
  options.user = &cancel;
  options.passes = data[2] % 33;
  options.reduction = 1 << (data[3] % 4);

  qav_image image;
  qav_error error;
  const int code = qav_decode_rgba(file, fileSize, &options, &image, &error);
  if (code == QAV_OK)
    CheckShown(image);
  else
    CheckRefusal(code, error, image.rgba);
  if (code == QAV_E_CANCELLED && cancel.seen != cancel.afterPass)
    std::abort();
  qav_image_free(&image);

  qav_indexed_image indexed;
  const int indexedCode = qav_decode_indexed(file, fileSize, &options, &indexed, &error);
  if (indexedCode == QAV_OK) {
    for (size_t i = 0; i < size_t{indexed.stride} * indexed.height; ++i) {
      if (indexed.indices[i] >= indexed.palette_size)
        std::abort();
    }
  } else {
    CheckRefusal(indexedCode, error, indexed.indices);
  }
  qav_indexed_image_free(&indexed);

  qav_info info;
  const int infoCode = qav_read_info(file, fileSize, &info, &error);
  // What the headers refuse, the decode refuses before it: a shown picture passes them.
  if (code == QAV_OK && infoCode != QAV_OK)
    std::abort();
  if (std::strlen(qav_strerror(code)) == 0)
    std::abort();
  return 0;
}
