// The library's C entry points: each checks its arguments, turns the caller's options into the
// codec's, runs the codec and hands its result over, and lets nothing escape but a code.

#include "qav/qav.h"

#include <cstdlib>
#include <cstring>
#include <span>

#include "codec/fractal/fractal_passes.h"
#include "codec/fractal/parallel_for.h"
#include "codec/reader/qav_pixels.h"
#include "codec/reader/qav_reader.h"
#include "codec/reader/qav_record.h"
#include "qav/qav_errors.h"

// "1.0.0" from the header's macros, so that the two cannot disagree.
#define QAV_TEXT(number) #number
#define QAV_NUMBER_TEXT(number) QAV_TEXT(number)
#define QAV_BUILT_VERSION            \
  QAV_NUMBER_TEXT(QAV_VERSION_MAJOR) \
  "." QAV_NUMBER_TEXT(QAV_VERSION_MINOR) "." QAV_NUMBER_TEXT(QAV_VERSION_PATCH)

namespace {

QavStatus Invalid(const char* what) {
  return QavStatus(QavCode::InvalidArgument, what);
}

// The bytes of a call: a null pointer is taken for no bytes only when there are none.
bool BytesOf(const void* data, size_t size, std::span<const uint8_t>* bytes) {
  if (data == nullptr && size != 0)
    return false;
  *bytes = {static_cast<const uint8_t*>(data), data == nullptr ? 0 : size};
  return true;
}

// The caller's options as the codec's; the codec itself checks the passes and the reduction.
QavStatus CodecOptions(const qav_decode_options* given, QavDecodeOptions* options) {
  qav_decode_options defaults;
  qav_decode_options_init(&defaults);
  const qav_decode_options& caller = given != nullptr ? *given : defaults;
  if (caller.threads < 0)
    return Invalid("the thread count is negative");
  options->threads = static_cast<unsigned>(caller.threads);
  options->maxPixels = caller.max_pixels;
  options->passes = caller.passes;
  // A zero-filled options struct asks for the whole picture, as the initialised one does.
  options->reduction = caller.reduction == 0 ? 1 : caller.reduction;
  if (caller.on_pass != nullptr) {
    options->onPass = [onPass = caller.on_pass, user = caller.user](
                          int pass, const FractalPictureView& picture) {
      // The words are red, green, blue and alpha bytes (FractalPixelOrder::Rgba).
      qav_image view{static_cast<uint32_t>(picture.width), static_cast<uint32_t>(picture.height),
                     picture.rowWords * sizeof(uint32_t),
                     reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(picture.pixels))};
      return onPass(user, pass, &view) == 0;
    };
  }
  return QavStatus::Ok();
}

// Empties the caller's struct and runs the call's body to fill it. A failed allocation
// anywhere, or any other fault the standard library raises (it raises them only for resources
// here), is a lack of memory.
template <typename Filled, typename Body>
int FillReported(Filled* filled, const char* missing, qav_error* error, Body&& body) {
  if (filled == nullptr)
    return ReportStatus(Invalid(missing), error);
  std::memset(filled, 0, sizeof *filled);
  QavStatus status(QavCode::OutOfMemory);
  try {
    status = body();
  } catch (...) {
    status = QavStatus(QavCode::OutOfMemory);
  }
  return ReportStatus(status, error);
}

// Frees a decoded image's pixels and empties it; nothing for a null or empty one.
template <typename Image>
void FreeImage(Image* image, uint8_t* Image::*pixels) {
  if (image == nullptr)
    return;
  std::free(image->*pixels);
  std::memset(image, 0, sizeof *image);
}

// A decode call's bytes and options as the codec takes them.
struct CodecCall {
  std::span<const uint8_t> bytes;
  QavDecodeOptions options;
};

QavStatus MakeCodecCall(const void* data, size_t size, const qav_decode_options* given,
                        CodecCall* call) {
  if (!BytesOf(data, size, &call->bytes))
    return Invalid("the data pointer is null but the size is not 0");
  return CodecOptions(given, &call->options);
}

void HandOver(TRgbaPixels& pixels, qav_image* image) {
  image->rgba = pixels.rgba.release();
}

void HandOver(TIndexedPixels& pixels, qav_indexed_image* image) {
  image->bits_per_pixel = pixels.bitsPerPixel;
  image->palette_size = static_cast<int>(pixels.palette.size());
  for (size_t i = 0; i < pixels.palette.size(); ++i) {
    image->palette[i][0] = pixels.palette[i].peRed;
    image->palette[i][1] = pixels.palette[i].peGreen;
    image->palette[i][2] = pixels.palette[i].peBlue;
  }
  image->indices = pixels.indices.release();
}

// Runs one of the codec's pixel reads on the call's bytes and options and hands its picture
// over to the caller's struct.
template <typename Pixels, typename Image>
QavStatus Decode(const void* data, size_t size, const qav_decode_options* given,
                 QavStatus (*read)(std::span<const uint8_t>, const QavDecodeOptions&, Pixels*),
                 Image* image) {
  CodecCall call;
  QAV_RETURN_IF_FAILED(MakeCodecCall(data, size, given, &call));
  Pixels pixels;
  QAV_RETURN_IF_FAILED(read(call.bytes, call.options, &pixels));
  image->width = static_cast<uint32_t>(pixels.width);
  image->height = static_cast<uint32_t>(pixels.height);
  image->stride = pixels.stride;
  HandOver(pixels, image);
  return QavStatus::Ok();
}

QavStatus ReadInfo(const void* data, size_t size, qav_info* info) {
  std::span<const uint8_t> bytes;
  if (!BytesOf(data, size, &bytes))
    return Invalid("the data pointer is null but the size is not 0");
  QavImageInfo read;
  const QavStatus status = ReadQAVHeaderBytes(bytes, &read);
  // The header's sides are signed 16-bit: a negative one is told as 0, like a missing one.
  info->width = static_cast<uint32_t>(read.width > 0 ? read.width : 0);
  info->height = static_cast<uint32_t>(read.height > 0 ? read.height : 0);
  info->method = read.method;
  info->bits_per_pixel = read.bitsPerPixel;
  info->stored_passes = read.storedPasses;
  info->version = read.version;
  info->max_reduction = read.largestReduction;
  return status;
}

}  // namespace

extern "C" {

void qav_decode_options_init(qav_decode_options* options) {
  if (options == nullptr)
    return;
  std::memset(options, 0, sizeof *options);
  options->reduction = 1;
}

int qav_usable_cores(void) {
  return static_cast<int>(UsableCoreCount());
}

int qav_signature_matches(const void* data, size_t size) {
  if (data == nullptr || size < QAV_SIGNATURE_BYTES)
    return 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  constexpr size_t kVersionOffset = 4;
  return std::memcmp(bytes, "QAV", 3) == 0 && bytes[kVersionOffset] <= kNewestQavVersion ? 1 : 0;
}

int qav_read_info(const void* data, size_t size, qav_info* info, qav_error* error) {
  return FillReported(info, "no qav_info was given to fill", error,
                      [&] { return ReadInfo(data, size, info); });
}

int qav_decode_rgba(const void* data, size_t size, const qav_decode_options* options,
                    qav_image* image, qav_error* error) {
  return FillReported(image, "no qav_image was given to fill", error,
                      [&] { return Decode(data, size, options, &ReadQAVRgba, image); });
}

void qav_image_free(qav_image* image) {
  FreeImage(image, &qav_image::rgba);
}

int qav_decode_indexed(const void* data, size_t size, const qav_decode_options* options,
                       qav_indexed_image* image, qav_error* error) {
  return FillReported(image, "no qav_indexed_image was given to fill", error,
                      [&] { return Decode(data, size, options, &ReadQAVIndexed, image); });
}

void qav_indexed_image_free(qav_indexed_image* image) {
  FreeImage(image, &qav_indexed_image::indices);
}

const char* qav_strerror(int code) {
  return PublicCodeSentence(code);
}

const char* qav_version_string(void) {
  return QAV_BUILT_VERSION;
}

}  // extern "C"
