// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Playing with the keyboard alone, beside the mouse's drag controller.
//
// The board joins the window's tab chain; inside it the keyboard focus rests
// on one square at a time, shown by the focus mark:
//   arrow keys         the nearest square that way on the screen
//   Home / End         the first / last piece of the colour on turn (yard
//                      first, then along its way round)
//   Page Down / Up     the next / previous piece of the colour on turn
//   Space or Return    lift the piece on the square, or drop the lifted one
//   Escape             put the lifted piece back
//   Tab / Shift+Tab    leave the board for the box before it, and back
// Before a roll the colour on turn is the one the side bar's turn marker
// shows, although the rules' CurrentPlayer still names the colour that moved
// last; from the roll on it is the colour that rolled.
// Lifting is a mouse press on the square: it needs a square a drag may start
// from. While a piece is lifted the rules' drag-over test runs for every
// square the mark reaches and the mark shows what the cursor would. The drop
// goes through the rules' drop, exactly as a release of the mouse button
// over that square, so the keyboard makes the moves the mouse can make and no
// other.
#pragma once

#include <QObject>
#include <Qt>
#include <array>

#include "move_route.h"
#include "square.h"

class QWidget;

namespace brisko {
class Game;
}

namespace brisko::ui {

class BoardSquares;
class DragController;
class FocusMark;

class KeyboardPlay : public QObject {
  Q_OBJECT

 public:
  // `turnMarkers`: the side bar's marker of each colour.
  KeyboardPlay(QWidget* client, BoardSquares& squares, brisko::Game& game, const DragController& mouse,
               const std::array<const QWidget*, kPlayers>& turnMarkers);

  // The board comes after `before` in the tab order: Tab (or Shift+Tab) on
  // `before` goes to the board's square, and from the board back. `before`
  // keeps the window's first focus.
  void JoinFocusChain(QWidget* before);

  Square Current() const { return current_; }
  Square Lifted() const { return lifted_; }
  bool Lifting() const { return lifted_ != Square::None; }
  // The cursor a mouse drag of the lifted piece would show over the current
  // square; the arrow when nothing is lifted.
  Qt::CursorShape Feedback() const { return feedback_; }
  // Whether a drop on the current square, although the drag-over rule takes
  // it (and the feedback shows the move), would be ignored: a piece of the
  // lifted piece's colour stands there.
  bool DropIgnored() const { return dropIgnored_; }
  // The colour whose pieces Home, End and the page keys visit.
  int ColourOnTurn() const;
  // Whether the focus mark is on the screen: only while a square has the
  // keyboard focus after the keyboard was used on the board.
  bool MarkShown() const;

  // Puts a lifted piece back, as when a message box takes the keyboard.
  void Cancel();
  // Network games lift and drop through a route of their own.
  void SetRoute(MoveRoute* route) { route_ = route; }

 signals:
  // The mark moved, a piece was lifted, dropped or put back.
  void Changed();
  // The rules took a drop (and whatever followed it has run), as
  // DragController::Dropped for the mouse.
  void Dropped();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool KeyPress(int key, Qt::KeyboardModifiers modifiers);
  void FocusSquare(Square square);
  void Step(int dx, int dy);
  void JumpToPiece(int key);
  void EnterBoard();
  void LeaveBoard();
  void Lift();
  void Drop();
  void TestDrop();
  void ShowMark();

  QWidget* before_ = nullptr;
  BoardSquares& squares_;
  brisko::Game& game_;
  const DragController& mouse_;
  std::array<const QWidget*, kPlayers> turnMarkers_;
  FocusMark* mark_;
  Square current_ = Square::None;
  Square lifted_ = Square::None;
  Qt::CursorShape feedback_ = Qt::ArrowCursor;
  bool dropIgnored_ = false;
  bool keyboardUsed_ = false;
  bool movingFocus_ = false;
  MoveRoute* route_ = nullptr;
};

}  // namespace brisko::ui
