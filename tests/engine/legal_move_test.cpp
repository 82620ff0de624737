// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fake_window.h"

namespace brisko::testing {
namespace {

using LegalMoveTest = GameTest;

struct LegalCase {
  const char* what;
  std::vector<int> redCells;  // Red's pieces on the path; the rest wait in the yard
  std::vector<std::pair<int, int>> others;  // (player, own cell) of other pieces
  int dieValue;
  bool legal;
};

TEST_F(LegalMoveTest, HasLegalMove) {
  const LegalCase cases[] = {
      {"all in the yard, a six enters", {}, {}, 5, true},
      {"all in the yard, a five does nothing", {}, {}, 4, false},
      {"a piece on the path moves", {10}, {}, 0, true},
      {"blocked by its own piece", {10, 13}, {}, 2, true},  // the piece on 13 can move
      {"only blocked pieces", {40, 41}, {}, 0, true},       // 41 to 42 is free
      {"the last two home cells held, a one", {42, 43}, {}, 0, false},
      {"home column end reached", {43}, {}, 0, false},
      {"from cell 40 a three reaches cell 43", {40}, {}, 2, true},
      {"from cell 40 a four has no cell 44", {40}, {}, 3, false},
      {"own piece on the entry square with a six", {0}, {}, 5, true},
      {"the six that allows no move", {38, 40, 41, 42}, {}, 5, false},
      {"opposing pieces never block", {10}, {{1, 33}}, 2, true},  // Blue's 33 is Red's 13
      {"blocked chain on 0, 6, 12 with one in the yard", {0, 6, 12}, {}, 5, true},
  };
  for (const LegalCase& c : cases) {
    SCOPED_TRACE(c.what);
    FourPersons();
    for (int cell : c.redCells) Put(0, cell);
    for (auto [player, cell] : c.others) Put(player, cell);
    Rolled(0, c.dieValue);
    EXPECT_EQ(game_.HasLegalMove(), c.legal);
  }
}

TEST_F(LegalMoveTest, CheckWinnerTestsColoursInFixedOrder) {
  FourPersons();
  EXPECT_EQ(game_.CheckWinner(), 0);
  for (int cell : {40, 41, 42, 43}) Put(1, cell);
  EXPECT_EQ(game_.CheckWinner(), 2);
  for (int cell : {40, 41, 42}) Put(0, cell);
  EXPECT_EQ(game_.CheckWinner(), 2);
  Put(0, 43);
  EXPECT_EQ(game_.CheckWinner(), 1);  // both full: Red first, whoever moved last
  game_.IsActive = {false, false, false, false};
  EXPECT_EQ(game_.CheckWinner(), 1);  // active flags are not consulted
}

}  // namespace
}  // namespace brisko::testing
