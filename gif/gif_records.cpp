#include "gif/gif_records.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kGraphicControlLabel = 0xF9;
constexpr uint8_t kApplicationLabel = 0xFF;
constexpr size_t kApplicationIdentifierBytes = 11;
constexpr uint8_t kLoopSubBlockId = 1;
constexpr int kTableFlag = 0x80;
constexpr int kInterlaceFlag = 0x40;

GifDisposal DisposalOf(int flags) {
  switch ((flags >> 2) & 7) {
    case 2:
      return GifDisposal::kRestoreBackground;
    case 3:
      return GifDisposal::kRestorePrevious;
    case 1:
      return GifDisposal::kKeep;
    default:
      return GifDisposal::kNone;  // 0, and the values 4 to 7 that GIF89a leaves undefined
  }
}

}  // namespace

QavStatus GifCutShortAt(GifPlace place, int imageNumber) {
  const std::string image = "image " + std::to_string(imageNumber);
  switch (place) {
    case GifPlace::kScreenDescriptor:
      return QavStatus(QavCode::GifCutShort, "inside the screen descriptor");
    case GifPlace::kGlobalTable:
      return QavStatus(QavCode::GifCutShort, "inside the global colour table");
    case GifPlace::kExtension:
      return QavStatus(QavCode::GifCutShort, "inside an extension block before " + image);
    case GifPlace::kImageDescriptor:
      return QavStatus(QavCode::GifCutShort, "inside the descriptor of " + image);
    case GifPlace::kLocalTable:
      return QavStatus(QavCode::GifCutShort, "inside the colour table of " + image);
    case GifPlace::kPixelData:
      return QavStatus(QavCode::GifCutShort, "at the start of the pixel data of " + image);
    case GifPlace::kBeforeFirstImage:
      return QavStatus(QavCode::GifCutShort, "before its first image");
  }
  return QavStatus(QavCode::GifCutShort, "inside a block");
}

QavStatus GifRecordReader::ReadTable(int flags, GifPlace place, int imageNumber,
                                     std::vector<GifRgb>* table) {
  const size_t entries = size_t{2} << (flags & 7);
  const uint8_t* rgb = in_.Take(entries * 3);
  if (rgb == nullptr)
    return GifCutShortAt(place, imageNumber);
  table->resize(entries);
  for (GifRgb& colour : *table) {
    colour = {rgb[0], rgb[1], rgb[2]};
    rgb += 3;
  }
  return QavStatus::Ok();
}

QavStatus GifRecordReader::ReadScreen(GifScreen* screen) {
  const uint8_t* signature = in_.Take(6);
  if (signature == nullptr ||
      (std::memcmp(signature, "GIF87a", 6) != 0 && std::memcmp(signature, "GIF89a", 6) != 0))
    return QavStatus(in_.Size() == 0 ? QavCode::GifEmpty : QavCode::GifNotGif);
  const uint8_t* descriptor = in_.Take(7);
  if (descriptor == nullptr)
    return GifCutShortAt(GifPlace::kScreenDescriptor, 0);
  screen->width = LoadLe16(descriptor);
  screen->height = LoadLe16(descriptor + 2);
  const int flags = descriptor[4];
  screen->backgroundIndex = descriptor[5];
  // descriptor[6], the pixel aspect ratio, does not change the picture.
  if (flags & kTableFlag) {
    screen->hasGlobalTable = true;
    return ReadTable(flags, GifPlace::kGlobalTable, 0, &screen->globalTable);
  }
  return QavStatus::Ok();
}

QavStatus GifRecordReader::SkipSubBlocks(int imageNumber) {
  // Each pass moves past at least the length byte, so this ends with the bytes.
  for (;;) {
    const uint8_t* length = in_.Take(1);
    if (length == nullptr)
      return GifCutShortAt(GifPlace::kExtension, imageNumber);
    if (*length == 0)
      return QavStatus::Ok();
    if (!in_.Skip(*length))
      return GifCutShortAt(GifPlace::kExtension, imageNumber);
  }
}

// The looping extension: an application block naming NETSCAPE2.0 (or ANIMEXTS1.0, which
// says the same), whose first sub-block is 1 and the repeat count. Only the first one counts,
// as in browsers.
void GifRecordReader::ReadLoopCount(std::span<const uint8_t> identifier) {
  static constexpr std::string_view kNetscape = "NETSCAPE2.0";
  static constexpr std::string_view kAnimExts = "ANIMEXTS1.0";
  const std::string_view name(reinterpret_cast<const char*>(identifier.data()), identifier.size());
  if (loopCount_ >= 0 || (name != kNetscape && name != kAnimExts))
    return;
  const std::span<const uint8_t> rest = in_.Rest();
  if (rest.size() >= 4 && rest[0] >= 3 && (rest[1] & 7) == kLoopSubBlockId)
    loopCount_ = LoadLe16(rest.data() + 2);
}

QavStatus GifRecordReader::ReadExtension(GifControl& control, int imageNumber) {
  const uint8_t* label = in_.Take(1);
  if (label == nullptr)
    return GifCutShortAt(GifPlace::kExtension, imageNumber);
  const std::span<const uint8_t> rest = in_.Rest();
  if (*label == kApplicationLabel && !rest.empty() && rest[0] == kApplicationIdentifierBytes &&
      in_.Has(1 + kApplicationIdentifierBytes)) {
    (void)in_.Skip(1);  // the length byte, there by the test above
    ReadLoopCount({in_.Take(kApplicationIdentifierBytes), kApplicationIdentifierBytes});
  }
  if (*label == kGraphicControlLabel && !rest.empty() && rest[0] >= 4) {
    // The block's five bytes and at least the byte after them must be there.
    if (!in_.Has(6))
      return GifCutShortAt(GifPlace::kExtension, imageNumber);
    const uint8_t* block = in_.Take(5);
    const size_t length = block[0];
    const int flags = block[1];
    control.disposal = DisposalOf(flags);
    control.delay = LoadLe16(block + 2);
    control.transparentIndex = (flags & 1) ? block[4] : -1;
    if (!in_.Skip(length - 4))
      return GifCutShortAt(GifPlace::kExtension, imageNumber);
  }
  return SkipSubBlocks(imageNumber);
}

void GifRecordReader::JoinDataSubBlocks(std::vector<uint8_t>& data) {
  data.clear();
  // The rest of the file bounds the data: one allocation, and only the pages the data fills
  // are ever touched.
  data.reserve(in_.Remaining());
  // A file that ends inside the data keeps what is there: the decoder shows what it decodes.
  for (const uint8_t* length = in_.Take(1); length != nullptr && *length != 0;
       length = in_.Take(1)) {
    const std::span<const uint8_t> block =
        in_.Rest().first(std::min<size_t>(*length, in_.Remaining()));
    data.insert(data.end(), block.begin(), block.end());
    (void)in_.Skip(block.size());  // within the bytes by construction
  }
}

void GifRecordReader::PassOverDataSubBlocks() {
  // Each pass takes at least the length byte, so this ends with the bytes.
  for (const uint8_t* length = in_.Take(1); length != nullptr && *length != 0;
       length = in_.Take(1)) {
    if (!in_.Skip(*length))
      (void)in_.Skip(in_.Remaining());
  }
}

QavStatus GifRecordReader::ReadImage(GifImageRecord& image, int imageNumber, bool keepPixelData) {
  const uint8_t* descriptor = in_.Take(9);
  if (descriptor == nullptr)
    return GifCutShortAt(GifPlace::kImageDescriptor, imageNumber);
  image.left = LoadLe16(descriptor);
  image.top = LoadLe16(descriptor + 2);
  image.width = LoadLe16(descriptor + 4);
  image.height = LoadLe16(descriptor + 6);
  const int flags = descriptor[8];
  image.interlaced = (flags & kInterlaceFlag) != 0;
  image.hasLocalTable = (flags & kTableFlag) != 0;
  image.localTable.clear();
  image.data.clear();
  image.minCodeSize = 0;
  // An image of no pixels needs neither colours nor data: where the file ends inside them,
  // the blocks end after the image.
  const bool noPixels = image.width == 0 || image.height == 0;
  const auto endBlocksHere = [this] {
    (void)in_.Skip(in_.Remaining());
    return QavStatus::Ok();
  };
  if (image.hasLocalTable) {
    const QavStatus table = ReadTable(flags, GifPlace::kLocalTable, imageNumber, &image.localTable);
    if (!table.IsOk())
      return noPixels ? endBlocksHere() : table;
  }
  const uint8_t* minCodeSize = in_.Take(1);
  if (minCodeSize == nullptr)
    return noPixels ? endBlocksHere() : GifCutShortAt(GifPlace::kPixelData, imageNumber);
  image.minCodeSize = *minCodeSize;
  if (keepPixelData)
    JoinDataSubBlocks(image.data);
  else
    PassOverDataSubBlocks();
  return QavStatus::Ok();
}

QavStatus GifRecordReader::NextImage(GifImageRecord& image, int imageNumber, bool* found,
                                     bool keepPixelData) {
  *found = false;
  GifControl control;
  // Each pass consumes at least one byte, so this ends with the bytes.
  for (const uint8_t* introducer = in_.Take(1); introducer != nullptr; introducer = in_.Take(1)) {
    if (*introducer == kExtensionIntroducer) {
      QAV_RETURN_IF_FAILED(ReadExtension(control, imageNumber));
    } else if (*introducer == kImageSeparator) {
      QAV_RETURN_IF_FAILED(ReadImage(image, imageNumber, keepPixelData));
      image.control = control;
      *found = true;
      return QavStatus::Ok();
    } else {
      return QavStatus::Ok();  // the trailer (0x3B), or bytes that start no block
    }
  }
  ranOut_ = true;
  return QavStatus::Ok();
}
