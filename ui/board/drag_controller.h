// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Dragging pieces with the mouse, inside the main window.
//
// A press of the left button on a draggable square starts a drag with that
// square as the source. While the pointer moves, the rules' drag-over test
// runs for the control under it: an accepting control shows the source's drag
// cursor, a refusing one the forbidden cursor. Releasing the button hands the
// control under the pointer to the rules' drop, which tests once more and only
// then moves. Nothing on the board changes until then, so a refused or
// cancelled drag leaves every square as it was. The piece follows the pointer.
//
// Qt's QDrag is not used: it goes through the desktop's drag protocol, blocks
// in a loop of its own and does not let the rules pick the cursor.
#pragma once

#include <QObject>
#include <QPoint>

#include "move_route.h"
#include "square.h"
#include "window.h"

class QWidget;

namespace brisko {
class Game;
}

namespace brisko::ui {

class BoardSquares;
class CursorOverrides;
class ImageControl;

// The cursor shape of a drag source's drag cursor; the keyboard shows the
// same answer with its focus mark.
Qt::CursorShape ShapeOf(brisko::DragCursor cursor);

class DragController : public QObject {
  Q_OBJECT

 public:
  // `client` is the parent of the squares; the controller watches every
  // square registered in `squares`.
  DragController(QWidget* client, BoardSquares& squares, brisko::Game& game, CursorOverrides& cursors);
  ~DragController() override;

  bool Dragging() const { return source_ != Square::None; }
  Square Source() const { return source_; }
  // Ends a drag without a drop, as when a message box takes the mouse.
  void Cancel();

  // Network games lift and drop through a route of their own.
  void SetRoute(MoveRoute* route) { route_ = route; }

  // The control under a point of the client area, as the rules know it:
  // a square, BackGround, or Square::None for anything else.
  Square SquareAt(QPoint clientPos) const;

 signals:
  // The rules took a drop (and whatever followed it has run).
  void Dropped();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Begin(Square source, QPoint clientPos);
  void Move(QPoint clientPos);
  void Drop(QPoint clientPos);
  void EndVisuals();

  QWidget* client_;
  BoardSquares& squares_;
  brisko::Game& game_;
  CursorOverrides& cursors_;
  ImageControl* dragImage_;
  Square source_ = Square::None;
  MoveRoute* route_ = nullptr;
  QPoint grabOffset_;
};

}  // namespace brisko::ui
