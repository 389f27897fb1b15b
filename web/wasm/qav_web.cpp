// The codec's face to JavaScript: a handful of plain C functions over one opened picture, called
// by the page's worker. A picture is opened from bytes and a name exactly as the viewer's
// File > Open reads a file (the loader chosen by the content, the same limits and the same
// sentences), shown as RGBA rows for the canvas, decoded again with another number of passes,
// and written as the Windows bitmap File > Save writes.
//
// Nothing here throws into JavaScript: every failure becomes the picture's title and sentence.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/limits.h"
#include "base/status.h"
#include "codec/fractal/fractal_decoder.h"
#include "codec/fractal/fractal_passes.h"
#include "codec/fractal/fractal_work.h"
#include "codec/reader/colour_rows.h"
#include "codec/reader/qav_header_checks.h"
#include "codec/reader/qav_reader.h"
#include "formats/file_kind.h"
#include "formats/picture_properties.h"
#include "formats/refusals.h"
#include "gif/gif_decoder.h"
#include "gif/gif_to_bitmap.h"
#include "surface/bitmap.h"
#include "surface/pixel_colours.h"

struct WebPicture {
  std::string name;
  std::unique_ptr<TQAV> record;  // QAV files: the record whose bitmap is shown
  TBitmap fileBitmap;            // Windows bitmap and GIF files
  const TBitmap* shown = nullptr;
  int passes = 0;  // fractal pictures: the passes the shown picture took
  // Fractal pictures being watched: the pass-by-pass decode whose last pass is shown, so that
  // each frame costs one pass.
  std::unique_ptr<TFractalPasses> watched;
  std::vector<uint8_t> rgba;
  std::string properties;
  std::vector<uint8_t> bitmapFile;
  TRefusal refusal;  // its heading is empty while the picture is shown
};

namespace {

// What a picture that ran out of memory shows; made on the worker's first question, while there
// is memory to make it.
const TRefusal& OutOfMemoryWords() {
  static const TRefusal refusal = OutOfMemoryRefusal();
  return refusal;
}

// The fractal pictures' pass count at load: the stored count, 8 when the file stores 0.
int LoadPassCount(const TQAV& record) {
  return record.fractalHeader.iterations == 0 ? 8
                                              : static_cast<int>(record.fractalHeader.iterations);
}

bool IsFractal(const WebPicture& picture) {
  return picture.record != nullptr && picture.record->method == 2 &&
         picture.record->domainIndices != nullptr;
}

void OpenQav(WebPicture& picture, const uint8_t* bytes, size_t size) {
  picture.record = std::make_unique<TQAV>();
  const QavStatus status = ReadQAVBytes(picture.record.get(), {bytes, size});
  if (!status.IsOk()) {
    picture.refusal = QavFileRefusal(picture.name, status);
    return;
  }
  picture.shown = picture.record->bitmap.get();
  if (IsFractal(picture))
    picture.passes = LoadPassCount(*picture.record);
}

// The viewer hands a GIF file to picconv, which writes the picture as a Windows bitmap that the
// viewer then loads; the same round trip in memory gives the very bitmap the viewer shows and
// saves (a short colour table, for one, comes back filled to its depth). The reasons are
// picconv's.
void OpenGif(WebPicture& picture, const uint8_t* bytes, size_t size) {
  try {
    ComposedGif composed;
    const QavStatus decoded = DecodeGifPicture({bytes, size}, &composed);
    if (!decoded.IsOk()) {
      picture.refusal = CannotConvertGifFile(picture.name, QavSentence(decoded));
      return;
    }
    TBitmap converted;
    const QavStatus filled = FillBitmapFromGif(composed, converted);
    if (!filled.IsOk()) {
      picture.refusal = CannotConvertGifFile(picture.name, GifNotSavedReason(filled));
      return;
    }
    const std::vector<uint8_t> handOver = converted.SaveToBitmapBytes();
    const QavStatus loaded =
        picture.fileBitmap.LoadFromBitmapBytes(handOver.data(), handOver.size());
    if (!loaded.IsOk()) {
      picture.refusal = BitmapFileRefusal(picture.name, loaded);
      return;
    }
    picture.shown = &picture.fileBitmap;
  } catch (const std::bad_alloc&) {
    picture.refusal = CannotConvertGifFile(picture.name, kGifOutOfMemoryReason);
  }
}

void OpenBitmap(WebPicture& picture, const uint8_t* bytes, size_t size) {
  const QavStatus loaded = picture.fileBitmap.LoadFromBitmapBytes(bytes, size);
  if (!loaded.IsOk()) {
    picture.refusal = BitmapFileRefusal(picture.name, loaded);
    return;
  }
  picture.shown = &picture.fileBitmap;
}

// RGBA rows, top row first, as the canvas takes them; every layout through the bitmap's own
// colours and opacity, so the page shows what the viewer and qavconv's PNG show.
void MakeRgba(WebPicture& picture) {
  const TBitmap& bitmap = *picture.shown;
  const size_t width = static_cast<size_t>(bitmap.GetWidth());
  const size_t height = static_cast<size_t>(bitmap.GetHeight());
  std::vector<uint32_t> colours(width);
  // Resized in place: the frames of a watch and a re-decode keep the size, and so write over
  // the rows they had instead of obtaining and clearing a picture's worth of memory each time.
  picture.rgba.resize(width * height * 4);
  for (size_t y = 0; y < height; ++y) {
    ConvertRowToRgba(bitmap, static_cast<int>(y), colours.data(),
                     picture.rgba.data() + y * width * 4);
  }
}

void DescribeShown(WebPicture& picture) {
  std::string text;
  for (const std::string& line : PicturePropertiesLines(picture.record != nullptr, picture.shown))
    text += line + "\n";
  picture.properties = std::move(text);
  picture.bitmapFile.clear();
  MakeRgba(picture);
}

// The loader is the one the viewer's Open chooses: by the file's first bytes, by its name only
// where they show no kind of picture. The page has no reader of other pictures, as qavconv has
// none.
void Open(WebPicture& picture, const uint8_t* bytes, size_t size) {
  if (size > kMaxImageFileBytes) {
    // The bytes were not read: there is no content to tell the kind by.
    picture.refusal = UnreadFileRefusal(
        picture.name, QavStatus(QavCode::FileTooLarge, std::to_string(size)));
    return;
  }
  const int kind = ChooseFileKind({bytes, size}, picture.name);
  try {
    if (kind == fkQAV)
      OpenQav(picture, bytes, size);
    else if (kind == fkGIF)
      OpenGif(picture, bytes, size);
    else if (kind == fkBitmap)
      OpenBitmap(picture, bytes, size);
    else
      picture.refusal =
          CannotShowFile(picture.name, OtherPictureReason(kind, /*readerTried=*/false, {}));
    if (picture.shown != nullptr)
      DescribeShown(picture);
  } catch (const std::bad_alloc&) {
    picture.refusal = OutOfMemoryWords();
  }
  if (!picture.refusal.heading.empty()) {
    picture.shown = nullptr;
    picture.rgba.clear();
  }
}

// Effects > Reiterate: the record's parameters decoded again from the grey start with `passes`
// passes, into the record's bitmap. On failure the picture stays as it was. The viewer runs the
// direct decoder here; the table-driven one gives the same words bit for bit and, with SIMD128's
// narrower vectors, takes about half its time in WebAssembly.
QavStatus DecodeAgain(WebPicture& picture, int passes) {
  TQAV& record = *picture.record;
  const size_t pixels = static_cast<size_t>(record.width) * static_cast<size_t>(record.height);
  std::vector<uint32_t> words(pixels);
  QAV_RETURN_IF_FAILED(DecodeFractalTableDriven(
      FractalBlockSizeCode(record.fractalHeader), record.domainIndices.get(), record.offsets.get(),
      record.transforms.get(), record.fractalHeader.blockCount, record.width, record.height,
      words.data(), passes));
  WriteColourWordsToBitmap(words.data(), record.width, record.height, *record.bitmap);
  picture.passes = passes;
  picture.watched.reset();
  return QavStatus::Ok();
}

// Watch Decode's next frame: one more pass of the pass-by-pass decode the watch started from
// the grey start, into the record's bitmap; the picture after N passes is the one a re-decode
// with N passes gives.
QavStatus DecodeNextPass(WebPicture& picture) {
  TQAV& record = *picture.record;
  if (picture.watched == nullptr) {
    auto watched = std::make_unique<TFractalPasses>();
    QAV_RETURN_IF_FAILED(
        watched->Start(FractalDecodeOptions{}, FractalBlockSizeCode(record.fractalHeader),
                       record.domainIndices.get(), record.offsets.get(), record.transforms.get(),
                       record.fractalHeader.blockCount, record.width, record.height, {}));
    picture.watched = std::move(watched);
  }
  picture.watched->RunPass(nullptr);
  const FractalPictureView shown = picture.watched->Picture();
  WriteTopRowFirstWordsToBitmap(shown.pixels, shown.rowWords, shown.width, shown.height,
                                *record.bitmap);
  picture.passes = picture.watched->PassesRun();
  return QavStatus::Ok();
}

// Runs a re-decode of a shown fractal picture: 1 when the picture now shows it; 0, with the
// title and sentence of the viewer's "Cannot decode the picture again" and the picture as it
// was, when it cannot.
template <typename Decode>
int DecodeShownAgain(WebPicture* picture, Decode&& decode) {
  QavStatus status(QavCode::NoFractalParameters);
  try {
    if (picture->shown != nullptr && IsFractal(*picture))
      status = decode(*picture);
    if (status.IsOk())
      DescribeShown(*picture);
  } catch (const std::bad_alloc&) {
    status = QavStatus(QavCode::OutOfMemory);
  }
  if (!status.IsOk()) {
    picture->refusal = CannotDecodeAgain(status);
    return 0;
  }
  picture->refusal = {};
  return 1;
}

}  // namespace

extern "C" {

// The largest file any loader takes; the worker refuses larger ones before reading them.
EMSCRIPTEN_KEEPALIVE double qavweb_max_file_bytes() {
  return static_cast<double>(kMaxImageFileBytes);
}

// What the worker says when it cannot obtain the memory to hand a file to the codec.
EMSCRIPTEN_KEEPALIVE const char* qavweb_out_of_memory_title() {
  return OutOfMemoryWords().heading.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* qavweb_out_of_memory_sentence() {
  return OutOfMemoryWords().detail.c_str();
}

// Opens `size` bytes named `name`. When the size alone is refused, `bytes` is never read, so the
// worker may pass null for a file it has not read. Null only when there is no memory at all.
EMSCRIPTEN_KEEPALIVE WebPicture* qavweb_open(const uint8_t* bytes, size_t size, const char* name) {
  try {
    auto picture = std::make_unique<WebPicture>();
    picture->name = name;
    Open(*picture, bytes, size);
    return picture.release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

EMSCRIPTEN_KEEPALIVE void qavweb_close(WebPicture* picture) {
  delete picture;
}

// 1 when the picture is shown; otherwise the title and the sentence say why not.
EMSCRIPTEN_KEEPALIVE int qavweb_shown(const WebPicture* picture) {
  return picture->shown != nullptr ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* qavweb_title(const WebPicture* picture) {
  return picture->refusal.heading.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* qavweb_sentence(const WebPicture* picture) {
  return picture->refusal.detail.c_str();
}

EMSCRIPTEN_KEEPALIVE int qavweb_width(const WebPicture* picture) {
  return picture->shown != nullptr ? picture->shown->GetWidth() : 0;
}

EMSCRIPTEN_KEEPALIVE int qavweb_height(const WebPicture* picture) {
  return picture->shown != nullptr ? picture->shown->GetHeight() : 0;
}

// width x height x 4 bytes, R G B A, top row first.
EMSCRIPTEN_KEEPALIVE const uint8_t* qavweb_rgba(const WebPicture* picture) {
  return picture->rgba.data();
}

// The six lines of the Properties window, each ended by a line feed.
EMSCRIPTEN_KEEPALIVE const char* qavweb_properties(const WebPicture* picture) {
  return picture->properties.c_str();
}

// Fractal pictures: the passes the shown picture took (1..32 after a re-decode); 0 for others.
EMSCRIPTEN_KEEPALIVE int qavweb_passes(const WebPicture* picture) {
  return picture->passes;
}

// Decodes a fractal picture again with `passes` passes. 1 when the picture now shows them;
// 0 when it cannot, with the title and sentence of the viewer's "Cannot decode the picture
// again" and the picture as it was.
EMSCRIPTEN_KEEPALIVE int qavweb_reiterate(WebPicture* picture, int passes) {
  return DecodeShownAgain(picture,
                          [passes](WebPicture& shown) { return DecodeAgain(shown, passes); });
}

// Watch Decode's next frame: the picture after one pass more than the last frame, 1 after the
// first call; 1 when the picture now shows it, 0 as for qavweb_reiterate.
EMSCRIPTEN_KEEPALIVE int qavweb_next_pass(WebPicture* picture) {
  return DecodeShownAgain(picture, [](WebPicture& shown) { return DecodeNextPass(shown); });
}

// The shown picture as File > Save writes it, made on the first call; its size by
// qavweb_bitmap_file_size. Null when there is no memory for it.
EMSCRIPTEN_KEEPALIVE const uint8_t* qavweb_bitmap_file(WebPicture* picture) {
  if (picture->shown == nullptr)
    return nullptr;
  try {
    if (picture->bitmapFile.empty())
      picture->bitmapFile = picture->shown->SaveToBitmapBytes();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return picture->bitmapFile.data();
}

EMSCRIPTEN_KEEPALIVE double qavweb_bitmap_file_size(const WebPicture* picture) {
  return static_cast<double>(picture->bitmapFile.size());
}

}  // extern "C"
