/*
 * Decodes the wanted files one at a time on a single-thread pool, holds the results in held_, and
 * hands one over through Take. Want sets the list and drops held pictures that are no longer in
 * it. StartNext begins a decode, and when the watcher finishes, Decoded stores or drops the result
 * and calls StartNext again. decodingPath_ names the decode still to be settled; while it is
 * empty, nothing is pending. Take may settle a decode early by waiting for it.
 */
#include "app/picture_prefetch.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <exception>

#include "app/viewer/image_folder.h"
#include "app/viewer/open_command.h"
#include "app/viewer/zoom.h"
#include "formats/file_kind.h"

namespace {

// False also when the time or the size can no longer be read, for example because the file is
// gone.
bool FileAsItWas(const std::string& path, const TPreparedPicture& prepared) {
  std::error_code error;
  const auto modified = std::filesystem::last_write_time(path, error);
  if (error)
    return false;
  const auto size = std::filesystem::file_size(path, error);
  return !error && modified == prepared.modified && size == prepared.size;
}

// Runs on the worker: opens the file as File > Open does, into a state of its own.
std::shared_ptr<TPreparedPicture> Prepare(const std::string& path,
                                          const TPicturePrefetch::TOpening& opening) {
  // A null result is stored as a failed decode, so Take gives none and the file is opened when it
  // is reached.
  if (KindOfFile(path) == fkGIF)
    return nullptr;
  auto prepared = std::make_shared<TPreparedPicture>();
  std::error_code error;
  // Taken before the file is read: a change while it is read shows as a change.
  prepared->modified = std::filesystem::last_write_time(path, error);
  if (!error)
    prepared->size = std::filesystem::file_size(path, error);
  if (error)
    return nullptr;
  prepared->state.ConverterPath = opening.converterPath;
  prepared->state.OtherPictureReader = opening.otherPictureReader;
  try {
    // An exception is turned into a null picture here, on the worker, rather than being left in
    // the future.
    if (!OpenImageFile(prepared->state, path) || prepared->state.CurrentBitmap == nullptr)
      return nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
  const TBitmap& picture = *prepared->state.CurrentBitmap;
  // Reduced copies are made only when fitting is asked for and the picture is larger than the
  // room; a depth of 0 means the fitted scale needs none.
  if (opening.fitRoom &&
      PictureOverflowsView(picture.GetWidth(), picture.GetHeight(), opening.fitRoom->width(),
                           opening.fitRoom->height())) {
    const TZoom fit = TZoom::ToFit(picture.GetWidth(), picture.GetHeight(),
                                   opening.fitRoom->width(), opening.fitRoom->height());
    if (const int depth = TReducedLevels::DepthForScale(fit.Scale()); depth > 0)
      prepared->reduced.Copy(picture, depth);
  }
  return prepared;
}

}  // namespace

size_t TPreparedPicture::Bytes() const {
  const TBitmap* picture = state.Picture.PeekBitmap();
  // Row bytes times height: 300 bytes per row over 100 rows counts 30000 bytes, with the reduced
  // copies added on top.
  const size_t rows = picture == nullptr ? 0
                                         : static_cast<size_t>(picture->BytesPerRow()) *
                                               static_cast<size_t>(picture->GetHeight());
  return rows + reduced.Bytes();
}

TPicturePrefetch::TPicturePrefetch(QObject* parent, size_t budgetBytes)
    : QObject(parent), budgetBytes_(budgetBytes) {
  // One decode at a time: a person stepping quickly through large pictures must not start a
  // decode, and its memory, for every one passed.
  worker_.setMaxThreadCount(1);
  // The watcher lives on this object's thread, so Decoded, and with it held_, runs there and not
  // on the worker.
  connect(&decoding_, &QFutureWatcher<std::shared_ptr<TPreparedPicture>>::finished, this,
          &TPicturePrefetch::Decoded);
}

TPicturePrefetch::~TPicturePrefetch() {
  worker_.waitForDone();
}

void TPicturePrefetch::Want(const std::vector<std::string>& paths, const TOpening& opening) {
  wanted_ = paths;
  opening_ = opening;
  // Pictures still wanted stay held, so moving on by one file does not decode its neighbour again.
  std::erase_if(held_, [this](const auto& entry) {
    return std::find(wanted_.begin(), wanted_.end(), entry.first) == wanted_.end();
  });
  StartNext();
}

void TPicturePrefetch::StartNext() {
  // One decode at a time; Decoded starts the next.
  if (decoding_.isRunning())
    return;
  for (const std::string& path : wanted_) {
    if (held_.contains(path))
      continue;
    // Checked before a decode starts; the picture it makes is checked again in Decoded. With 400
    // MiB and 366 MiB held, a decode starts, but a 183 MiB result is then dropped.
    if (HeldBytes() >= budgetBytes_)
      return;
    decodingPath_ = path;
    decoding_.setFuture(
        QtConcurrent::run(&worker_, [path, opening = opening_] { return Prepare(path, opening); }));
    return;
  }
}

void TPicturePrefetch::Decoded() {
  // A decode Take already waited for and settled.
  if (decodingPath_.empty())
    return;
  // Clearing the path first settles this decode, so the finished signal that follows a call from
  // Take returns early.
  const std::string path = std::exchange(decodingPath_, std::string());
  std::shared_ptr<TPreparedPicture> prepared = decoding_.result();
  if (std::find(wanted_.begin(), wanted_.end(), path) != wanted_.end()) {
    // A picture over the budget is held as null, so StartNext does not decode it again and Take
    // gives none.
    if (prepared != nullptr && HeldBytes() + prepared->Bytes() > budgetBytes_)
      prepared.reset();
    held_[path] = std::move(prepared);
  }
  emit Settled();
  StartNext();
}

std::shared_ptr<TPreparedPicture> TPicturePrefetch::Take(const std::string& path) {
  if (decodingPath_ == path) {
    // The finished signal would come only later, through the event loop, so the decode is settled
    // here.
    decoding_.waitForFinished();
    Decoded();
  }
  const auto found = held_.find(path);
  if (found == held_.end())
    return nullptr;
  // The entry is removed whether or not it is usable.
  std::shared_ptr<TPreparedPicture> prepared = std::move(found->second);
  held_.erase(found);
  if (prepared == nullptr || !FileAsItWas(path, *prepared))
    return nullptr;
  return prepared;
}

size_t TPicturePrefetch::HeldBytes() const {
  size_t bytes = 0;
  for (const auto& [path, prepared] : held_) {
    if (prepared != nullptr)
      bytes += prepared->Bytes();
  }
  return bytes;
}
