// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "board_squares.h"

namespace brisko::ui {

void BoardSquares::Add(Square square, ImageControl* control) {
  // The id indexes all three arrays. A second Add for the same square replaces its control and
  // resets its drag state and cursor.
  const int id = SquareId(square);
  controls_[id] = control;
  draggable_[id] = IsYardSquare(square);
  cursors_[id] = IsYardSquare(square) ? brisko::DragCursor::HandPoint : brisko::DragCursor::Drag;
}

Square BoardSquares::SquareOf(const QWidget* widget) const {
  if (widget == nullptr) return Square::None;
  // The search starts at id 1 and returns the lowest id whose control is this widget.
  for (int id = 1; id < kSquareCount; ++id) {
    if (controls_[id] == widget) return static_cast<Square>(id);
  }
  return Square::None;
}

// A control that was never given a picture stands for none.
static_assert(static_cast<int>(Picture::None) == 0);

Picture BoardSquares::PictureOf(Square square) const {
  const ImageControl* control = Control(square);
  // The number the control keeps is cast back to a Picture; a square with no control reads
  // Picture::None.
  return control == nullptr ? Picture::None : static_cast<Picture>(control->What());
}

void BoardSquares::Show(Square square, Picture picture, const QPixmap& pixmap) {
  // A square without a control ignores the call, so PictureOf keeps reading None for it.
  if (ImageControl* control = Control(square)) control->SetPicture(pixmap, static_cast<int>(picture));
}

}  // namespace brisko::ui
