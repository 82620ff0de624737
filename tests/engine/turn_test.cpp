// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fake_window.h"

namespace brisko::testing {
namespace {

using TurnTest = GameTest;
using Log = std::vector<std::string>;

// Put places a piece of the colour on cell 5, so each roll leaves a move pending. Another request
// then only shows a message, counted as dieValue + 1 steps: 5 gives "6 steps", and 0 gives the
// singular "1 step". The snapshot and the roll button stay as they were.
TEST_F(TurnTest, ARollRequestWhileAMoveIsPendingIsRefusedWithTheMovesLength) {
  struct {
    int player;
    int dieValue;
    const char* text;
  } const cases[] = {
      {0, 5, "Player 1 have to move 6 steps."},
      {2, 0, "Player 3 have to move 1 step."},
      {1, 1, "Player 2 have to move 2 steps."},
  };
  // FourPersons resets the game for each case, so no case sees the state left by the one before.
  for (const auto& c : cases) {
    FourPersons();
    Put(c.player, 5);
    Rolled(c.player, c.dieValue);
    const Snapshot before = Take();
    window_.ClearLog();
    game_.SpeedButton1Click();
    EXPECT_EQ(window_.log, Log{std::string("message ") + c.text});
    EXPECT_EQ(Take(), before);
    EXPECT_TRUE(window_.RollButtonEnabled());
  }
}

TEST_F(TurnTest, ARollStartsInOrderAndLastsFiveTicks) {
  NewGame({true, true, false, false}, {true, true, false, false});
  Put(1, 3);
  game_.CurrentPlayer = 0;
  game_.DieValue = 4;
  window_.ShowDieFace(0, 5);

  // With no extra turn, the click first passes the turn from Red to Blue and only then starts the
  // roll, in the logged order.
  game_.SpeedButton1Click();
  EXPECT_EQ(window_.log, (Log{"sound dice", "cursor busy", "button off", "timer on"}));
  EXPECT_EQ(game_.CurrentPlayer, 1);
  EXPECT_FALSE(game_.AwaitingRoll);

  random_->values = {3, 8, 0, 5, 14};  // faces 4, 3, 1, 6, then the result 14 % 6 = 2
  const int faces[] = {4, 3, 1, 6};
  // Each of the first four ticks draws one value and shows value % 6 + 1 on Blue's die, for
  // example 8 % 6 = 2 shows 3.
  for (int tick = 1; tick <= 4; ++tick) {
    game_.Timer1Timer();
    EXPECT_EQ(game_.RollFrames, tick);
    EXPECT_EQ(game_.DieValue, 4) << "the result changes only on the fifth tick";
    EXPECT_EQ(window_.DieFace(1), faces[tick - 1]);
    EXPECT_TRUE(window_.DieTimerEnabled());
  }
  EXPECT_EQ(window_.DieFace(0), 5) << "only the rolling colour's die turns";
  window_.ClearLog();
  // The fifth tick draws 14, stores 14 % 6 = 2 as the result and shows face 3. It then stops the
  // timer and sets RollFrames back to 0.
  game_.Timer1Timer();
  EXPECT_EQ(game_.DieValue, 2);
  EXPECT_EQ(window_.DieFace(1), 3);
  EXPECT_EQ(game_.RollFrames, 0);
  EXPECT_EQ(window_.log, (Log{"timer off", "cursor hand", "button on"}));
  EXPECT_FALSE(game_.AwaitingRoll) << "Blue's person now moves";
}

TEST_F(TurnTest, ARollAfterASixKeepsTheColourAndUsesUpTheExtraTurn) {
  FourPersons();
  game_.CurrentPlayer = 2;
  game_.ExtraTurn = true;
  // A pending extra turn makes the click roll again for Green instead of moving on, and the roll
  // spends the extra turn.
  game_.SpeedButton1Click();
  EXPECT_EQ(game_.CurrentPlayer, 2);
  EXPECT_FALSE(game_.ExtraTurn);
}

TEST_F(TurnTest, SoundOffRollsSilently) {
  FourPersons();
  game_.SoundOn = false;
  game_.SpeedButton1Click();
  EXPECT_EQ(window_.Count("sound dice"), 0);
  EXPECT_TRUE(window_.DieTimerEnabled());
}

TEST_F(TurnTest, ARollWithoutAMovePassesTheTurn) {
  struct {
    const char* what;
    bool nextHuman;
    bool autoRoll;
    bool rollsOn;
  } const cases[] = {
      {"person next, no automatic rolling", true, false, false},
      {"computer next", false, false, true},
      {"automatic rolling", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only Red and Green play. c.nextHuman decides whether Green, the colour after Red, is a
    // person's seat.
    NewGame({true, false, true, false}, {true, false, c.nextHuman, false});
    game_.CurrentPlayer = 2;  // Green rolled last, Red's roll comes next
    if (c.autoRoll) {
      window_.SetAutoRollChecked(true);  // rolls for Red at once
    } else {
      game_.SpeedButton1Click();
    }
    ASSERT_EQ(game_.CurrentPlayer, 0);
    window_.ShowDieFace(2, 4);
    window_.ClearLog();
    Queue(4);  // a five with every piece in the yard

    // Five ticks finish Red's roll, and the five gives Red no move.
    for (int tick = 0; tick < 5; ++tick) game_.Timer1Timer();

    // Passing the turn marks Green and clears the face 4 that was set on Green's die.
    EXPECT_EQ(window_.MarkedPlayer(), 2);
    EXPECT_EQ(window_.DieFace(2), 0);
    EXPECT_FALSE(game_.ExtraTurn);
    // A roll follows at once when a computer plays next or automatic rolling is on; otherwise the
    // game waits for a click.
    if (c.rollsOn) {
      // The turn ends before the next roll starts, inside the same tick.
      const Log tail(window_.log.end() - 7, window_.log.end());
      EXPECT_EQ(tail, (Log{"timer off", "cursor hand", "button on", "sound dice", "cursor busy",
                           "button off", "timer on"}));
      EXPECT_EQ(game_.CurrentPlayer, 2);
      EXPECT_FALSE(game_.AwaitingRoll);
    } else {
      EXPECT_TRUE(game_.AwaitingRoll);
      EXPECT_EQ(game_.CurrentPlayer, 0) << "the colour that passed until the next request";
      EXPECT_TRUE(window_.RollButtonEnabled());
      EXPECT_FALSE(window_.DieTimerEnabled());
      game_.SpeedButton1Click();
      EXPECT_EQ(game_.CurrentPlayer, 2);
    }
  }
}

TEST_F(TurnTest, ASixThatAllowsNoMovePassesLikeAnyOtherNumber) {
  NewGame({true, true, false, false}, {true, true, false, false});
  // All four Red pieces are out of the yard and far along the path, so the queued six finds no
  // move.
  for (int cell : {38, 40, 41, 42}) Put(0, cell);
  game_.CurrentPlayer = 1;
  game_.SpeedButton1Click();
  Queue(5);
  RunTicks();
  EXPECT_FALSE(game_.ExtraTurn);
  EXPECT_TRUE(game_.AwaitingRoll);
  // The turn passes to Blue with no extra turn, the same as for any other face.
  EXPECT_EQ(window_.MarkedPlayer(), 1);
}

TEST_F(TurnTest, AComputerMoveThatRequestsTheNextRollLeavesTheDieRolling) {
  NewGame({true, true, false, false}, {false, false, false, false});
  Put(0, 10);
  game_.CurrentPlayer = 1;
  game_.SpeedButton1Click();
  // A three moves the computer's Red piece from cell 10 to 13. The move then asks for Blue's roll,
  // which is still running after the fifth tick.
  Queue(2);
  for (int tick = 0; tick < 5; ++tick) game_.Timer1Timer();
  EXPECT_EQ(game_.SquareOwner(Cell(0, 13)), 1);
  EXPECT_TRUE(window_.DieTimerEnabled());
  EXPECT_FALSE(window_.RollButtonEnabled());
  EXPECT_EQ(window_.CurrentAppCursor(), AppCursor::Busy);
  EXPECT_EQ(game_.CurrentPlayer, 1);
}

TEST_F(TurnTest, TheAutomaticRollingBoxStartsAnAwaitedRollEitherWay) {
  FourPersons();
  window_.SetAutoRollChecked(true);
  game_.EndRoll();
  game_.AwaitingRoll = true;
  window_.ClearLog();
  // Unchecking the box still starts the roll the game was waiting for.
  window_.SetAutoRollChecked(false);
  EXPECT_EQ(window_.Count("timer on"), 1);
  EXPECT_FALSE(game_.AwaitingRoll);
}

TEST_F(TurnTest, Label9TogglesTheBoxAndStartsAtMostOneRoll) {
  FourPersons();
  game_.Label9Click();
  EXPECT_TRUE(window_.IsAutoRollChecked());
  EXPECT_EQ(window_.Count("sound dice"), 1);

  window_.ClearLog();
  game_.Label9Click();  // while the die rolls
  EXPECT_FALSE(window_.IsAutoRollChecked());
  EXPECT_EQ(window_.Count("sound dice"), 0);

  Rolled(0, 2);
  Put(0, 4);  // a move is pending
  // With a move pending, the click toggles the box but starts no roll. Unlike the roll button, it
  // also shows no message.
  game_.Label9Click();
  EXPECT_TRUE(window_.IsAutoRollChecked());
  EXPECT_EQ(window_.Count("sound dice"), 0);
  EXPECT_TRUE(window_.messages.empty());
}

TEST_F(TurnTest, NextPlayerSkipsColoursThatDoNotPlay) {
  struct {
    std::array<bool, kPlayers> active;
    int from;
    int next;
  } const cases[] = {
      {{true, false, false, true}, 0, 3}, {{true, false, false, true}, 3, 0},
      {{true, false, false, false}, 0, 0}, {{true, true, true, true}, 3, 0},
      {{false, true, false, true}, 3, 1}, {{false, false, true, false}, 1, 2},
      {{false, false, false, false}, 2, 2},  // nobody plays: the turn stays
  };
  for (const auto& c : cases) {
    game_.IsActive = c.active;
    game_.CurrentPlayer = c.from;
    // NextPlayer counts forward with wrap-around to the next active colour, for example from 3
    // with Blue and Yellow active to 1, and leaves CurrentPlayer untouched.
    EXPECT_EQ(game_.NextPlayer(), c.next) << c.from;
    EXPECT_EQ(game_.CurrentPlayer, c.from);
  }
}

TEST_F(TurnTest, ShowTurnMarksExactlyOneColour) {
  for (int p = 0; p < kPlayers; ++p) window_.ShowDieFace(p, p + 2);
  for (int p = 0; p < kPlayers; ++p) {
    // Marking a colour blanks only that colour's die. The other faces, set to p + 2, stay shown.
    game_.ShowTurn(p);
    EXPECT_EQ(window_.MarkedPlayer(), p);
    EXPECT_EQ(window_.DieFace(p), 0);
    window_.ShowDieFace(p, p + 2);
  }
  game_.ShowTurn(2);
  EXPECT_EQ(window_.DieFace(0), 2);
  EXPECT_EQ(window_.DieFace(3), 5);
  // A number past the last colour hides every turn marker and removes the emphasis from labels 1
  // to 8.
  game_.ShowTurn(7);
  for (int p = 0; p < kPlayers; ++p) EXPECT_FALSE(window_.TurnMarkerVisible(p));
  for (int label = 1; label <= 8; ++label) EXPECT_FALSE(window_.LabelEmphasised(label));
}

TEST_F(TurnTest, RandomBelow) {
  EXPECT_EQ(game_.RandomBelow(0), 0);
  random_->values = {13, 5, 6};
  // The values are taken modulo 6: 13 gives 1, 5 gives 5 and 6 gives 0.
  EXPECT_EQ(game_.RandomBelow(6), 1);
  EXPECT_EQ(game_.RandomBelow(6), 5);
  EXPECT_EQ(game_.RandomBelow(6), 0);
}

TEST_F(TurnTest, ARollRequestBeforeTheFirstGameDoesNothing) {
  game_.SpeedButton1Click();
  game_.Label9Click();
  // Before any game the roll button does nothing, and the label only ticks the box.
  EXPECT_TRUE(window_.log == (Log{"autoroll on"}));
  EXPECT_TRUE(game_.AwaitingRoll);
  EXPECT_FALSE(window_.DieTimerEnabled());
}

TEST_F(TurnTest, ATurnChangeWithNoActiveColourStopsInsteadOfHanging) {
  NewGame({true, true, false, false}, {false, false, false, false});
  game_.SpeedButton1Click();
  game_.IsActive = {false, false, false, false};  // a failed new-game OK behind a running game
  Queue(3);
  // The roll under way still runs its five ticks. After that no colour can take the turn, so the
  // game stops and waits instead of looping.
  EXPECT_EQ(RunTicks(), 5);
  EXPECT_TRUE(game_.AwaitingRoll);
  EXPECT_FALSE(window_.DieTimerEnabled());
  window_.ClearLog();
  game_.SpeedButton1Click();
  EXPECT_TRUE(window_.log.empty());
}

TEST_F(TurnTest, ASingleRemainingColourGetsEveryTurn) {
  NewGame({true, true, false, false}, {false, false, false, false});
  game_.IsActive = {false, true, false, false};
  for (int roll = 0; roll < 3; ++roll) {
    game_.SpeedButton1Click();
    EXPECT_EQ(game_.CurrentPlayer, 1);
    Queue(2);
    // A three gives no extra turn, yet Blue rolls again because it is the only active colour.
    RunTicks(5);
  }
}

}  // namespace
}  // namespace brisko::testing
