/*
 * Re-elides the kept full text at every text change and resize. The ignored horizontal policy and
 * zero minimum width let the layout shrink it freely, while the tooltip keeps the whole text.
 */
#include "app/elided_label.h"

#include <QFontMetrics>

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TElidedLabel::SetFullText(const QString& text) {
  fullText_ = text;
  setToolTip(text);
  Elide();
}

QSize TElidedLabel::minimumSizeHint() const {
  return QSize(0, QLabel::minimumSizeHint().height());
}

void TElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void TElidedLabel::Elide() {
  const int room = contentsRect().width();
  setText(fontMetrics().elidedText(fullText_, Qt::ElideMiddle, std::max(room, 0)));
}
