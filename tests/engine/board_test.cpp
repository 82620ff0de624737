// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <set>

#include "fake_window.h"

namespace brisko::testing {
namespace {

using BoardTest = GameTest;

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

TEST_F(BoardTest, Image21StandsInEveryPathAtItsOwnCell) {
  const Square image21 = SquareFromName("Image21");
  const int expected[kPlayers] = {20, 0, 10, 30};
  for (int c = 0; c < kPlayers; ++c) EXPECT_EQ(game_.PathIndex(c, image21), expected[c]) << c;
}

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

TEST_F(BoardTest, YardListsAreInNumberOrder) {
  EXPECT_EQ(SquareName(Yard(0, 0)), "Red1");
  EXPECT_EQ(SquareName(Yard(1, 3)), "Blue4");
  EXPECT_EQ(SquareName(Yard(3, 1)), "Yellow2");
}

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

TEST_F(BoardTest, SquareOwner) {
  FourPersons();
  Put(1, 0);  // Blue on Image21
  Put(1, 42); // Blue on BluePlace3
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

TEST(SquareNames, RoundTripEveryControl) {
  for (int id = 1; id < kSquareCount; ++id) {
    const auto square = static_cast<Square>(id);
    EXPECT_EQ(SquareFromName(SquareName(square)), square) << SquareName(square);
  }
  EXPECT_EQ(SquareFromName("Label9"), Square::None);
  EXPECT_EQ(SquareName(HomeSquare(2, 3)), "GreenPlace4");
}

}  // namespace
}  // namespace brisko::testing
