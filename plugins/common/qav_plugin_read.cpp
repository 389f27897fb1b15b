#include "plugins/common/qav_plugin_read.h"

#include "base/limits.h"
#include "base/status.h"

namespace {

// As libjxl's loaders make their own runner: workers for this one picture, made and ended by
// the call on the host's thread, and no scheduling or priority call.
qav_decode_options GuestOptions(const QavGuestRequest& request, int reduction) {
  qav_decode_options options;
  qav_decode_options_init(&options);
  options.threads = qav_usable_cores();
  options.max_pixels = request.maxPixels;
  options.reduction = reduction;
  return options;
}

}  // namespace

bool StartsQavFile(std::span<const uint8_t> head) {
  return qav_signature_matches(head.data(), head.size()) == 1;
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

bool ProbeQavInfo(std::span<const uint8_t> bytes, qav_info* info) {
  return qav_read_info(bytes.data(), bytes.size(), info, nullptr) == QAV_OK;
}

int ReductionFor(const qav_info& info, const QavGuestRequest& request) {
  if (request.wantedWidth <= 0 || request.wantedHeight <= 0)
    return 1;
  int reduction = 1;
  for (int factor = 2; factor <= info.max_reduction; factor *= 2) {
    const uint32_t width = (info.width + factor - 1) / factor;
    const uint32_t height = (info.height + factor - 1) / factor;
    if (width < static_cast<uint32_t>(request.wantedWidth) ||
        height < static_cast<uint32_t>(request.wantedHeight)) {
      break;
    }
    reduction = factor;
  }
  return reduction;
}

void DecodeQavRgba(std::span<const uint8_t> bytes, const QavGuestRequest& request,
                   QavDecodedRgba* decoded) {
  qav_info info;
  const int reduction = ProbeQavInfo(bytes, &info) ? ReductionFor(info, request) : 1;
  const qav_decode_options options = GuestOptions(request, reduction);
  qav_error error;
  if (qav_decode_rgba(bytes.data(), bytes.size(), &options, &decoded->image, &error) != QAV_OK)
    decoded->refusal = error.message;
}

void DecodeQavIndexed(std::span<const uint8_t> bytes, const QavGuestRequest& request,
                      QavDecodedIndexed* decoded) {
  const qav_decode_options options = GuestOptions(request, 1);
  qav_error error;
  if (qav_decode_indexed(bytes.data(), bytes.size(), &options, &decoded->image, &error) != QAV_OK)
    decoded->refusal = error.message;
}
