// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "invariants.h"

#include "game.h"
#include "headless_window.h"

namespace brisko {

namespace {

// Suffix naming the square, appended to each fault text.
std::string At(Square square) { return " at " + SquareName(square); }

}  // namespace

std::string FindTableViolation(const Position& game, const std::array<bool, kPlayers>& playing) {
  // Every track square holds the same value in all four rows.
  for (int n = 1; n <= kTrackLength; ++n) {
    const Square square = TrackSquare(n);
    // Red's row is the reference; a code outside 0 to kPlayers would also break the piece count
    // below.
    const int value = game.PathCells[0][game.PathIndex(0, square)];
    for (int c = 1; c < kPlayers; ++c) {
      if (game.PathCells[c][game.PathIndex(c, square)] != value) return "rows differ" + At(square);
    }
    if (value < 0 || value > kPlayers) return "bad colour code" + At(square);
  }

  // The bit sets that the move list reads say what the rows say.
  constexpr std::uint64_t kAllCells = (std::uint64_t{1} << kPathLength) - 1;
  for (int c = 0; c < kPlayers; ++c) {
    // Occupied must mark every non-empty cell; the complement also sets bits above kPathLength, so
    // kAllCells trims them.
    if (game.Pieces[c] != Position::CellsHolding(game.PathCells[c], c + 1) ||
        game.Occupied[c] != (~Position::CellsHolding(game.PathCells[c], 0) & kAllCells)) {
      return std::string(kColourNames[c]) + "'s piece sets differ from its row";
    }
  }

  // Home columns and yards are counted per colour, and track pieces once through Red's row, which
  // the first loop showed to match every row.
  std::array<int, kPlayers> pieces{};
  for (int c = 0; c < kPlayers; ++c) {
    for (int i = 40; i < kPathLength; ++i) {
      const int v = game.PathCells[c][i];
      // Cells from 40 on lie in the colour's own column, so only its own code may stand there.
      if (v != 0 && v != c + 1) return "foreign piece in a home column" + At(game.PathLists[c][i]);
      if (v != 0) ++pieces[c];
    }
    for (int k = 0; k < kYardSize; ++k) {
      const int v = game.YardSlots[c * kYardSize + k];
      if (v != 0 && v != c + 1) return "foreign piece in a yard" + At(game.YardLists[c][k]);
      if (v != 0) ++pieces[c];
    }
  }
  for (int i = 0; i < kTrackLength; ++i) {
    const int v = game.PathCells[0][i];
    // After the range check above, v lies between 1 and kPlayers, so v - 1 is a valid colour.
    if (v != 0) ++pieces[v - 1];
  }
  for (int c = 0; c < kPlayers; ++c) {
    // A playing colour needs exactly four pieces and a colour that sat out needs none, so a move
    // that loses or duplicates a piece shows up here.
    if (pieces[c] != (playing[c] ? 4 : 0)) {
      return std::string(kColourNames[c]) + " has " + std::to_string(pieces[c]) + " pieces";
    }
  }
  return {};
}

std::string FindInvariantViolation(const Game& game, const HeadlessWindow& window,
                                   const std::array<bool, kPlayers>& playing) {
  // The tables come first, so the picture checks compare against tables already known to agree.
  if (std::string fault = FindTableViolation(game, playing); !fault.empty()) return fault;

  // The window shows what the tables say, and a square can be picked up
  // exactly while it shows a piece.
  auto check = [&](Square square, Picture expected) -> std::string {
    if (window.SquarePicture(square) != expected) return "wrong picture" + At(square);
    // Piece pictures come from Red on in the enum, so this decides whether the square must be
    // draggable.
    const bool piece = expected >= Picture::Red;
    if (window.IsDraggable(square) != piece) return "wrong drag mode" + At(square);
    return {};
  };
  for (int c = 0; c < kPlayers; ++c) {
    for (int i = 0; i < kPathLength; ++i) {
      if (i < kTrackLength && c > 0) continue;  // track squares once, through Red's row
      const int v = game.PathCells[c][i];
      std::string fault = check(game.PathLists[c][i], v == 0 ? Picture::Empty : PiecePicture(v - 1));
      if (!fault.empty()) return fault;
    }
    for (int k = 0; k < kYardSize; ++k) {
      const bool occupied = game.YardSlots[c * kYardSize + k] != 0;
      // A colour that sits out shows no yard picture at all; otherwise each slot shows its piece
      // or Empty.
      const Picture expected = !playing[c] ? Picture::None : occupied ? PiecePicture(c) : Picture::Empty;
      std::string fault = check(game.YardLists[c][k], expected);
      if (!fault.empty()) return fault;
    }
  }
  return {};
}

}  // namespace brisko
