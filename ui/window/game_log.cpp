// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game_log.h"

#include <chrono>

#include "game.h"
#include "window.h"

// QtWarningMsg as the default threshold keeps info lines off until a logging rule enables them.
Q_LOGGING_CATEGORY(lcGame, "brisko.game", QtWarningMsg)
Q_LOGGING_CATEGORY(lcTiming, "brisko.timing", QtWarningMsg)

namespace brisko::ui {

std::int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

namespace {

// One word, so that the lines split on blanks.
const char* SeatName(const Game& game, int player) {
  // Human is tested first, so a human seat reads Human whatever IsStrong holds.
  if (game.IsHuman[player]) return "Human";
  return game.IsStrong[player] ? "Strong" : "CPU";
}

}  // namespace

QString NewGameLine(const Game& game) {
  QString line = QStringLiteral("new-game");
  for (int p = 0; p < kPlayers; ++p) {
    const char* seat = !game.IsActive[p] ? "-" : SeatName(game, p);
    line += QStringLiteral(" %1=%2").arg(QLatin1String(kColourNames[p]), QLatin1String(seat));
  }
  return line;
}

QString PositionLine(const Game& game) {
  // Indexed by colour number, 0 for empty and 1..4 for the players, so player p is letter p + 1.
  // Any other value is written as '?'.
  static constexpr char kLetters[] = {'.', 'R', 'B', 'G', 'Y'};
  QString squares;
  squares.reserve(72);
  for (int id = 1; id <= 72; ++id) {
    const auto square = static_cast<Square>(id);
    int colour = 0;
    if (IsYardSquare(square)) {
      // Yard squares read YardSlots, counting from the first yard square's id so that it maps to
      // slot 0. Every other square asks SquareOwner.
      colour = game.YardSlots[id - SquareId(YardSquare(0, 0))];
    } else {
      colour = game.SquareOwner(square);
    }
    squares += QLatin1Char(colour >= 0 && colour <= kPlayers ? kLetters[colour] : '?');
  }
  return QStringLiteral("position turn=%1 squares=%2").arg(QLatin1String(kColourNames[game.CurrentPlayer]), squares);
}

QString WaitLine(const Game& game, bool autoRoll) {
  const bool forRoll = game.AwaitingRoll;
  // The same choice as the roll request's: an extra roll stays with the
  // colour on turn, otherwise the die passes on.
  int player = game.CurrentPlayer;
  // Waiting for a roll without an extra turn, the die goes to the next player. With no active
  // colour, player is -1 and both colour and seat print "-".
  if (forRoll && !game.ExtraTurn) player = game.AnyActive() ? game.NextPlayer() : -1;
  const bool known = player >= 0 && player < kPlayers;
  return QStringLiteral("wait for=%1 colour=%2 seat=%3 auto=%4")
      .arg(QLatin1String(forRoll ? "roll" : "move"))
      .arg(QLatin1String(known ? kColourNames[player] : "-"))
      .arg(QLatin1String(!known ? "-" : SeatName(game, player)))
      .arg(QLatin1String(autoRoll ? "on" : "off"));
}

std::optional<QString> WinLine(const Game& game, const Window& window, const std::string& message) {
  const int winner = game.CheckWinner();
  // CheckWinner is 1-based with 0 for none. Any message other than this winner's exact win text
  // yields no line.
  if (winner == 0 || message != Game::WinText(game.PlayerNames[winner - 1])) return std::nullopt;
  const int player = winner - 1;
  const PathRow& cells = game.PathCells[player];
  int home = 0;
  int track = 0;
  for (int i = 0; i < kPathLength; ++i) {
    // The conditional yields an lvalue, so the matching counter is incremented: indices below
    // kTrackLength are track, the rest home.
    if (cells[i] == winner) ++(i < kTrackLength ? track : home);
  }
  int yard = 0;
  for (int k = 0; k < kYardSize; ++k) {
    // Each player's yard slots are a block of kYardSize starting at player * kYardSize.
    if (game.YardSlots[player * kYardSize + k] == winner) ++yard;
  }
  int shown = 0;
  for (int place = 0; place < 4; ++place) {
    // Reads what the window shows rather than the tables, so the line can show whether screen and
    // tables disagree.
    if (window.SquarePicture(HomeSquare(player, place)) == PiecePicture(player)) ++shown;
  }
  return QStringLiteral("win colour=%1 home=%2 track=%3 yard=%4 shown=%5")
      .arg(QLatin1String(kColourNames[player]))
      .arg(home)
      .arg(track)
      .arg(yard)
      .arg(shown);
}

}  // namespace brisko::ui
