// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A position of the game as plain, copyable data, with every rule that only
// reads or writes the tables. Game drives a window around these rules; the
// simulator and the strong computer player copy positions and play them on
// without any window.
#pragma once

#include <array>
#include <cstdint>

#include "square.h"

namespace brisko {

using PathRow = std::array<int, kPathLength>;

// A move of the colour on turn, as a drop would make it: the square a piece
// leaves and the path square it reaches, with their places in the colour's
// yard (for a piece waiting there) or path.
struct Move {
  Square source = Square::None;
  Square destination = Square::None;
  int sourceIndex = -1;       // yard slot 0..3 for an entry, else path cell
  int destinationIndex = -1;  // path cell
};

// The moves open to the colour on turn; a colour has four pieces.
struct MoveList {
  std::array<Move, 4> moves{};
  int count = 0;

  const Move* begin() const { return moves.data(); }
  const Move* end() const { return moves.data() + count; }
  bool empty() const { return count == 0; }
};

// How the drag-over rule of a track or home square answers, with the cursor
// changes it makes on the way.
enum class PathDropVerdict : std::uint8_t {
  Refused,         // refused before any cursor changes
  OverItself,      // accepted: the piece is back over its own square
  Destination,     // accepted, cursors set to Drag: the one legal destination
  NotDestination,  // refused, cursors set to Drag
};

struct Position {
  using PathTable = std::array<std::array<Square, kPathLength>, kPlayers>;
  using YardTable = std::array<std::array<Square, kYardSize>, kPlayers>;

  // ---- Board and state ----------------------------------------------------
  std::array<int, kPlayers * kYardSize> YardSlots{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
  static const PathTable PathLists;
  std::array<PathRow, kPlayers> PathCells{};
  // PathCells again as bit sets, bit i for cell i of a colour's own path:
  // Pieces[c] where the cell holds one of colour c's pieces, Occupied[c]
  // where it holds any piece. The table steps below keep them in step, so the
  // move list, the scoring rule and the strong player need not scan 44 cells
  // at every roll. Code that writes PathCells itself calls RecountPieces.
  std::array<std::uint64_t, kPlayers> Pieces{};
  std::array<std::uint64_t, kPlayers> Occupied{};
  static const YardTable YardLists;
  bool AwaitingRoll = true;
  bool ExtraTurn = false;
  int CurrentPlayer = 0;
  std::array<bool, kPlayers> IsHuman{};
  std::array<bool, kPlayers> IsActive{};
  // A computer seat (IsHuman false) played by the strong player instead of
  // the scoring rule; a person's seat ignores it.
  std::array<bool, kPlayers> IsStrong{};
  int DieValue = 0;

  // ColourCode of the piece a square stands for: a yard square's colour, a
  // path square's occupant, 0 otherwise.
  int SquareOwner(Square square) const;
  // Whether one of `player`'s pieces stands on `square` now: a filled slot
  // of its yard, or a track or home square it occupies. A drag may start
  // only there.
  bool HoldsPieceOf(Square square, int player) const;
  // Position of the square in a colour's path, or -1 (first occurrence, as a
  // list search would give).
  static int PathIndex(int player, Square square) { return kPathIndex[SquareId(square)][player]; }
  // A square's place in PathCells.
  struct RowCell {
    std::int8_t row;
    std::int8_t cell;
  };
  // Yard slot of the square in a colour's yard list, or -1.
  static int YardIndex(int player, Square square);

  // ---- Move rules ----------------------------------------------------------
  bool HasLegalMove() const;
  int CheckWinner() const;
  // The drag-over rule of a track or home square, without the cursors.
  PathDropVerdict PathDrop(Square sender, Square source) const;
  // The moves that change the position: a piece of the colour on turn that
  // can go DieValue + 1 cells, or enter with a six, without landing on its
  // own colour. Entries first by yard slot, then path moves by source cell.
  MoveList LegalMoves() const;

  // The table steps of a move, in the order MovePiece takes them.
  void VacateSquare(Square source);
  // Sends a piece of ColourCode `hit` back to its first free yard slot, and
  // returns that slot (-1 when the yard is full, which play never reaches).
  int SendHome(int hit);
  void OccupySquare(Square destination, int moved);
  // After the tables: a roll is awaited again, a six earns another roll
  // unless the move won. Returns the winner's ColourCode or 0.
  int EndMove();
  // A move made on the tables alone, as MovePiece makes it without a window.
  // Returns the winner's ColourCode or 0.
  int Play(const Move& move);

  // ---- Turn cycle ----------------------------------------------------------
  int NextPlayer() const;
  // The die goes to the colour that rolls next: the same one after a six.
  void HandOverDie();
  bool AnyActive() const;

  // ---- Computer player -----------------------------------------------------
  // The scoring rule's choice among `moves` (not empty), for the colour on turn.
  Move ScoredMove(const MoveList& moves) const;
  // The same choice as its place in `moves`, for a caller that keeps the list.
  int ScoredChoice(const MoveList& moves) const;
  static int CountThreats(const PathRow& cells, int a, int own);

  // ---- New game ------------------------------------------------------------
  // The opening tables for the active colours: empty paths, full yards of the
  // active colours and the last active colour as CurrentPlayer.
  void SetUpBoard();
  // The turn fields of a new game: DieValue 0, no extra roll, a roll awaited.
  void ResetTurn();
  // Brings Pieces and Occupied back in step after PathCells was written
  // directly (a restored position, a test's set-up).
  void RecountPieces();

  // Bit i set where cells[i] holds `own`.
  static std::uint64_t CellsHolding(const PathRow& cells, int own);

 protected:
  // Bit i set where cells[i] holds a piece of another colour than `own`.
  static std::uint64_t OpposingCells(const PathRow& cells, int own);
  // The cells of `holding` (a colour's Pieces) from which a piece may move
  // `steps` cells without passing cell 43 or landing on its own colour: the
  // allowed path moves.
  static std::uint64_t MovableCells(std::uint64_t holding, int steps);
  // CountThreats over a set of opposing cells.
  static int ThreatsBehind(std::uint64_t opposing, int a);

 private:
  // kPathIndex[square][player]: the square's cell in that colour's path.
  static const std::array<std::array<std::int8_t, kPlayers>, kSquareCount> kPathIndex;
  // kOwnerCell[square]: the row and cell where SquareOwner reads a path square.
  static const std::array<RowCell, kSquareCount> kOwnerCell;
};

}  // namespace brisko
