// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "focus_mark.h"

#include <QPainter>

namespace brisko::ui {

FocusMark::FocusMark(QWidget* client) : QWidget(client) {
  // It ignores the mouse and never takes focus, so clicks and keys reach the squares beneath; it
  // stays hidden until something shows it.
  setObjectName("FocusMark");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(QStringLiteral("Keyboard focus"));
  hide();
}

void FocusMark::Mark(const QWidget* square, Look look, const QPixmap& piece) {
  look_ = look;
  piece_ = piece;
  // Takes the square's own rectangle and is raised above it. The piece is drawn faded from its
  // top-left corner.
  setGeometry(square->geometry());
  raise();
  update();
}

void FocusMark::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!piece_.isNull()) {
    painter.setOpacity(0.6);
    painter.drawPixmap(0, 0, piece_);
    painter.setOpacity(1.0);
  }
  // Both frames follow the same rectangle: the 5-pixel black pen shows as a dark edge on either
  // side of the 3-pixel coloured one.
  const QRect inner = rect().adjusted(2, 2, -3, -3);
  // A dark frame under a light one, so the mark shows on every colour of the
  // board.
  QColor light = Qt::white;
  switch (look_) {
    case Look::Resting: break;
    case Look::Move: light = QColor(0, 200, 0); break;
    case Look::Stay: light = QColor(0, 120, 255); break;
    case Look::Refused: light = QColor(230, 0, 0); break;
  }
  painter.setPen(QPen(Qt::black, 5));
  painter.drawRect(inner);
  // Only the resting look is dashed; the refused look also crosses the frame from corner to
  // corner.
  painter.setPen(QPen(light, 3, look_ == Look::Resting ? Qt::DashLine : Qt::SolidLine));
  painter.drawRect(inner);
  if (look_ == Look::Refused) {
    painter.setPen(QPen(light, 3));
    painter.drawLine(inner.topLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomLeft());
  }
}

}  // namespace brisko::ui
