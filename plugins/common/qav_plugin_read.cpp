#include "plugins/common/qav_plugin_read.h"

#include <cstring>

#include "base/limits.h"
#include "base/status.h"
#include "codec/fractal/parallel_for.h"
#include "codec/reader/qav_reader.h"
#include "codec/reader/qav_record.h"

bool StartsQavFile(std::span<const uint8_t> head) {
  if (head.size() < kQavSignatureBytes)
    return false;
  constexpr size_t kVersionOffset = 4;
  return std::memcmp(head.data(), "QAV", 3) == 0 && head[kVersionOffset] <= kNewestQavVersion;
}

uint64_t MaxQavFileBytes() {
  return kMaxImageFileBytes;
}

std::string TooLongSentence(uint64_t length) {
  const std::string detail =
      length != 0 ? std::to_string(length) : "more than " + std::to_string(MaxQavFileBytes());
  return QavSentence(QavStatus(QavCode::FileTooLarge, detail));
}

std::string NothingToReadSentence() {
  return QavSentence(QavStatus(QavCode::ReadFailed, "there is no file or stream to read"));
}

bool ProbeQavShape(std::span<const uint8_t> bytes, QavPictureShape* shape) {
  QavImageInfo info;
  if (!ReadQAVHeaderBytes(bytes, &info).IsOk())
    return false;
  *shape = {info.width, info.height, info.bitsPerPixel};
  return true;
}

QavPicture DecodeQavPicture(std::span<const uint8_t> bytes) {
  // A guest in the host's process: the decode runs on the host's calling thread with workers
  // of its own for this one picture, as libjxl's loaders make their own runner, and asks the
  // scheduler for nothing. No loader thread: that one is the viewer's.
  QavDecodeOptions options;
  options.threads = UsableCoreCount();
  TQAV image;
  const QavStatus status = ReadQAVBytes(&image, bytes, options);
  QavPicture picture;
  if (!status.IsOk()) {
    picture.refusal = QavSentence(status);
    return picture;
  }
  picture.bitmap = std::move(image.bitmap);
  return picture;
}
