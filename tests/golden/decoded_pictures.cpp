/*
 * Collects the pictures the golden check covers: QAV and GIF files from checkout folders, crafted
 * GIF tables, and GIFs encoded from giflib layouts. Each decoded picture becomes one line giving
 * its size, its pixel format name and a CRC-32 of its shown RGB bytes, plus a CRC of its alpha
 * when the bitmap has alpha; a refused input becomes "refused" and the code name. DecodedInputs
 * fixes the order of the inputs. CommittedDecodedPictures maps the first word of each committed
 * line to the rest, the part DecodedPictureLine produces.
 */
#include "tests/golden/decoded_pictures.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "base/status.h"
#include "codec/reader/qav_reader.h"
#include "gif/gif_to_bitmap.h"
#include "surface/pixel_colours.h"
#include "tests/picconv/gif_cases.h"
#include "tests/picconv/gif_fixtures.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;

// Every folder is resolved against this root, so the inputs do not depend on the working
// directory.
const fs::path kCheckout = QAV_SOURCE_DIR;

// The files of a checkout folder with the given extension, by name.
void AddFiles(const std::string& folder, const std::string& extension, DecodedInput::Format format,
              std::vector<DecodedInput>* inputs) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kCheckout / folder)) {
    if (entry.is_regular_file() && entry.path().extension() == extension)
      names.push_back(entry.path().filename().string());
  }
  // Sorted because directory_iterator order is unspecified; this keeps the order of the inputs
  // stable.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    // The path relative to the checkout serves as the input's name.
    const std::string path = folder + "/" + name;
    inputs->push_back({path, format, ReadWholeFile((kCheckout / path).string()), std::nullopt});
  }
}

// The GIF samples, written by ImageMagick's own encoder. Every image of the animated one has a
// delay, so its first image is the picture.
void AddGifSamples(std::vector<DecodedInput>* inputs) {
  // Only the entries added here get the ImageMagick view.
  const size_t first = inputs->size();
  AddFiles("samples", ".gif", DecodedInput::Format::kGif, inputs);
  for (size_t i = first; i < inputs->size(); ++i)
    (*inputs)[i].imageMagick = ImageMagickView{0, GifBackgroundColour((*inputs)[i].bytes)};
}

template <typename Case>
void AddCrafted(const std::string& table, const std::vector<Case>& cases,
                std::vector<DecodedInput>* inputs) {
  for (const Case& c : cases)
    inputs->push_back(
        {"crafted-gif/" + table + "/" + c.name, DecodedInput::Format::kGif, c.file, std::nullopt});
}

// Files written by giflib: the reference files, whose last image is the picture for ImageMagick
// too, and the converter's.
void AddGiflibFiles(std::vector<DecodedInput>* inputs) {
  for (const GifReferenceCase& c : GifReferenceCases()) {
    // at() throws if backgroundIndex lies outside the global table.
    const GifRgb background =
        c.layout.globalTable.at(static_cast<size_t>(c.layout.backgroundIndex));
    const int lastFrame = static_cast<int>(c.layout.frames.size()) - 1;
    inputs->push_back({std::string("crafted-gif/reference/") + c.name, DecodedInput::Format::kGif,
                       EncodeGif(c.layout), ImageMagickView{lastFrame, background}});
  }
  for (const GifConvertedCase& c : GifConvertedCases()) {
    inputs->push_back({std::string("crafted-gif/converted/") + c.name, DecodedInput::Format::kGif,
                       EncodeGif(c.layout), std::nullopt});
  }
}

std::string FormatName(TBitmapFormat format) {
  static const char* const kNames[] = {"pfDevice", "pf1bit",  "pf4bit",  "pf8bit",  "pf15bit",
                                       "pf16bit",  "pf24bit", "pf32bit", "pfCustom"};
  // Indexed by the format's enum value.
  return kNames[format];
}

std::string Crc(const std::vector<uint8_t>& bytes) {
  char crc[9];
  // "%08x" fills all nine chars with eight hex digits and the terminator: 0x1a2b is written as
  // "00001a2b".
  std::snprintf(crc, sizeof crc, "%08x",
                static_cast<unsigned>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size()))));
  return crc;
}

std::string ShownLine(const TBitmap& bitmap) {
  // For example, "4x2 pf8bit 0123abcd", with " alpha" and a second CRC appended only when HasAlpha
  // is true.
  std::string line = std::to_string(bitmap.GetWidth()) + "x" + std::to_string(bitmap.GetHeight()) +
                     " " + FormatName(bitmap.GetPixelFormat()) + " " + Crc(ShownRgb(bitmap));
  if (bitmap.HasAlpha())
    line += " alpha " + Crc(ShownAlpha(bitmap));
  return line;
}

std::string QavLine(const std::vector<uint8_t>& bytes) {
  TQAV image;
  const QavStatus status = ReadQAVBytes(&image, bytes);
  if (!status.IsOk())
    return std::string("refused ") + QavCodeName(status.Code());
  return ShownLine(*image.bitmap);
}

std::string GifLine(const std::vector<uint8_t>& bytes) {
  ComposedGif picture;
  TBitmap bitmap;
  QavStatus status = DecodeGifPicture(bytes, &picture);
  // The bitmap is filled only after decoding succeeds, and a failure at either step gives the same
  // "refused" form.
  if (status.IsOk())
    status = FillBitmapFromGif(picture, bitmap);
  if (!status.IsOk())
    return std::string("refused ") + QavCodeName(status.Code());
  return ShownLine(bitmap);
}

}  // namespace

std::vector<DecodedInput> DecodedInputs() {
  std::vector<DecodedInput> inputs;
  const auto qav = DecodedInput::Format::kQav;
  const auto gif = DecodedInput::Format::kGif;
  AddFiles("samples", ".qav", qav, &inputs);
  AddFiles("fuzz/qav/seeds", ".qav", qav, &inputs);
  AddFiles("fuzz/plugins/seeds/qt_image_handler", ".qav", qav, &inputs);
  AddGifSamples(&inputs);
  AddFiles("fuzz/picconv/seeds", ".gif", gif, &inputs);
  AddCrafted("composition", GifCompositionCases(), &inputs);
  AddCrafted("code-sizes", GifCodeSizeCases(), &inputs);
  AddCrafted("damaged", GifDamagedCases(), &inputs);
  AddCrafted("refused", GifRefusalCases(), &inputs);
  AddGiflibFiles(&inputs);
  return inputs;
}

std::string DecodedPictureLine(const DecodedInput& input) {
  // Any input that is not QAV is decoded as GIF.
  return input.format == DecodedInput::Format::kQav ? QavLine(input.bytes) : GifLine(input.bytes);
}

std::map<std::string, std::string> CommittedDecodedPictures() {
  std::ifstream in(kCheckout / "tests/golden/decoded-checksums.txt");
  if (!in)
    throw std::runtime_error("tests/golden/decoded-checksums.txt cannot be read");
  std::map<std::string, std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines and lines starting with '#' are skipped. The key ends at the first space, so the
    // picture part may itself contain spaces.
    if (line.empty() || line[0] == '#')
      continue;
    const size_t space = line.find(' ');
    if (space == std::string::npos)
      throw std::runtime_error("decoded-checksums.txt: a line without a picture: " + line);
    // If a name appears twice, the later line wins.
    lines[line.substr(0, space)] = line.substr(space + 1);
  }
  return lines;
}

std::vector<uint8_t> ShownAlpha(const TBitmap& bitmap) {
  // One row buffer of width words is reused for every row, and only byte 3 of each ARGB word is
  // kept.
  std::vector<uint32_t> colours(static_cast<size_t>(bitmap.GetWidth()));
  std::vector<uint8_t> alpha;
  alpha.reserve(colours.size() * static_cast<size_t>(bitmap.GetHeight()));
  for (int row = 0; row < bitmap.GetHeight(); ++row) {
    ConvertRowToArgb32(bitmap, row, colours.data());
    for (const uint32_t colour : colours)
      alpha.push_back(static_cast<uint8_t>(colour >> 24));
  }
  return alpha;
}

std::vector<uint8_t> ShownRgb(const TBitmap& bitmap) {
  const size_t width = static_cast<size_t>(bitmap.GetWidth());
  std::vector<uint32_t> colours(width);
  std::vector<uint8_t> rgb;
  rgb.reserve(width * 3 * static_cast<size_t>(bitmap.GetHeight()));
  for (int row = 0; row < bitmap.GetHeight(); ++row) {
    ConvertRowToXrgb32(bitmap, row, colours.data());
    for (const uint32_t colour : colours) {
      // Writes each XRGB word as R, G and B bytes; the top byte is not used.
      rgb.insert(rgb.end(), {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                             static_cast<uint8_t>(colour)});
    }
  }
  return rgb;
}
