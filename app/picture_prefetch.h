#pragma once
// The pictures Go is likely to show next, decoded ahead on a worker thread of their own, so
// that Go > Next Image and Previous Image show them at once.
//
// The window names the files it wants ready (the neighbours of the picture shown); one file is
// decoded at a time, the likeliest first, and a picture no longer wanted is dropped, also when
// its decode ends after it stopped being wanted. What is held ahead stays within
// kBudgetBytes: a picture that would go beyond it is dropped and opened when it is reached, as
// any file is. GIF images are not decoded ahead: their converter hands its files over in the
// working directory, which a decode in the background must not touch.
//
// The budget: the pictures held ahead, with the reduced copies their fitted views need, take
// at most 400 MiB, so both neighbours of an 8000 x 8000 true-colour picture (183 MiB each) are
// held, and one of a picture at the viewer's limit of 64 Mi pixels at 32 bits (256 MiB).

#include <QFutureWatcher>
#include <QObject>
#include <QSize>
#include <QThreadPool>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/viewer/reduced_levels.h"
#include "app/viewer/viewer_state.h"

// A file opened ahead, with the reduced copy its fitted view will need when it is to be fitted.
struct TPreparedPicture {
  TViewerState state;
  TReducedLevels reduced;
  // The file as it was when it was read: a file changed since is read again.
  std::filesystem::file_time_type modified;
  std::uintmax_t size = 0;

  size_t Bytes() const;
};

class TPicturePrefetch : public QObject {
  Q_OBJECT

 public:
  static constexpr size_t kBudgetBytes = size_t{400} << 20;

  // How the window opens files: the GIF converter, and whether large pictures are fitted to a
  // view of `room` (none: not fitted).
  struct TOpening {
    std::string converterPath;
    decltype(TViewerState::OtherPictureReader) otherPictureReader;
    std::optional<QSize> fitRoom;
  };

  TPicturePrefetch(QObject* parent, size_t budgetBytes = kBudgetBytes);
  // Waits for a decode still running.
  ~TPicturePrefetch() override;

  // The files to hold ready, the likeliest first; every other picture held is dropped.
  void Want(const std::vector<std::string>& paths, const TOpening& opening);
  // The picture of `path` if it is held or being decoded (then after its decode has ended), and
  // the file is as it was read; none otherwise. The picture is no longer held.
  std::shared_ptr<TPreparedPicture> Take(const std::string& path);
  // What is held ahead now.
  size_t HeldBytes() const;
  bool Busy() const { return decoding_.isRunning(); }

 signals:
  // A decode ended; whatever it made is held (or dropped) by now.
  void Settled();

 private:
  void StartNext();
  void Decoded();

  size_t budgetBytes_;
  QThreadPool worker_;
  QFutureWatcher<std::shared_ptr<TPreparedPicture>> decoding_;
  std::string decodingPath_;
  std::vector<std::string> wanted_;
  TOpening opening_;
  // Null for a file whose decode failed: it is opened, and its error shown, when reached.
  std::map<std::string, std::shared_ptr<TPreparedPicture>> held_;
};
