// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard_play.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>
#include <cstdlib>
#include <vector>

#include "board_squares.h"
#include "drag_controller.h"
#include "focus_mark.h"
#include "game.h"

namespace brisko::ui {
namespace {

FocusMark::Look LookOf(Qt::CursorShape feedback) {
  switch (feedback) {
    case Qt::DragMoveCursor: return FocusMark::Look::Move;
    case Qt::DragCopyCursor: return FocusMark::Look::Stay;
    case Qt::ForbiddenCursor: return FocusMark::Look::Refused;
    default: return FocusMark::Look::Resting;
  }
}

}  // namespace

KeyboardPlay::KeyboardPlay(QWidget* client, BoardSquares& squares, brisko::Game& game, const DragController& mouse,
                           const std::array<const QWidget*, kPlayers>& turnMarkers)
    : QObject(client),
      squares_(squares),
      game_(game),
      mouse_(mouse),
      turnMarkers_(turnMarkers),
      mark_(new FocusMark(client)) {
  // Installed after the drag controller's filters, so this one sees a
  // square's events first and can put a lifted piece back before a mouse
  // drag begins.
  for (int id = 1; id <= 72; ++id) squares_.Control(static_cast<Square>(id))->installEventFilter(this);
}

void KeyboardPlay::JoinFocusChain(QWidget* before) {
  // The board itself never takes the focus, so nothing changes for the mouse
  // or for the window's first focus; Tab on `before` leads onto it instead.
  before_ = before;
  before_->installEventFilter(this);
}

bool KeyboardPlay::MarkShown() const { return mark_->isVisible(); }

bool KeyboardPlay::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == before_) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier;
    const bool backtab = key->key() == Qt::Key_Backtab;
    if (!tab && !backtab) return false;
    // The board and the box are the window's two stops, so both ways lead
    // onto the board.
    EnterBoard();
    return true;
  }
  const Square square = squares_.SquareOf(widget);
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // A mouse drag under way keeps its own keys (Escape ends it).
      if (mouse_.Dragging()) return false;
      keyboardUsed_ = true;
      return KeyPress(key->key(), key->modifiers());
    }
    case QEvent::FocusIn:
      current_ = square;
      if (Lifting()) TestDrop();
      ShowMark();
      emit Changed();
      return false;
    case QEvent::FocusOut:
      if (!movingFocus_) {
        Cancel();
        mark_->hide();
      }
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // The mouse takes over: a piece held by the keyboard goes back first.
      Cancel();
      return false;
    default: return false;
  }
}

bool KeyboardPlay::KeyPress(int key, Qt::KeyboardModifiers modifiers) {
  if (key == Qt::Key_Backtab) {
    LeaveBoard();
    return true;
  }
  if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  switch (key) {
    case Qt::Key_Left: Step(-1, 0); return true;
    case Qt::Key_Right: Step(1, 0); return true;
    case Qt::Key_Up: Step(0, -1); return true;
    case Qt::Key_Down: Step(0, 1); return true;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: JumpToPiece(key); return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (Lifting()) {
        Drop();
      } else {
        Lift();
      }
      return true;
    case Qt::Key_Escape:
      if (!Lifting()) return false;
      Cancel();
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: LeaveBoard(); return true;
    default: return false;
  }
}

void KeyboardPlay::EnterBoard() {
  keyboardUsed_ = true;
  if (current_ == Square::None) {
    current_ = TrackSquare(1);
    JumpToPiece(Qt::Key_Home);
  }
  FocusSquare(current_);
}

void KeyboardPlay::FocusSquare(Square square) {
  current_ = square;
  QWidget* control = squares_.Control(square);
  if (control->hasFocus()) {
    ShowMark();
    emit Changed();
    return;
  }
  movingFocus_ = true;
  control->setFocus(Qt::OtherFocusReason);
  movingFocus_ = false;
}

void KeyboardPlay::Step(int dx, int dy) {
  // The nearest square whose centre lies that way, where straying sideways
  // counts three times the distance ahead: along a row or column the next
  // square wins, and across the cross's gaps the one most nearly in line.
  const QPoint from = squares_.Control(current_)->geometry().center();
  Square best = Square::None;
  int bestCost = 0;
  for (int id = 1; id <= 72; ++id) {
    const auto square = static_cast<Square>(id);
    const QPoint delta = squares_.Control(square)->geometry().center() - from;
    const int ahead = delta.x() * dx + delta.y() * dy;
    const int aside = std::abs(delta.x() * dy - delta.y() * dx);
    if (ahead <= 10) continue;
    const int cost = ahead + 3 * aside;
    if (best == Square::None || cost < bestCost) {
      best = square;
      bestCost = cost;
    }
  }
  if (best != Square::None) FocusSquare(best);
}

int KeyboardPlay::ColourOnTurn() const {
  if (!game_.AwaitingRoll) return game_.CurrentPlayer;
  int shown = -1;
  for (int p = 0; p < kPlayers; ++p) {
    if (turnMarkers_[p]->isHidden()) continue;
    if (shown >= 0) {
      // Several markers show at the start of a game, until the turn first
      // passes: the colour whose roll comes next.
      return game_.ExtraTurn ? game_.CurrentPlayer : game_.NextPlayer();
    }
    shown = p;
  }
  return shown >= 0 ? shown : game_.CurrentPlayer;
}

void KeyboardPlay::JumpToPiece(int key) {
  // The squares that show a piece of the colour on turn, from the yard along
  // its way round to its home column.
  const int player = ColourOnTurn();
  const Picture piece = PiecePicture(player);
  std::vector<Square> pieces;
  for (Square square : game_.YardLists[player]) {
    if (squares_.PictureOf(square) == piece) pieces.push_back(square);
  }
  for (Square square : game_.PathLists[player]) {
    if (squares_.PictureOf(square) == piece) pieces.push_back(square);
  }
  if (pieces.empty()) return;
  Square target = key == Qt::Key_End ? pieces.back() : pieces.front();
  if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
    const int count = static_cast<int>(pieces.size());
    int at = -1;
    for (int i = 0; i < count; ++i) {
      if (pieces[i] == current_) at = i;
    }
    if (key == Qt::Key_PageDown) {
      target = pieces[(at + 1) % count];
    } else {
      target = pieces[at < 0 ? count - 1 : (at + count - 1) % count];
    }
  }
  FocusSquare(target);
}

void KeyboardPlay::LeaveBoard() {
  if (before_ != nullptr && before_->isEnabled() && before_->isVisible()) before_->setFocus(Qt::TabFocusReason);
}

void KeyboardPlay::Lift() {
  if (!squares_.IsDraggable(current_)) return;
  if (route_ != nullptr && route_->Engaged() && !route_->MayLift(current_)) return;
  lifted_ = current_;
  TestDrop();
  ShowMark();
  emit Changed();
}

void KeyboardPlay::TestDrop() {
  // As the mouse does: the rules may change the source's drag cursor while
  // deciding, so it is read afterwards.
  const bool accepted = game_.DragOver(current_, lifted_);
  feedback_ = accepted ? ShapeOf(squares_.DragCursorOf(lifted_)) : Qt::ForbiddenCursor;
  // The drop handler's own test: over the one destination the drag-over rule
  // does not look at what stands there, but the drop then leaves a piece of
  // the mover's colour where it is and does nothing.
  dropIgnored_ = accepted && current_ != lifted_ && IsPathSquare(current_) &&
                 game_.SquareOwner(current_) == game_.SquareOwner(lifted_);
}

void KeyboardPlay::Drop() {
  const Square sender = current_;
  const Square source = lifted_;
  // The drop may show a message or the new-game dialog; the lift is over by
  // then.
  lifted_ = Square::None;
  feedback_ = Qt::ArrowCursor;
  dropIgnored_ = false;
  ShowMark();
  emit Changed();
  if (route_ != nullptr && route_->Engaged()) {
    if (game_.DragOver(sender, source) && IsPathSquare(sender)) route_->Drop(sender, source);
    return;
  }
  if (game_.DragDrop(sender, source)) emit Dropped();
}

void KeyboardPlay::Cancel() {
  if (!Lifting()) return;
  lifted_ = Square::None;
  feedback_ = Qt::ArrowCursor;
  dropIgnored_ = false;
  ShowMark();
  emit Changed();
}

void KeyboardPlay::ShowMark() {
  QWidget* control = current_ == Square::None ? nullptr : squares_.Control(current_);
  if (control == nullptr || !control->hasFocus() || !keyboardUsed_) {
    mark_->hide();
    return;
  }
  const QPixmap piece = Lifting() ? squares_.Control(lifted_)->Shown() : QPixmap();
  mark_->Mark(control, LookOf(feedback_), piece);
  mark_->show();
}

}  // namespace brisko::ui
