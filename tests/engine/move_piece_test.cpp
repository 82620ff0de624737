// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fake_window.h"

namespace brisko::testing {
namespace {

using MovePieceTest = GameTest;

Square S(const char* name) { return SquareFromName(name); }

TEST_F(MovePieceTest, AHitSendsThePieceToTheFirstFreeSlotOfItsYard) {
  FourPersons();
  Put(1, 4);   // from Blue4 to Image25
  Put(1, 24);  // from Blue3 to Image5
  Put(1, 30);  // from Blue2 to Image11: Blue1 is the only piece left in the yard
  Put(0, 1);   // Red on Image2
  Rolled(0, 2);

  game_.MovePiece(S("Image2"), S("Image5"));

  EXPECT_EQ(game_.SquareOwner(S("Image5")), 1);
  EXPECT_EQ(game_.YardSlots[5], 2);  // Blue2, not Blue3 where it came from
  EXPECT_EQ(game_.YardSlots[6], 0);
  EXPECT_EQ(window_.SquarePicture(S("Blue2")), Picture::Blue);
  EXPECT_TRUE(window_.IsDraggable(S("Blue2")));
  EXPECT_EQ(window_.SquarePicture(S("Image5")), Picture::Red);
  EXPECT_EQ(window_.SquarePicture(S("Image2")), Picture::Empty);
  EXPECT_FALSE(window_.IsDraggable(S("Image2")));
  EXPECT_EQ(window_.Count("sound hit"), 1);
  EXPECT_EQ(Violation(), "");
}

TEST_F(MovePieceTest, SoundsPlayOnlyWithSoundOn) {
  struct {
    bool soundOn;
    bool hit;
    int hitSounds;
  } const cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};
  for (const auto& c : cases) {
    FourPersons();
    game_.SoundOn = c.soundOn;
    Put(0, 1);
    if (c.hit) Put(2, 34);  // Green's cell 34 is Image5
    Rolled(0, 2);
    game_.MovePiece(S("Image2"), S("Image5"));
    EXPECT_EQ(window_.Count("sound hit"), c.hitSounds) << c.soundOn << c.hit;
  }
}

TEST_F(MovePieceTest, EnteringOntoAnOpposingPieceHitsIt) {
  FourPersons();
  Put(2, 30);  // Green on Image1, Red's entry square
  Rolled(0, 5);
  game_.MovePiece(S("Red1"), S("Image1"));
  EXPECT_EQ(game_.SquareOwner(S("Image1")), 1);
  EXPECT_EQ(window_.SquarePicture(S("Red1")), Picture::Empty);
  EXPECT_FALSE(window_.IsDraggable(S("Red1")));
  EXPECT_EQ(game_.YardSlots[8 + 3], 3);  // back on Green4, the slot it left
  EXPECT_EQ(Violation(), "");
}

// Which roll follows a move that wins nothing.
struct Continuation {
  bool six;
  bool moverHuman;
  bool autoRoll;
  bool nextHuman;
  bool showTurn;
  bool rollRequested;
  int nextRoller;  // player index of the colour that rolls next
};

TEST_F(MovePieceTest, ContinuationTable) {
  const Continuation rows[] = {
      {true, false, false, true, false, true, 0},  {true, false, true, false, false, true, 0},
      {true, true, true, true, false, true, 0},    {true, true, false, false, false, true, 0},
      {true, true, false, true, false, false, 0},  {false, true, true, true, true, true, 1},
      {false, false, true, false, true, true, 1},  {false, true, false, false, true, true, 1},
      {false, false, false, true, true, false, 1},
  };
  for (const Continuation& r : rows) {
    SCOPED_TRACE(::testing::Message() << "six " << r.six << " moverHuman " << r.moverHuman
                                      << " autoRoll " << r.autoRoll << " nextHuman " << r.nextHuman);
    NewGame({true, true, false, false}, {r.moverHuman, r.nextHuman, false, false});
    Put(0, 10);
    window_.SetAutoRollChecked(r.autoRoll);  // a roll is awaited: this rolls for Red...
    game_.EndRoll();                          // ...so stop it and lay out the move
    Rolled(0, r.six ? 5 : 2);
    window_.ClearLog();
    game_.ShowTurn(3);  // a marker the move must replace, or keep

    game_.MovePiece(S("Image11"), Cell(0, 10 + (r.six ? 6 : 3)));

    EXPECT_EQ(window_.MarkedPlayer(), r.showTurn ? 1 : 3);
    EXPECT_EQ(window_.Count("timer on"), r.rollRequested ? 1 : 0);
    EXPECT_EQ(game_.ExtraTurn, r.six && !r.rollRequested);
    if (r.rollRequested) {
      EXPECT_EQ(game_.CurrentPlayer, r.nextRoller);
      EXPECT_FALSE(game_.AwaitingRoll);
    } else {
      EXPECT_TRUE(game_.AwaitingRoll);
      game_.SpeedButton1Click();  // the click the game waits for
      EXPECT_EQ(game_.CurrentPlayer, r.nextRoller);
    }
    EXPECT_TRUE(window_.messages.empty());
  }
}

TEST_F(MovePieceTest, ASixKeepsTheSideBarAndTheDie) {
  NewGame({true, true, false, false}, {true, true, false, false});
  Put(0, 10);
  game_.ShowTurn(0);
  window_.ShowDieFace(0, 6);
  Rolled(0, 5);
  game_.MovePiece(S("Image11"), S("Image17"));
  EXPECT_EQ(window_.MarkedPlayer(), 0);
  EXPECT_EQ(window_.DieFace(0), 6);
}

TEST_F(MovePieceTest, AMoveWithoutASixMarksTheNextColourAndBlanksItsDie) {
  NewGame({true, true, false, false}, {true, true, false, false});
  Put(0, 10);
  window_.ShowDieFace(1, 4);
  Rolled(0, 2);
  game_.MovePiece(S("Image11"), S("Image14"));
  EXPECT_EQ(window_.MarkedPlayer(), 1);
  EXPECT_EQ(window_.DieFace(1), 0);
  EXPECT_TRUE(game_.AwaitingRoll);
  EXPECT_FALSE(window_.DieTimerEnabled());
}

TEST_F(MovePieceTest, TheFourthPieceHomeWinsWithSoundMessageAndDialogInThatOrder) {
  NewGame({true, true, false, false}, {true, false, false, false});
  game_.PlayerNames[0] = "<b>Ann</b>";
  for (int cell : {43, 42, 41, 39}) Put(0, cell);
  Rolled(0, 0);
  window_.onDialog = [&] { EXPECT_EQ(window_.messages.size(), 1u); };

  game_.MovePiece(S("Image40"), S("RedPlace1"));

  const std::vector<std::string> expected{"sound win", "message Congratulation!!  <b>Ann</b> Won The Game!",
                                          "dialog"};
  EXPECT_EQ(window_.log, expected);
  EXPECT_TRUE(game_.AwaitingRoll);
  EXPECT_FALSE(game_.ExtraTurn);
  EXPECT_EQ(Violation(), "");
}

TEST_F(MovePieceTest, AWinWithSoundOffAndAnEmptyNameShowsOnlyTheMessageAndDialog) {
  NewGame({true, true, false, false}, {true, false, false, false});
  game_.SoundOn = false;
  game_.PlayerNames[1] = "";
  for (int cell : {43, 42, 41, 35}) Put(1, cell);
  Rolled(1, 5);
  game_.MovePiece(Cell(1, 35), Cell(1, 40));
  const std::vector<std::string> expected{"message Congratulation!!   Won The Game!", "dialog"};
  EXPECT_EQ(window_.log, expected);
  EXPECT_FALSE(game_.ExtraTurn);  // a winning six earns nothing
}

}  // namespace
}  // namespace brisko::testing
