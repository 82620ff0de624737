// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text_label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace brisko::ui {

// With no margin or indent, the text starts at the label's own top-left corner, where the stored
// geometry places it.
TextLabel::TextLabel(QWidget* parent, bool showMnemonic) : QLabel(parent), showMnemonic_(showMnemonic) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setMargin(0);
  setIndent(0);
}

void TextLabel::SetCaption(const QString& caption) {
  setText(caption);
  // adjustSize applies sizeHint, so the width follows the new text, capped by any room.
  adjustSize();
}

void TextLabel::SetRoom(int width) {
  room_ = width;
  adjustSize();
}

void TextLabel::SetEmphasis(bool boldUnderlined) {
  QFont f = font();
  f.setBold(boldUnderlined);
  f.setUnderline(boldUnderlined);
  setFont(f);
  adjustSize();
}

int TextLabel::TextFlags() const {
  return Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine |
         (showMnemonic_ ? Qt::TextShowMnemonic : 0);
}

// Measured with the painting flags, so size and drawing agree. An empty caption still gets one
// line's height. A positive room caps the width, which paintEvent then fills with an elided text.
QSize TextLabel::sizeHint() const {
  const QFontMetrics metrics(font());
  QSize size = metrics.size(TextFlags(), text());
  size.setHeight(std::max(size.height(), metrics.height()));
  if (room_ > 0) size.setWidth(std::min(size.width(), room_));
  return size;
}

void TextLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = contentsRect();
  QString shown = text();
  // Elides only when the full text is wider than the contents area. A fitting text is drawn as it
  // is.
  if (QFontMetrics(font()).size(TextFlags(), shown).width() > area.width()) {
    shown = QFontMetrics(font()).elidedText(shown, Qt::ElideRight, area.width(), TextFlags());
  }
  style()->drawItemText(&painter, area, TextFlags(), palette(), isEnabled(), shown, foregroundRole());
}

void TextLabel::mousePressEvent(QMouseEvent* event) {
  // A press by any other button clears pressed_, so a later left release alone never counts as a
  // click.
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void TextLabel::mouseReleaseEvent(QMouseEvent* event) {
  // A click needs a left press and a left release inside the label. Dragging out before releasing
  // cancels it.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) emit clicked();
}

}  // namespace brisko::ui
