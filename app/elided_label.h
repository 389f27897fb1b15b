#pragma once
// A one-line label that shows as much of its text as its width allows, with "…" in the middle
// where it must shorten it, so that both the start (the file's name) and the end (the zoom,
// the pass being played) stay in sight. It asks for no width of its own: the status bar gives
// it what the other fields leave.

#include <QLabel>

class TElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TElidedLabel(QWidget* parent);

  void SetFullText(const QString& text);
  const QString& FullText() const { return fullText_; }
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Elide();

  QString fullText_;
};
