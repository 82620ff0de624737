// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fake_window.h"

namespace brisko::testing {
namespace {

// Red is on turn with a piece on Image11 (its cell 10) and three in the yard
// (Red1..Red3); Blue has a piece on Image21 and three in its yard.
class DragTest : public GameTest {
 protected:
  void SetUp() override {
    FourPersons();
    Put(0, 10);
    Put(1, 0);
  }
  void RedRolled(int dieValue) { Rolled(0, dieValue); }
  void RedNotRolled() {
    game_.CurrentPlayer = 0;
    game_.DieValue = 2;
    game_.AwaitingRoll = true;
  }
  Square S(const char* name) { return SquareFromName(name); }
};

struct CursorCase {
  const char* over;
  const char* source;
  bool rolled;
  const char* expected;
};

TEST_F(DragTest, CursorFollowsTheRulesForEveryPointerPosition) {
  const CursorCase cases[] = {
      // The track square the drag started from.
      {"Image11", "Image11", true, "crMultiDrag"},
      {"Image11", "Image11", false, "crNoDrop"},
      {"Image21", "Image21", true, "crNoDrop"},  // a Blue piece
      // The yard square the drag started from.
      {"Red1", "Red1", true, "crMultiDrag"},
      {"Red1", "Red1", false, "crMultiDrag"},
      {"Blue1", "Blue1", true, "crNoDrop"},
      // The board between the squares.
      {"BackGround", "Image11", true, "crMultiDrag"},
      {"BackGround", "Image11", false, "crMultiDrag"},
      {"BackGround", "Red1", false, "crMultiDrag"},
      {"BackGround", "Image21", true, "crNoDrop"},
      // The accepted destination (a three from cell 10 is cell 13, Image14).
      {"Image14", "Image11", true, "crDrag"},
      {"Image14", "Image11", false, "crNoDrop"},
      {"Image13", "Image11", true, "crNoDrop"},
      {"Image15", "Image11", true, "crNoDrop"},
      {"Image24", "Image21", true, "crNoDrop"},
      // Other squares and controls.
      {"Red2", "Red1", true, "crNoDrop"},
      {"Red2", "Image11", true, "crNoDrop"},
      {"Image1", "Red1", true, "crNoDrop"},  // a three does not enter
      {"RedPlace1", "Image11", true, "crNoDrop"},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " over " + c.over + (c.rolled ? ", rolled" : ", not rolled"));
    if (c.rolled) {
      RedRolled(2);
    } else {
      RedNotRolled();
    }
    const Square over = std::string(c.over) == "BackGround" ? Square::BackGround : S(c.over);
    EXPECT_EQ(CursorOver(over, S(c.source)), c.expected);
  }
  RedRolled(2);
  EXPECT_EQ(CursorOver(Square::None, S("Image11")), "crNoDrop");
}

TEST_F(DragTest, AYardPieceEntersOnlyWithASixOntoTheEntrySquare) {
  RedRolled(5);
  EXPECT_EQ(CursorOver(S("Image1"), S("Red1")), "crDrag");
  EXPECT_EQ(CursorOver(S("Image2"), S("Red1")), "crNoDrop");
  EXPECT_TRUE(game_.DragDrop(S("Image1"), S("Red1")));
  EXPECT_EQ(game_.SquareOwner(S("Image1")), 1);
  EXPECT_EQ(game_.YardSlots[0], 0);
  EXPECT_EQ(window_.SquarePicture(S("Red1")), Picture::Empty);
  EXPECT_FALSE(window_.IsDraggable(S("Red1")));
  EXPECT_TRUE(window_.IsDraggable(S("Image1")));
  EXPECT_EQ(Violation(), "");
}

TEST_F(DragTest, EntryOntoOwnPieceShowsAcceptanceButTheDropDoesNothing) {
  Put(0, 0);  // Red on Image1 as well
  RedRolled(5);
  const Snapshot before = Take();
  EXPECT_EQ(CursorOver(S("Image1"), S("Red1")), "crDrag");
  game_.DragDrop(S("Image1"), S("Red1"));
  EXPECT_EQ(Take(), before);
  EXPECT_TRUE(game_.HasLegalMove());
  EXPECT_TRUE(window_.messages.empty());
}

TEST_F(DragTest, OnlyTheLegalDestinationTakesTheDrop) {
  RedRolled(2);
  const Snapshot before = Take();
  for (const char* refused : {"Image13", "Image15", "Red2", "Blue1", "RedPlace1"}) {
    EXPECT_FALSE(game_.DragDrop(S(refused), S("Image11"))) << refused;
  }
  EXPECT_FALSE(game_.DragDrop(Square::BackGround, S("Image11")));
  game_.DragDrop(S("Image11"), S("Image11"));  // accepted, and ignored
  EXPECT_EQ(Take(), before);

  EXPECT_TRUE(game_.DragDrop(S("Image14"), S("Image11")));
  EXPECT_EQ(game_.SquareOwner(S("Image14")), 1);
  EXPECT_EQ(game_.SquareOwner(S("Image11")), 0);
  EXPECT_EQ(Violation(), "");
}

TEST_F(DragTest, NothingMovesBeforeTheRoll) {
  RedNotRolled();
  const Snapshot before = Take();
  EXPECT_FALSE(game_.DragDrop(S("Image14"), S("Image11")));
  EXPECT_FALSE(game_.DragDrop(S("Image1"), S("Red1")));
  EXPECT_EQ(Take(), before);
}

TEST_F(DragTest, APieceOfAnotherColourCannotBeMoved) {
  RedRolled(2);
  const Snapshot before = Take();
  EXPECT_EQ(CursorOver(S("Image24"), S("Image21")), "crNoDrop");
  EXPECT_FALSE(game_.DragDrop(S("Image24"), S("Image21")));
  EXPECT_EQ(Take(), before);
}

TEST_F(DragTest, AMoveIntoTheHomeColumnStopsAtItsEnd) {
  // Blue's cell 39 is Image20.
  FourPersons();
  Put(1, 39);
  struct {
    int dieValue;
    const char* destination;
  } const cases[] = {{0, "BluePlace1"}, {3, "BluePlace4"}};
  for (const auto& c : cases) {
    Rolled(1, c.dieValue);
    EXPECT_EQ(CursorOver(S(c.destination), S("Image20")), "crDrag") << c.destination;
  }
  // Cells 44 and 45 do not exist: with a five or a six no square accepts.
  for (int dieValue : {4, 5}) {
    Rolled(1, dieValue);
    for (int id = 1; id < kSquareCount; ++id) {
      EXPECT_EQ(CursorOver(static_cast<Square>(id), S("Image20")) == "crDrag", false) << id;
    }
  }
}

}  // namespace
}  // namespace brisko::testing
