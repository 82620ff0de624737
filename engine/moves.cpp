// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game.h"

namespace brisko {

// Only Refused returns before any cursor changes; OverItself gives the source square alone a
// MultiDrag cursor and accepts; both other verdicts give both squares a Drag cursor and differ
// only in the answer.
bool Game::Image1DragOver(Square sender, Square source) {
  const PathDropVerdict verdict = PathDrop(sender, source);
  switch (verdict) {
    case PathDropVerdict::Refused:
      return false;
    case PathDropVerdict::OverItself:
      window_.SetDragCursor(source, DragCursor::MultiDrag);
      return true;
    case PathDropVerdict::Destination:
    case PathDropVerdict::NotDestination:
      break;
  }
  window_.SetDragCursor(sender, DragCursor::Drag);
  window_.SetDragCursor(source, DragCursor::Drag);
  return verdict == PathDropVerdict::Destination;
}

bool Game::Red3DragOver(Square sender, Square source) {
  // SquareOwner is a colour code one above the player index, so CurrentPlayer 0 owns code 1.
  if (SquareOwner(source) != CurrentPlayer + 1) return false;
  // A yard square accepts only its own piece held back over it; any other yard square refuses
  // after setting Drag cursors.
  if (sender == source) {
    window_.SetDragCursor(source, DragCursor::MultiDrag);
    return true;
  }
  window_.SetDragCursor(sender, DragCursor::Drag);
  window_.SetDragCursor(source, DragCursor::Drag);
  return false;
}

bool Game::BackGroundDragOver(Square source) {
  // The board picture accepts any piece of the colour on turn, but DragDrop never moves a piece
  // there.
  if (SquareOwner(source) != CurrentPlayer + 1) return false;
  window_.SetDragCursor(source, DragCursor::MultiDrag);
  return true;
}

void Game::Image1DragDrop(Square sender, Square source) {
  if (sender == source) return;
  // This refuses a drop onto a square of the mover's own colour.
  if (SquareOwner(sender) == SquareOwner(source)) return;
  MovePiece(source, sender);
}

bool Game::DragOver(Square sender, Square source) {
  // Any square outside these three kinds, such as Square::None, is refused.
  if (IsPathSquare(sender)) return Image1DragOver(sender, source);
  if (IsYardSquare(sender)) return Red3DragOver(sender, source);
  if (sender == Square::BackGround) return BackGroundDragOver(source);
  return false;
}

bool Game::DragDrop(Square sender, Square source) {
  // The rule of the control under the pointer runs once more, whatever it is;
  // only track and home squares have a drop handler.
  if (!DragOver(sender, source) || !IsPathSquare(sender)) return false;
  Image1DragDrop(sender, source);
  return true;
}

void Game::MovePiece(Square source, Square destination) {
  // Both owners are read before VacateSquare and OccupySquare rewrite the tables.
  const int hit = SquareOwner(destination);
  const int moved = SquareOwner(source);

  VacateSquare(source);

  if (hit > 0) {
    const int k = SendHome(hit);
    // SendHome returns -1 for a full yard, and then no yard picture changes.
    if (k >= 0) {
      const Square yard = YardLists[hit - 1][k];
      window_.ShowSquarePicture(yard, PiecePicture(hit - 1));
      window_.SetDragMode(yard, true);
    }
    if (SoundOn) window_.PlaySound(Sound::Hit);
  }

  OccupySquare(destination, moved);

  // The source picture is copied before the next line clears it, so these two lines cannot swap.
  window_.ShowSquarePicture(destination, window_.SquarePicture(source));
  window_.ShowSquarePicture(source, Picture::Empty);
  window_.SetDragMode(source, false);
  window_.SetDragMode(destination, true);

  const int winner = EndMove();
  if (winner > 0) {
    // The winner is a colour code, so one is taken off to index PlayerNames.
    const std::string name = PlayerNames[winner - 1];
    if (SoundOn) window_.PlaySound(Sound::Win);
    window_.ShowMessage(WinText(name));
    window_.ShowNewGameDialog();
    return;
  }

  if (!ExtraTurn) ShowTurn(NextPlayer());
  // The next roll starts by itself for a computer seat keeping the die after a six, when auto roll
  // is checked, or when the next seat is a computer.
  if ((!IsHuman[CurrentPlayer] && ExtraTurn) || window_.IsAutoRollChecked() ||
      !IsHuman[NextPlayer()]) {
    SpeedButton1Click();
  }
}

std::string Game::WinText(const std::string& name) { return "Congratulation!!  " + name + " Won The Game!"; }

}  // namespace brisko
