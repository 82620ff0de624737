// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Giving a seat to the computer, or back to its person, in a running game.
//
// The server does it when a player stays away or leaves; every client does
// the same on its own copy of the game when the server says so, so both run
// exactly these calls.
#pragma once

namespace brisko {
class Game;
}

namespace brisko::net {

// `rolling`: the die is still turning; the rules will then hand the turn to
// the computer by themselves once it settles. Otherwise, a computer that now
// owes the next step (the move after a roll, or the roll itself) takes it at
// once, as it would have at the end of the roll.
void HandOver(Game& game, bool rolling, int player, bool toComputer);

// The colour that owes the next step: the move when a roll has settled, else
// the next roll. Meaningful only while no roll is turning.
int OwingPlayer(const Game& game);

}  // namespace brisko::net
