// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>

#include "fake_window.h"

namespace brisko::testing {
namespace {

using NewGameTest = GameTest;

// For each set of active colours, StartGame must pick the lowest active index as first roller and
// set the die rolling; for example {false, false, true, true} starts with Green, index 2.
TEST_F(NewGameTest, OpeningPositionAndFirstRoller) {
  struct {
    std::array<bool, kPlayers> active;
    int firstRoller;
  } const cases[] = {
      {{true, true, false, false}, 0},
      {{false, true, false, true}, 1},
      {{true, true, true, true}, 0},
      {{false, false, true, true}, 2},
  };
  // All cases reuse one game, so each StartGame has to clear whatever the previous case left on
  // the board.
  for (const auto& c : cases) {
    game_.IsActive = c.active;
    // Blue's name is empty, so its label captions are expected to stay empty.
    game_.PlayerNames = {"Ann", "", "Cy", "Di"};
    window_.ClearLog();
    game_.StartGame();
    EXPECT_EQ(game_.CurrentPlayer, c.firstRoller);
    EXPECT_FALSE(game_.AwaitingRoll);
    EXPECT_TRUE(window_.DieTimerEnabled());
    EXPECT_FALSE(window_.RollButtonEnabled());
    for (int p = 0; p < kPlayers; ++p) {
      SCOPED_TRACE(kColourNames[p]);
      EXPECT_EQ(window_.SeatVisible(p), c.active[p]);
      for (int k = 0; k < kYardSize; ++k) {
        // Each colour owns four consecutive yard slots holding its number plus one; Green's second
        // slot, for example, is YardSlots[9] and holds 3.
        EXPECT_EQ(game_.YardSlots[p * 4 + k], c.active[p] ? p + 1 : 0);
        EXPECT_EQ(window_.SquarePicture(Yard(p, k)), c.active[p] ? PiecePicture(p) : Picture::None);
        EXPECT_EQ(window_.IsDraggable(Yard(p, k)), c.active[p]);
      }
      for (int i = 0; i < kPathLength; ++i) {
        EXPECT_EQ(game_.PathCells[p][i], 0);
        EXPECT_EQ(window_.SquarePicture(Cell(p, i)), Picture::Empty);
        EXPECT_FALSE(window_.IsDraggable(Cell(p, i)));
      }
    }
    // By the p+1 and p+5 pairing that MarkedPlayer uses, labels 2 and 6 belong to Blue and label 8
    // to the fourth colour.
    EXPECT_EQ(window_.LabelCaption(1), "Ann");
    EXPECT_EQ(window_.LabelCaption(2), "");
    EXPECT_EQ(window_.LabelCaption(6), "");
    EXPECT_EQ(window_.LabelCaption(8), "Di");
    playing_ = c.active;
    EXPECT_EQ(Violation(), "");
    // Stops the roll that StartGame started, so the next case begins without a running die.
    game_.EndRoll();
  }
}

TEST_F(NewGameTest, ControlsAreEnabledAndTheBoxUnchecked) {
  window_.SetRollButtonEnabled(false);
  window_.SetAutoRollEnabled(false);
  game_.IsActive = {true, true, false, false};
  window_.ClearLog();
  game_.StartGame();
  EXPECT_TRUE(window_.AutoRollEnabled());
  EXPECT_FALSE(window_.IsAutoRollChecked());
  // The roll that follows disables the button again, after set-up enabled it.
  const auto on = std::find(window_.log.begin(), window_.log.end(), "button on");
  const auto off = std::find(window_.log.begin(), window_.log.end(), "button off");
  // If either entry is missing, find returns end(), so that offset equals the log size; a missing
  // "button on" therefore fails this check.
  EXPECT_LT(on - window_.log.begin(), off - window_.log.begin());
}

TEST_F(NewGameTest, ANewGameInTheMiddleOfAGameClearsEverything) {
  FourPersons();
  Put(0, 10);
  Put(2, 41);
  Rolled(0, 5);
  game_.ExtraTurn = true;
  // Saved before StartGame so the test can check afterwards that Red's old square was cleared.
  const Square oldSquare = Cell(0, 10);

  game_.IsActive = {true, true, false, false};
  playing_ = game_.IsActive;
  game_.StartGame();

  EXPECT_EQ(game_.CurrentPlayer, 0) << "the extra roll does not carry over";
  EXPECT_FALSE(window_.IsDraggable(oldSquare));
  EXPECT_EQ(window_.SquarePicture(oldSquare), Picture::Empty);
  EXPECT_EQ(Violation(), "");
}

TEST_F(NewGameTest, AfterAWonGameWithAutomaticRollingTheSecondColourRollsFirst) {
  for (bool autoRoll : {true, false}) {
    SCOPED_TRACE(autoRoll ? "checked" : "unchecked");
    NewGame({true, true, true, false}, {true, true, true, false});
    for (int cell : {43, 42, 41, 39}) Put(0, cell);
    window_.SetAutoRollChecked(autoRoll);  // rolls for Red: stop it and let Red move
    game_.EndRoll();
    Rolled(0, 0);
    game_.MovePiece(Cell(0, 39), Cell(0, 40));  // Red wins; AwaitingRoll is true
    ASSERT_EQ(window_.Count("dialog"), 1);

    window_.ClearLog();
    game_.StartGame();
    EXPECT_FALSE(window_.IsAutoRollChecked());
    EXPECT_EQ(game_.CurrentPlayer, autoRoll ? 1 : 0);
    // Counts only the dice sounds logged since ClearLog: two when the box was checked, one when it
    // was not.
    EXPECT_EQ(window_.Count("sound dice"), autoRoll ? 2 : 1);
    game_.EndRoll();
  }
}

}  // namespace
}  // namespace brisko::testing
