// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How the server judges a person's drop, once the turn and the roll are
// checked: a copy of the game that asks this before it sends a drop knows
// the answer the room will give.
#pragma once

#include <cstdint>

#include "square.h"

namespace brisko {
class Game;
}

namespace brisko::net {

enum class DropVerdict : std::uint8_t {
  IllegalMove,  // no piece of the player's to lift there, or the rules refuse the drop
  NoChange,     // the rules accept, and the drop handler would change nothing
  Moves,        // the drop moves the piece
};

// `player` owes the move. A drag starts only on a square that holds one of
// the player's pieces (on the screen, only such squares can be picked up);
// the drag-over rule of the square under the pointer then decides, so that
// a refused drop never reaches the drop handler. The rule changes nothing
// but drag cursors.
DropVerdict JudgeDrop(Game& game, int player, Square from, Square to);

}  // namespace brisko::net
