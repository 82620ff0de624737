// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A game's position as the network sends it, without its JSON form: who
// stands where, whose turn it is and what the die says, taken from a game and
// put back into one. Plain C++ over the rules: the browser's engine, built
// without Qt, follows games with these same functions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "square.h"

// The JSON form is Qt's (wire_position.h); code built without Qt never calls it.
class QJsonObject;

namespace brisko {
class Game;
class Window;
}  // namespace brisko

namespace brisko::net {

// Squares 1..72 in id order: the 40 track squares, the 16 home squares, the
// 16 yard squares.
inline constexpr int kBoardSquares = 72;

struct WirePosition {
  std::array<std::uint8_t, kBoardSquares> board{};  // 0 empty, 1..4 the colour standing there
  int current = 0;
  int dieValue = 0;
  bool awaitingRoll = true;
  bool extraTurn = false;
  int rollFrames = 0;
  std::array<bool, kPlayers> active{};
  std::array<bool, kPlayers> human{};
  // Computer seats played by the strong player; on the wire only when one is.
  std::array<bool, kPlayers> strong{};

  bool operator==(const WirePosition&) const = default;

  QJsonObject ToJson() const;
  // Nothing unless every field is present, of its type and in its range, and
  // the board is one that play can reach (IsPlausible).
  static std::optional<WirePosition> FromJson(const QJsonObject& json);
};

// Every field in its range, and a board that play can reach: at most four
// pieces of a colour, none of a colour that does not play, and yard and home
// squares holding only their own colour.
bool IsPlausible(const WirePosition& position);

WirePosition Capture(const Game& game);

// Puts a position into a game and onto its window (squares, seats, names and
// roll controls; the names from game.PlayerNames): a client that rejoins
// takes the server's board this way, then follows its events.
void Restore(Game& game, Window& window, const WirePosition& position);

}  // namespace brisko::net
