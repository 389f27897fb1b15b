#include "gif/gif_decoder.h"

#include <algorithm>
#include <optional>
#include <span>

#include "gif/gif_canvas.h"
#include "gif/gif_lzw.h"
#include "gif/gif_records.h"
#include "gif/gif_rows.h"

GifRgb ComposedGif::PixelAt(int x, int y) const {
  const size_t pixel = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
  if (IsPaletted()) {
    return palette.at(indices.at(pixel));
  }
  return {rgb.at(pixel * 3), rgb.at(pixel * 3 + 1), rgb.at(pixel * 3 + 2)};
}

bool ComposedGif::OpaqueAt(int x, int y) const {
  const size_t pixel = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
  return alpha.empty() ? pixel < static_cast<size_t>(width) * static_cast<size_t>(height)
                       : alpha.at(pixel) != 0;
}

namespace {

GifRgb BackgroundColour(const GifScreen& screen) {
  if (screen.backgroundIndex < static_cast<int>(screen.globalTable.size())) {
    return screen.globalTable[static_cast<size_t>(screen.backgroundIndex)];
  }
  return {};
}

std::string Number(uint64_t value) {
  return std::to_string(value);
}

QavStatus CheckScreenArea(uint64_t width, uint64_t height, const GifDecodeLimits& limits) {
  if (width * height > limits.maxPixels)
    return QavStatus(QavCode::GifScreenTooLarge,
                     {Number(width), Number(height), Number(limits.maxPixels)});
  return QavStatus::Ok();
}

QavStatus CheckImageArea(const GifImageRecord& image, int imageNumber,
                         const GifDecodeLimits& limits) {
  const auto width = static_cast<uint64_t>(image.width);
  const auto height = static_cast<uint64_t>(image.height);
  if (width * height > limits.maxPixels)
    return QavStatus(QavCode::GifImageTooLarge,
                     {Number(static_cast<uint64_t>(imageNumber)), Number(width), Number(height),
                      Number(limits.maxPixels)});
  return QavStatus::Ok();
}

std::string ImageNumber(int imageNumber) {
  return std::to_string(imageNumber);
}

// How many of the image's pixels, in stored order, must be decoded until every row that
// shows on the screen is complete; the rest of its data cannot change the picture.
uint64_t PixelsUntilLastVisibleRow(const GifImageRecord& image, const GifArea& visible) {
  if (visible.width == 0 || visible.height == 0) {
    return 0;
  }
  // Image rows 0 .. visible.height - 1 show.
  const int storedRows = GifStoredRowsCovering(image.height, image.interlaced, visible.height);
  return static_cast<uint64_t>(storedRows) * static_cast<uint64_t>(image.width);
}

// Decodes and draws the images of a file in turn, keeping the picture's state between them.
class PictureComposer {
 public:
  PictureComposer(const GifScreen& screen, GifDecodeLimits limits)
      : screen_(screen), limits_(limits), background_(BackgroundColour(screen)) {}

  // The screen's own size against the bound, before any image.
  QavStatus CheckScreen() const {
    if (screen_.width > 0 && screen_.height > 0)
      return CheckScreenArea(static_cast<uint64_t>(screen_.width),
                             static_cast<uint64_t>(screen_.height), limits_);
    return QavStatus::Ok();
  }

  // Applies the disposal of the image drawn before, then draws this one; its own disposal
  // waits for the next image, so that the screen in between is the frame of this image. With
  // last set no image follows, and nothing is saved for a disposal. Damage to the pixel data
  // is kept, not returned: the images after it may still show. *drawn is false, with nothing
  // done, when the image would take the work past the bound.
  QavStatus Compose(const GifImageRecord& image, int imageNumber, bool last, bool* drawn);

  bool ShowsAnything() const { return rowDecoded_; }
  const std::optional<QavStatus>& FirstDamage() const { return firstDamage_; }
  QavStatus Finish(ComposedGif* picture);
  // The screen as it stands for a frame, its copy counted as work; none when the work would
  // pass the bound, or before a screen of no pixels has taken an image's size.
  std::optional<ComposedGif> FrameSnapshot();

 private:
  QavStatus CanvasFor(const GifImageRecord& image, GifCanvas** canvas);
  // Makes the empty screen's canvas when no image has made one; false for a screen of no
  // pixels, which waits for an image to give it a size.
  bool MakeEmptyScreen();
  QavStatus TableOf(const GifImageRecord& image, int imageNumber,
                    std::span<const GifRgb>* table) const;
  void NoteDamage(LzwOutcome outcome, const GifImageRecord& image, int imageNumber);
  void ApplyPendingDisposal();

  // What the image drawn last asks to be done to its area before the next is drawn.
  struct Disposal {
    GifDisposal method = GifDisposal::kNone;
    GifArea area;
    std::vector<uint8_t> previous;  // the area before the image, to restore
  };

  const GifScreen& screen_;
  GifDecodeLimits limits_;
  GifRgb background_;
  std::optional<GifCanvas> canvas_;
  std::vector<uint8_t> storedPixels_;
  uint64_t decodedPixels_ = 0;
  uint64_t pixelWork_ = 0;
  bool rowDecoded_ = false;
  std::optional<QavStatus> firstDamage_;
  Disposal pending_;
};

// The canvas is made at the first image with pixels, when a screen of no pixels takes its size.
QavStatus PictureComposer::CanvasFor(const GifImageRecord& image, GifCanvas** canvas) {
  if (!canvas_) {
    int width = screen_.width;
    int height = screen_.height;
    if (width == 0 || height == 0) {
      width = image.left + image.width;
      height = image.top + image.height;
      QAV_RETURN_IF_FAILED(
          CheckScreenArea(static_cast<uint64_t>(width), static_cast<uint64_t>(height), limits_));
    }
    canvas_.emplace(width, height, background_);
  }
  *canvas = &*canvas_;
  return QavStatus::Ok();
}

QavStatus PictureComposer::TableOf(const GifImageRecord& image, int imageNumber,
                                   std::span<const GifRgb>* table) const {
  if (image.hasLocalTable) {
    *table = image.localTable;
  } else if (screen_.hasGlobalTable) {
    *table = screen_.globalTable;
  } else {
    return QavStatus(QavCode::GifNoColourTable, ImageNumber(imageNumber));
  }
  return QavStatus::Ok();
}

void PictureComposer::NoteDamage(LzwOutcome outcome, const GifImageRecord& image, int imageNumber) {
  const bool firstRowComplete = outcome.pixels >= static_cast<uint64_t>(image.width);
  rowDecoded_ = rowDecoded_ || firstRowComplete;
  if (firstRowComplete || firstDamage_) {
    return;
  }
  const QavCode code =
      outcome.end == LzwEnd::kBadCode ? QavCode::GifBadCode : QavCode::GifNoPixelRow;
  firstDamage_.emplace(code, ImageNumber(imageNumber));
}

void PictureComposer::ApplyPendingDisposal() {
  if (pending_.method == GifDisposal::kRestoreBackground) {
    canvas_->ClearArea(pending_.area);
  } else if (pending_.method == GifDisposal::kRestorePrevious) {
    canvas_->RestoreArea(pending_.area, pending_.previous);
  }
  pending_ = {};
}

QavStatus PictureComposer::Compose(const GifImageRecord& image, int imageNumber, bool last,
                                   bool* drawn) {
  *drawn = true;
  ApplyPendingDisposal();
  if (image.width == 0 || image.height == 0) {
    return QavStatus::Ok();
  }
  QAV_RETURN_IF_FAILED(CheckImageArea(image, imageNumber, limits_));
  std::span<const GifRgb> table;
  QAV_RETURN_IF_FAILED(TableOf(image, imageNumber, &table));
  if (image.minCodeSize < kLzwSmallestCodeSize || image.minCodeSize > kLzwLargestCodeSize) {
    return QavStatus(QavCode::GifBadCodeSize,
                     {ImageNumber(imageNumber), std::to_string(image.minCodeSize),
                      std::to_string(kLzwSmallestCodeSize), std::to_string(kLzwLargestCodeSize)});
  }
  GifCanvas* canvasInUse = nullptr;
  QAV_RETURN_IF_FAILED(CanvasFor(image, &canvasInUse));
  GifCanvas& canvas = *canvasInUse;
  const GifArea area = canvas.Clip(image.left, image.top, image.width, image.height);
  const uint64_t wanted = PixelsUntilLastVisibleRow(image, area);
  if (wanted == 0) {
    return QavStatus::Ok();  // nothing of it shows, and so nothing of it needs disposing either
  }
  // Decoding, drawing, and at most saving and restoring or clearing the area.
  const uint64_t areaPixels =
      static_cast<uint64_t>(area.width) * static_cast<uint64_t>(area.height);
  const uint64_t work = wanted + areaPixels * 3;
  if (pixelWork_ + work > limits_.maxPixelWork) {
    *drawn = false;
    return QavStatus::Ok();
  }
  pixelWork_ += work;
  canvas.UseTable(table, image.control.transparentIndex);
  if (!last) {
    pending_.method = image.control.disposal;
    pending_.area = area;
    if (pending_.method == GifDisposal::kRestorePrevious) {
      pending_.previous = canvas.SaveArea(area);
    }
  }
  const GifDecodedImage placed{image.left, image.top, image.width, image.height, image.interlaced,
                               nullptr,    0};
  uint8_t* target = canvas.RowsInPlace(placed);
  if (target == nullptr) {
    storedPixels_.resize(std::max<size_t>(storedPixels_.size(), wanted));
    target = storedPixels_.data();
  }
  // The area bound keeps wanted far below 2^32.
  const LzwOutcome outcome =
      DecodeLzw(image.data, image.minCodeSize, target, static_cast<uint32_t>(wanted));
  decodedPixels_ += outcome.pixels;
  NoteDamage(outcome, image, imageNumber);
  if (target == storedPixels_.data()) {
    canvas.Draw({image.left, image.top, image.width, image.height, image.interlaced, target,
                 outcome.pixels});
  } else {
    canvas.DrawnInPlace(placed, outcome.pixels);
  }
  return QavStatus::Ok();
}

bool PictureComposer::MakeEmptyScreen() {
  if (!canvas_) {
    if (screen_.width == 0 || screen_.height == 0) {
      return false;
    }
    canvas_.emplace(screen_.width, screen_.height, background_);
  }
  return true;
}

// The still shows the disposal of an image that did not end the picture, also when no image
// follows it.
QavStatus PictureComposer::Finish(ComposedGif* picture) {
  if (!MakeEmptyScreen()) {
    return QavStatus(QavCode::GifNothingToShow);
  }
  ApplyPendingDisposal();
  *picture = std::move(*canvas_).Finish();
  picture->decodedPixels = decodedPixels_;
  return QavStatus::Ok();
}

std::optional<ComposedGif> PictureComposer::FrameSnapshot() {
  if (!MakeEmptyScreen()) {
    return std::nullopt;
  }
  const uint64_t work =
      static_cast<uint64_t>(canvas_->Width()) * static_cast<uint64_t>(canvas_->Height());
  if (pixelWork_ + work > limits_.maxPixelWork) {
    return std::nullopt;
  }
  pixelWork_ += work;
  ComposedGif frame = canvas_->Snapshot();
  frame.decodedPixels = decodedPixels_;
  return frame;
}

// Composes the images in turn up to the one that ends the picture: the first with a delay,
// or the first of all in a file that loops. A fault in the file's structure ends the walk: it
// is the file's refusal only when nothing decoded before it shows.
QavStatus ComposeImages(GifRecordReader& reader, PictureComposer& composer, bool loops,
                        int* imagesRead) {
  GifImageRecord image;
  // Each image read consumes bytes of the file, so this ends with the file.
  for (int imageNumber = 1;; ++imageNumber) {
    bool found = false;
    QavStatus status = reader.NextImage(image, imageNumber, &found);
    bool drawn = true;
    const bool endsPicture = found && (image.control.delay != 0 || loops);
    if (status.IsOk() && found)
      status = composer.Compose(image, imageNumber, endsPicture, &drawn);
    if (!status.IsOk())
      return composer.ShowsAnything() ? QavStatus::Ok() : status;
    *imagesRead = found ? imageNumber : imageNumber - 1;
    if (!found || !drawn || endsPicture)
      return QavStatus::Ok();
  }
}

// Composes every image in turn and hands the screen after each to the sink. A fault in the
// file's structure ends the frames, as does the bound on the work.
void ComposeFrames(GifRecordReader& reader, PictureComposer& composer, const GifFrameSink& sink) {
  GifImageRecord image;
  // Each image read consumes bytes of the file, so this ends with the file.
  for (int imageNumber = 1;; ++imageNumber) {
    bool found = false;
    QavStatus status = reader.NextImage(image, imageNumber, &found);
    bool drawn = false;
    if (status.IsOk() && found)
      status = composer.Compose(image, imageNumber, false, &drawn);
    if (!status.IsOk() || !found || !drawn)
      return;
    std::optional<ComposedGif> frame = composer.FrameSnapshot();
    if (!frame && composer.ShowsAnything())
      return;  // past the work bound
    if (frame && !sink(GifFrame{std::move(*frame), image.control.delay}))
      return;
  }
}

}  // namespace

QavStatus DecodeGifPicture(std::span<const uint8_t> bytes, ComposedGif* picture,
                           GifDecodeLimits limits) {
  const bool loops = ReadGifAnimationOutline(bytes).loopCount >= 0;
  GifRecordReader reader(bytes);
  GifScreen screen;
  QAV_RETURN_IF_FAILED(reader.ReadScreen(&screen));
  PictureComposer composer(screen, limits);
  QAV_RETURN_IF_FAILED(composer.CheckScreen());
  int imagesRead = 0;
  QAV_RETURN_IF_FAILED(ComposeImages(reader, composer, loops, &imagesRead));
  if (!composer.ShowsAnything() && composer.FirstDamage())
    return *composer.FirstDamage();
  if (imagesRead == 0 && reader.RanOut())
    return GifCutShortAt(GifPlace::kBeforeFirstImage, 1);
  return composer.Finish(picture);
}

GifAnimationOutline ReadGifAnimationOutline(std::span<const uint8_t> bytes) {
  GifAnimationOutline outline;
  GifRecordReader reader(bytes);
  GifScreen screen;
  if (!reader.ReadScreen(&screen).IsOk())
    return outline;
  GifImageRecord image;
  // Each image read consumes bytes of the file, so this ends with the file.
  for (int imageNumber = 1;; ++imageNumber) {
    bool found = false;
    if (!reader.NextImage(image, imageNumber, &found, false).IsOk() || !found)
      break;
    outline.imageCount = imageNumber;
    outline.anyDelay = outline.anyDelay || image.control.delay != 0;
  }
  outline.loopCount = reader.LoopCount();
  return outline;
}

QavStatus DecodeGifFrames(std::span<const uint8_t> bytes, const GifFrameSink& sink,
                          GifDecodeLimits limits) {
  // The still is decoded first for its refusals, so that a file gives frames exactly when it
  // shows a picture; it costs the images up to the first delay once more.
  ComposedGif still;
  QAV_RETURN_IF_FAILED(DecodeGifPicture(bytes, &still, limits));
  GifRecordReader reader(bytes);
  GifScreen screen;
  QAV_RETURN_IF_FAILED(reader.ReadScreen(&screen));
  PictureComposer composer(screen, limits);
  ComposeFrames(reader, composer, sink);
  return QavStatus::Ok();
}
