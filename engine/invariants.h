// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A consistency check of the board between two operations of the game:
// tables in step with each other, every piece accounted for, and the window
// showing what the tables say. Tests and the simulator run it after every
// step; it costs a few hundred comparisons.
#pragma once

#include <array>
#include <string>

#include "square.h"

namespace brisko {

class Game;
class HeadlessWindow;
struct Position;

// The tables alone: every track square alike in all rows, no foreign piece in
// a home column or yard, four pieces for each playing colour and none for the
// others. Returns an empty text when everything holds, else the first
// violation.
std::string FindTableViolation(const Position& position, const std::array<bool, kPlayers>& playing);

// `playing` names the colours that took part when the game started (their
// pieces must all be somewhere); the others must have no piece at all.
// Returns an empty text when everything holds, else the first violation.
std::string FindInvariantViolation(const Game& game, const HeadlessWindow& window,
                                   const std::array<bool, kPlayers>& playing);

}  // namespace brisko
