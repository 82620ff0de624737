// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The frame that shows which square the keyboard is on. It lies above the
// squares but is invisible to the mouse and to childAt, so a mouse drag finds
// the same control under the pointer whether the frame is shown or not.
//
// While a piece is lifted by keyboard the frame carries the piece and tells
// what the mouse cursor would: a solid green frame where the drop is taken
// (the move cursor), a blue one where the piece may rest without moving (the
// copy cursor), a red crossed one where the drop is refused.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace brisko::ui {

class FocusMark : public QWidget {
  Q_OBJECT

 public:
  enum class Look { Resting, Move, Stay, Refused };

  explicit FocusMark(QWidget* client);

  // Puts the frame round `square` with the given look; `piece` is the lifted
  // piece's picture, or null when nothing is lifted.
  void Mark(const QWidget* square, Look look, const QPixmap& piece);
  Look Shown() const { return look_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Look look_ = Look::Resting;
  QPixmap piece_;
};

}  // namespace brisko::ui
