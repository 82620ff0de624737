// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <map>
#include <set>

#include "fake_window.h"

namespace brisko::testing {
namespace {

class ComputerTest : public GameTest {
 protected:
  void SetUp() override { NewGame({true, true, true, true}, {false, false, false, false}); }
  // Red, a computer seat, has rolled; the move it makes is what we look at.
  void RedPlays(int dieValue) {
    Rolled(0, dieValue);
    game_.IsHuman = {false, true, true, true};  // no roll of its own follows
    game_.ComputerMove();
  }
  int RedAt(int cell) const { return game_.PathCells[0][cell]; }
};

TEST_F(ComputerTest, WorkedExampleHitBeatsEntriesUnderThreat) {
  Put(0, 12, 0);  // Red from yard slot 0 to cell 12; slots 1..3 still wait
  Put(1, 38);     // Blue on Red's cell 18
  Put(2, 25);     // Green on Red's cell 35
  RedPlays(5);
  EXPECT_EQ(RedAt(12), 0);
  EXPECT_EQ(RedAt(18), 1);
  EXPECT_EQ(game_.YardSlots[4 + 3], 2) << "Blue's piece is back in its yard";
  EXPECT_EQ((std::array<int, 4>{game_.YardSlots[0], game_.YardSlots[1], game_.YardSlots[2],
                                game_.YardSlots[3]}),
            (std::array<int, 4>{0, 1, 1, 1}));
  EXPECT_EQ(Violation(), "");
}

TEST_F(ComputerTest, WorkedExampleEqualScoresGoToTheEarlierCandidate) {
  Put(0, 4);
  Put(0, 29);
  Put(3, 35);  // Yellow on Red's cell 25
  RedPlays(2);
  EXPECT_EQ(RedAt(7), 1);
  EXPECT_EQ(RedAt(29), 1);
  EXPECT_EQ(RedAt(4), 0);
}

TEST_F(ComputerTest, WithFourPiecesWaitingTheHighestSlotEnters) {
  RedPlays(5);
  EXPECT_EQ(RedAt(0), 1);
  EXPECT_EQ((std::array<int, 4>{game_.YardSlots[0], game_.YardSlots[1], game_.YardSlots[2],
                                game_.YardSlots[3]}),
            (std::array<int, 4>{1, 1, 1, 0}));
  EXPECT_EQ(window_.SquarePicture(SquareFromName("Red4")), Picture::Empty);
}

TEST_F(ComputerTest, AnOwnPieceOnTheEntrySquareBlocksEntriesAndMovesOn) {
  Put(0, 0);
  RedPlays(5);
  EXPECT_EQ(RedAt(0), 0);
  EXPECT_EQ(RedAt(6), 1);
  EXPECT_EQ(game_.YardSlots[0] + game_.YardSlots[1] + game_.YardSlots[2], 3);
}

TEST_F(ComputerTest, ThePenaltyStopsAtTheFirstHomeCell) {
  // Red's cell 33 is Image34, Blue's cell 13.
  struct {
    const char* what;
    int forward;     // the piece that could step into the home column
    bool threat;     // an opposing piece on cell 33
    int movedFrom;
  } const cases[] = {
      {"into cell 40, unthreatened", 37, false, 37},
      {"into cell 40, one threat", 37, true, 20},
      {"into cell 41, no penalty", 38, true, 38},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewGame({true, true, true, true}, {false, false, false, false});
    Put(0, 20);
    Put(0, c.forward);
    if (c.threat) Put(1, 13);
    RedPlays(2);
    EXPECT_EQ(RedAt(c.movedFrom), 0);
    EXPECT_EQ(RedAt(c.movedFrom + 3), 1);
  }
}

TEST_F(ComputerTest, NeverLandsOnItsOwnPieceOrPastTheEnd) {
  Put(0, 10);
  Put(0, 13);
  Put(0, 42);
  Put(0, 43);
  RedPlays(2);  // 10 to 13 is blocked, 42 and 43 would pass the end: only 13 to 16
  EXPECT_EQ(RedAt(16), 1);
  EXPECT_EQ(RedAt(13), 0);
  EXPECT_EQ(RedAt(10), 1);
}

TEST_F(ComputerTest, PersonsAndSeatsWithoutAMoveAreLeftAlone) {
  Put(0, 10);
  Rolled(0, 2);
  game_.IsHuman[0] = true;
  const Snapshot person = Take();
  game_.ComputerMove();
  EXPECT_EQ(Take(), person);

  NewGame({true, true, true, true}, {false, false, false, false});  // all in the yards
  Rolled(0, 4);  // a five: nothing can move
  const Snapshot stuck = Take();
  game_.ComputerMove();
  EXPECT_EQ(Take(), stuck);
}

TEST(CountThreats, WindowCoversElevenCellsWrappingFromTheFirstHomeCell) {
  const std::map<int, std::set<int>> windows = {
      {0, {0, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31}},
      {3, {3, 2, 1, 0, 40, 39, 38, 37, 36, 35, 34}},
      {7, {7, 6, 5, 4, 3, 2, 1, 0, 40, 39, 38}},
      {9, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 40}},
      {10, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {18, {18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8}},
      {40, {40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30}},
  };
  for (const auto& [a, window] : windows) {
    for (int j = 0; j < kPathLength; ++j) {
      PathRow cells{};
      cells[j] = 3;  // an opposing piece alone on cell j
      EXPECT_EQ(Game::CountThreats(cells, a, 1), window.count(j) ? 1 : 0) << "a " << a << " j " << j;
      cells[j] = 1;  // the colour's own piece never counts
      EXPECT_EQ(Game::CountThreats(cells, a, 1), 0);
    }
  }
  PathRow crowded{};
  for (int j : {5, 6, 7, 8}) crowded[j] = 2 + j % 3;
  crowded[9] = 1;
  EXPECT_EQ(Game::CountThreats(crowded, 10, 1), 4);
}

}  // namespace
}  // namespace brisko::testing
