// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <set>

#include "fake_window.h"

namespace brisko::testing {
namespace {

using BoardTest = GameTest;

// In each colour's path, cell 0 is its entry square, cells 1 to 39 run once round the board, and
// cells 40 to 43 are its home column. Only Red's path starts at Image1. Blue's starts at Image21
// and wraps, so its cell 39 is Image20.
TEST_F(BoardTest, PathsRunFromEntrySquareOnceRoundIntoTheHomeColumn) {
  struct Row {
    int player;
    const char* cell0;
    const char* cell39;
    const char* cell40;
    const char* cell43;
  };
  const Row rows[] = {
      {0, "Image1", "Image40", "RedPlace1", "RedPlace4"},
      {1, "Image21", "Image20", "BluePlace1", "BluePlace4"},
      {2, "Image11", "Image10", "GreenPlace1", "GreenPlace4"},
      {3, "Image31", "Image30", "YellowPlace1", "YellowPlace4"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(kColourNames[r.player]);
    EXPECT_EQ(SquareName(Cell(r.player, 0)), r.cell0);
    EXPECT_EQ(SquareName(Cell(r.player, 39)), r.cell39);
    EXPECT_EQ(SquareName(Cell(r.player, 40)), r.cell40);
    EXPECT_EQ(SquareName(Cell(r.player, 43)), r.cell43);
  }
}

// One board square has a different index in each colour's path. Image21 is Blue's cell 0 but Red's
// 20, Green's 10 and Yellow's 30.
TEST_F(BoardTest, Image21StandsInEveryPathAtItsOwnCell) {
  const Square image21 = SquareFromName("Image21");
  const int expected[kPlayers] = {20, 0, 10, 30};
  for (int c = 0; c < kPlayers; ++c) EXPECT_EQ(game_.PathIndex(c, image21), expected[c]) << c;
}

// 44 = 40 board squares + 4 home squares, all distinct. A home square such as GreenPlace2 is index
// 41 in its own colour's path and -1, absent, in every other path.
TEST_F(BoardTest, EveryPathHoldsFortyFourDistinctSquaresAndHomeSquaresOnlyOwn) {
  for (int c = 0; c < kPlayers; ++c) {
    std::set<Square> seen(game_.PathLists[c].begin(), game_.PathLists[c].end());
    EXPECT_EQ(seen.size(), 44u);
    for (int other = 0; other < kPlayers; ++other) {
      const int expected = other == c ? 41 : -1;
      EXPECT_EQ(game_.PathIndex(other, SquareFromName(std::string(kColourNames[c]) + "Place2")),
                expected);
    }
  }
}

// Yard(colour, i) names the colour's yard square numbered i + 1.
TEST_F(BoardTest, YardListsAreInNumberOrder) {
  EXPECT_EQ(SquareName(Yard(0, 0)), "Red1");
  EXPECT_EQ(SquareName(Yard(1, 3)), "Blue4");
  EXPECT_EQ(SquareName(Yard(3, 1)), "Yellow2");
}

// A new game holds 16 yard slots, four per colour, each holding its colour's number (index + 1).
// All path rows are empty, it waits for Red to roll, and no seat is active.
TEST_F(BoardTest, ConstructionState) {
  const std::array<int, 16> yards{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
  EXPECT_EQ(game_.YardSlots, yards);
  for (const auto& row : game_.PathCells) {
    for (int v : row) EXPECT_EQ(v, 0);
  }
  EXPECT_TRUE(game_.AwaitingRoll);
  EXPECT_FALSE(game_.ExtraTurn);
  EXPECT_EQ(game_.CurrentPlayer, 0);
  EXPECT_TRUE(game_.SoundOn);
  EXPECT_FALSE(game_.MusicOn);
  EXPECT_EQ(game_.IsActive, (std::array<bool, 4>{}));
}

// SquareOwner gives the colour number (Blue = 2), or 0 for an empty or unplayable square. Put(1,
// 0) writes Blue into every row that contains Image21, at cell 20, 10 and 30 of the other colours'
// rows.
TEST_F(BoardTest, SquareOwner) {
  FourPersons();
  Put(1, 0);  // Blue on Image21
  Put(1, 42); // Blue on BluePlace3
  // Red3 is Red's yard slot index 2, the slot cleared below.
  EXPECT_EQ(game_.SquareOwner(SquareFromName("Red3")), 1);
  game_.YardSlots[2] = 0;  // a yard square belongs to its colour whether or not a piece waits
  EXPECT_EQ(game_.SquareOwner(SquareFromName("Red3")), 1);
  EXPECT_EQ(game_.SquareOwner(SquareFromName("Yellow2")), 4);
  EXPECT_EQ(game_.SquareOwner(SquareFromName("Image21")), 2);
  EXPECT_EQ(game_.PathCells[0][20], 2);
  EXPECT_EQ(game_.PathCells[2][10], 2);
  EXPECT_EQ(game_.PathCells[3][30], 2);
  EXPECT_EQ(game_.SquareOwner(SquareFromName("BluePlace3")), 2);
  EXPECT_EQ(game_.SquareOwner(SquareFromName("Image22")), 0);
  EXPECT_EQ(game_.SquareOwner(Square::BackGround), 0);
  EXPECT_EQ(game_.SquareOwner(Square::None), 0);
}

// The bit sets that the move list reads, after each table step, against the
// rows they stand for.
TEST(PieceSets, FollowEveryTableStep) {
  Position p;
  p.IsActive = {true, true, true, true};
  p.SetUpBoard();
  // Rebuilds both bit sets from each row: bit i of Pieces[c] when cell i holds c's own number, c +
  // 1, and bit i of Occupied[c] when it holds any piece. Blue (c = 1) on its cell 0 gives
  // Pieces[1] == 1.
  auto expectInStep = [&](const char* step) {
    SCOPED_TRACE(step);
    for (int c = 0; c < kPlayers; ++c) {
      std::uint64_t own = 0, any = 0;
      for (int i = 0; i < kPathLength; ++i) {
        own |= std::uint64_t{p.PathCells[c][i] == c + 1} << i;
        any |= std::uint64_t{p.PathCells[c][i] != 0} << i;
      }
      EXPECT_EQ(p.Pieces[c], own) << kColourNames[c];
      EXPECT_EQ(p.Occupied[c], any) << kColourNames[c];
    }
  };
  const Square image21 = SquareFromName("Image21");  // Blue's cell 0, Red's 20, Green's 10, Yellow's 30
  p.OccupySquare(image21, 2);
  EXPECT_EQ(p.Pieces[1], 1u);
  EXPECT_EQ(p.Occupied[0], std::uint64_t{1} << 20);
  EXPECT_EQ(p.Occupied[2], std::uint64_t{1} << 10);
  EXPECT_EQ(p.Occupied[3], std::uint64_t{1} << 30);
  expectInStep("Blue enters");
  // Red replaces Blue on the same square. Blue's bit 0 clears and Red's bit 20 sets.
  p.OccupySquare(image21, 1);
  EXPECT_EQ(p.Pieces[1], 0u);
  EXPECT_EQ(p.Pieces[0], std::uint64_t{1} << 20);
  expectInStep("Red lands on Blue's piece");
  p.VacateSquare(image21);
  expectInStep("Red leaves");
  p.OccupySquare(SquareFromName("GreenPlace2"), 3);
  EXPECT_EQ(p.Pieces[2], std::uint64_t{1} << 41);
  expectInStep("a piece in its home column");
  // Yellow (4) in Green's home column sets no bit in Green's own set, only in its occupied set.
  p.OccupySquare(SquareFromName("GreenPlace2"), 4);  // not in play, but the sets must still say it
  EXPECT_EQ(p.Pieces[2], 0u);
  EXPECT_EQ(p.Occupied[2], std::uint64_t{1} << 41);
  expectInStep("a foreign piece in a home column");
  p.OccupySquare(SquareFromName("GreenPlace2"), 0);
  expectInStep("a square emptied by occupying it with nothing");
  // A yard square lies on no path row, so both sets stay as they were.
  p.OccupySquare(SquareFromName("Red2"), 1);  // a yard square is not on any path
  expectInStep("a yard square");
  p.SetUpBoard();
  expectInStep("a new board");
}

TEST(PieceSets, TheTableCheckFindsThemOutOfStepUntilRecounted) {
  const std::array<bool, kPlayers> all{true, true, true, true};
  Position p;
  p.IsActive = all;
  p.SetUpBoard();
  // Blue's first piece taken onto Image31 (its cell 10) by writing the tables
  // directly, as restoring a saved position does.
  p.YardSlots[kYardSize] = 0;
  for (int c = 0; c < kPlayers; ++c) p.PathCells[c][Position::PathIndex(c, SquareFromName("Image31"))] = 2;
  EXPECT_EQ(FindTableViolation(p, all), "Red's piece sets differ from its row");
  p.CurrentPlayer = 1;
  p.DieValue = 2;
  // LegalMoves reads the bit sets, not the rows, so Blue's piece on Image31 has no move until they
  // are recounted.
  EXPECT_TRUE(p.LegalMoves().empty());  // the stale sets hide the piece

  p.RecountPieces();
  EXPECT_EQ(FindTableViolation(p, all), "");
  const MoveList moves = p.LegalMoves();
  ASSERT_EQ(moves.count, 1);
  EXPECT_EQ(moves.moves[0].source, SquareFromName("Image31"));
  // DieValue 2 stands for a three (in computer_test a DieValue of 4 is a five), so Image31 moves
  // three squares, to Image34.
  EXPECT_EQ(moves.moves[0].destination, SquareFromName("Image34"));
}

TEST(SquareNames, RoundTripEveryControl) {
  // Ids start at 1. Every square from there must turn into its name and back unchanged.
  for (int id = 1; id < kSquareCount; ++id) {
    const auto square = static_cast<Square>(id);
    EXPECT_EQ(SquareFromName(SquareName(square)), square) << SquareName(square);
  }
  // A name that is no square gives Square::None.
  EXPECT_EQ(SquareFromName("Label9"), Square::None);
  EXPECT_EQ(SquareName(HomeSquare(2, 3)), "GreenPlace4");
}

}  // namespace
}  // namespace brisko::testing
