// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Diagnostic lines about the running program, for tools that watch it from
// outside (long unattended runs, start-up and timing measurements). Both
// categories are silent unless enabled, for example with
//   QT_LOGGING_RULES="brisko.*.info=true"
// and then write one line per event to standard error:
//   brisko.game    new games and their seats, the position at every roll's
//                  start, the game coming to rest until a person acts, wins
//   brisko.timing  the start of the start-up timer and the new-game dialog it
//                  opens, the window's first paint, the start and result of
//                  every roll, and every sound effect the game asks for
//                  ("sound name=SHit started"; "still-playing" when the
//                  effect had not ended and so was not started again;
//                  "refused" when the mixer did not take it),
//                  each with t=<steady-clock nanoseconds>
// The steady clock is CLOCK_MONOTONIC on Linux, so a watcher can set these
// times against its own clock, e.g. the moment it started the program.
#pragma once

#include <QLoggingCategory>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

Q_DECLARE_LOGGING_CATEGORY(lcGame)
Q_DECLARE_LOGGING_CATEGORY(lcTiming)

namespace brisko {
class Game;
class Window;
}  // namespace brisko

namespace brisko::ui {

std::int64_t MonotonicNs();

// "new-game Red=Human Blue=CPU Green=Strong Yellow=-": each colour's seat
// (Human, CPU, or Strong for the strong computer player), or "-"
// for a colour that does not play.
QString NewGameLine(const Game& game);

// "position turn=Red squares=<72 letters>": the colour about to roll and what
// the occupancy tables hold on each board square in id order (Image1..Image40,
// RedPlace1..YellowPlace4, Red1..Yellow4), one of R B G Y or '.' for empty.
// Taken at a roll's start, it is the board a watcher should see until the
// roll's colour moves.
QString PositionLine(const Game& game);

// "wait for=roll colour=Blue seat=Human auto=off": the die has stopped and
// the game rests until someone acts: a roll by the colour that gets the die
// next (for=roll), or a move by the colour on turn (for=move). colour=- when
// no colour can get the die. A watcher knows from it whether a person must
// act or the program owes the next step: a computer seat, or a roll under
// automatic rolling.
QString WaitLine(const Game& game, bool autoRoll);

// When `message` is the congratulation for the colour that has won on the
// board: "win colour=Red home=4 track=0 yard=0 shown=4". home, track and
// yard count the winner's pieces in the occupancy tables; shown counts its
// home column's squares that `window` shows with its piece.
std::optional<QString> WinLine(const Game& game, const Window& window, const std::string& message);

}  // namespace brisko::ui
