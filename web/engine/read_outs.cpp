// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the followed game and its window show, for the page to draw and to
// decide what its player may do. Every rule asked here is the engine's.

#include <array>
#include <string>

#include "bridge.h"
#include "protocol/drop_verdict.h"
#include "followed_game.h"
#include "protocol/hand_over.h"
#include "json_text.h"

using brisko::Square;
using brisko::web::Followed;

namespace {

bool IsBoardSquare(int square) { return square >= 1 && square <= brisko::net::kBoardSquares; }

}  // namespace

const char* bq_position(void) {
  static std::string text;
  text = brisko::web::PositionJson(brisko::net::Capture(Followed().game));
  return text.c_str();
}

const char* bq_window(void) {
  static std::string text;
  text = brisko::web::WindowJson(Followed().window);
  return text.c_str();
}

int bq_rolling_now(void) { return Followed().follower.rolling() ? 1 : 0; }

int bq_owing(void) { return brisko::net::OwingPlayer(Followed().game); }

int bq_winner(void) { return Followed().game.CheckWinner(); }

int bq_holds(int square, int colour) {
  if (!IsBoardSquare(square) || colour < 0 || colour >= brisko::kPlayers) return 0;
  return Followed().game.HoldsPieceOf(static_cast<Square>(square), colour) ? 1 : 0;
}

int bq_drag_over(int sender, int source) {
  if (sender < 0 || sender > brisko::SquareId(Square::BackGround) || !IsBoardSquare(source)) return -1;
  auto& followed = Followed();
  if (!followed.game.DragOver(static_cast<Square>(sender), static_cast<Square>(source))) return -1;
  return static_cast<int>(followed.window.DragCursorOf(static_cast<Square>(source)));
}

const char* bq_lift(int source) {
  static std::string text;
  text.assign(brisko::net::kBoardSquares, '0');
  auto& followed = Followed();
  const int player = followed.game.CurrentPlayer;
  if (!IsBoardSquare(source) || !followed.game.HoldsPieceOf(static_cast<Square>(source), player)) {
    return text.c_str();
  }
  // The drag-over rule sets cursors as it goes; a question leaves none set.
  std::array<brisko::DragCursor, brisko::kSquareCount> cursors{};
  for (int id = 1; id < brisko::kSquareCount; ++id) cursors[id] = followed.window.DragCursorOf(static_cast<Square>(id));
  for (int id = 1; id <= brisko::net::kBoardSquares; ++id) {
    const auto verdict =
        brisko::net::JudgeDrop(followed.game, player, static_cast<Square>(source), static_cast<Square>(id));
    text[id - 1] = static_cast<char>('0' + static_cast<int>(verdict));
  }
  for (int id = 1; id < brisko::kSquareCount; ++id) followed.window.SetDragCursor(static_cast<Square>(id), cursors[id]);
  return text.c_str();
}
