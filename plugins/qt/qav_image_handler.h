#pragma once
// Reads one QAV file from a QIODevice into a QImage with the viewer's pixels: palette images
// as Format_Indexed8 or Format_Mono with their colour table, fractal images as Format_RGB32.
// As a guest it keeps to the host's allocation limit (QImageReader::allocationLimit, refused
// before anything is decoded, in the viewer's words), and decodes a fractal picture on a
// smaller grid when the host asks for a small one (QImageReader::setScaledSize).

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>
#include <QString>

#include <string>

class QavImageHandler final : public QImageIOHandler {
 public:
  bool canRead() const override;
  bool read(QImage* image) override;
  bool supportsOption(ImageOption option) const override;
  QVariant option(ImageOption option) const override;
  void setOption(ImageOption option, const QVariant& value) override;

  // Whether the device's next bytes start a QAV file of a version we read, without consuming
  // them: how a reader deciding from content finds us.
  static bool CanRead(QIODevice* device);

  // Set when the reader chose us by the format name "qav" (from the file's suffix or the
  // caller): then any file starting with "QAV" is ours to read or to refuse in the viewer's
  // words, a newer version too. Other content stays free for Qt to try other formats on.
  void SetNamedQav(bool named) { namedQav_ = named; }

  // QImageReader keeps its own fixed words for a failed read, so the reason the viewer would
  // give is offered as the text under this key (QImageReader::text) and logged as a warning.
  static constexpr const char* kRefusalKey = "Refusal";

 private:
  // Takes the rest of the device in once; false, with refusal_ set, when it cannot.
  bool TakeBytes() const;
  void Refuse(const QString& sentence) const;
  // True, with the refusal given, when the library refused the picture.
  bool Refused(const std::string& refusal) const;
  bool ReadPalettePicture(QImage* image) const;
  bool ReadTrueColourPicture(QImage* image) const;
  // The image of the picture's format and size, within the host's allocation limit.
  bool Allocate(QSize size, QImage::Format format, QImage* image) const;

  bool namedQav_ = false;
  QSize scaledSize_;
  // Filled on first use, also by the const option queries.
  mutable QByteArray bytes_;
  mutable bool bytesTaken_ = false;
  mutable QString refusal_;
};
