// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The stored layout of the main window: every control with its name, kind and
// geometry, in creation order. A control created later lies above one created
// earlier, which decides who gets the mouse where neighbouring squares overlap.
#pragma once

#include <array>
#include <cstdint>

namespace brisko::ui {

// Each entry's kind is stored in one byte, in the enum's declared underlying type.
enum class ControlKind : std::uint8_t {
  BarPicture,    // the side bar
  BoardPicture,  // BackGround
  YardSquare,
  PathSquare,    // track and home squares
  Die,
  // A name label's room in kNameLabelRoom ends at its die: Label1 sits at left 511 with room 74,
  // so it reaches 585, the dice's left edge.
  NameLabel,     // Label1..Label4 beside the dice
  // A board label's room ends at the first track square on its row or at the board's edge. Label5
  // at left 23 with room 149 ends at 172, Image3's left edge on that row. Label6 at 381 with room
  // 99 ends at 480, where BackGround ends and the bar begins.
  BoardLabel,    // Label5..Label8 beside the yards
  TurnMarker,
  RollButton,
  CaptionLabel,  // Label9
  AutoRollBox,
};

// One control's place in the client area, in pixels from the client widget's top-left corner. Its
// name is a string literal, so the pointer stays valid for the whole program and the table can be
// constexpr.
struct ControlSpec {
  const char* name;
  ControlKind kind;
  int left;
  int top;
  int width;
  int height;
};

// The client widget is fixed at this size. BackGround covers 0..480 across and the bar 480..640,
// so the two fill the width exactly (480 + 160 = 640).
inline constexpr int kClientWidth = 640;
inline constexpr int kClientHeight = 480;
// Track squares lie about 39 to 40 px apart, so 43 px squares overlap their neighbours. Image6 at
// left 133 spans 133..175 and Image5 starts at 173, a shared strip 3 px wide. Image6 comes later
// in the table, so it takes the mouse there. Yard squares lie 45 px apart (15, 60) and do not
// overlap.
inline constexpr int kSquareSize = 43;
inline constexpr int kDieSize = 40;
inline constexpr int kMarkerSize = 25;

using K = ControlKind;
// Short alias so that every square row reads S, S for its width and height.
inline constexpr int S = kSquareSize;

// The array's size is deduced from the entries: 93 controls, of which 72 are squares (40 track, 16
// home, 16 yard). bar and BackGround come first so that every later control lies above the board.
// Image1 is listed after Image2, which it overlaps in rows 420..422, so Image1 lies on top there.
// AutoRoll comes last, above all else; at 504..517 it ends just before Label9 starts at 521.
inline constexpr std::array kForm1Controls = {
    ControlSpec{"bar", K::BarPicture, 480, 0, 160, 480},
    ControlSpec{"BackGround", K::BoardPicture, 0, 0, 480, 480},

    ControlSpec{"Red2", K::YardSquare, 60, 420, S, S},
    ControlSpec{"Red1", K::YardSquare, 15, 420, S, S},
    ControlSpec{"Red3", K::YardSquare, 60, 375, S, S},
    ControlSpec{"Red4", K::YardSquare, 15, 375, S, S},
    ControlSpec{"Blue1", K::YardSquare, 419, 15, S, S},
    ControlSpec{"Blue2", K::YardSquare, 374, 15, S, S},
    ControlSpec{"Blue4", K::YardSquare, 374, 60, S, S},
    ControlSpec{"Blue3", K::YardSquare, 419, 60, S, S},
    ControlSpec{"Green1", K::YardSquare, 15, 60, S, S},
    ControlSpec{"Green3", K::YardSquare, 15, 15, S, S},
    ControlSpec{"Green4", K::YardSquare, 60, 15, S, S},
    ControlSpec{"Green2", K::YardSquare, 60, 60, S, S},
    ControlSpec{"Yellow4", K::YardSquare, 374, 375, S, S},
    ControlSpec{"Yellow1", K::YardSquare, 419, 375, S, S},
    ControlSpec{"Yellow3", K::YardSquare, 374, 420, S, S},
    ControlSpec{"Yellow2", K::YardSquare, 419, 420, S, S},

    ControlSpec{"Dice1", K::Die, 585, 242, kDieSize, kDieSize},
    ControlSpec{"Dice2", K::Die, 585, 298, kDieSize, kDieSize},
    ControlSpec{"Dice3", K::Die, 585, 356, kDieSize, kDieSize},
    ControlSpec{"Dice4", K::Die, 585, 412, kDieSize, kDieSize},
    ControlSpec{"Label1", K::NameLabel, 511, 254, 42, 16},
    ControlSpec{"Label2", K::NameLabel, 511, 311, 42, 16},
    ControlSpec{"Label3", K::NameLabel, 511, 369, 42, 16},
    ControlSpec{"Label4", K::NameLabel, 511, 422, 42, 16},
    ControlSpec{"Label5", K::BoardLabel, 23, 356, 39, 13},
    ControlSpec{"Label6", K::BoardLabel, 381, 109, 39, 13},
    ControlSpec{"Label7", K::BoardLabel, 23, 109, 39, 13},
    ControlSpec{"Label8", K::BoardLabel, 381, 356, 39, 13},
    ControlSpec{"red", K::TurnMarker, 486, 250, kMarkerSize, kMarkerSize},
    ControlSpec{"blue", K::TurnMarker, 486, 307, kMarkerSize, kMarkerSize},
    ControlSpec{"green", K::TurnMarker, 486, 363, kMarkerSize, kMarkerSize},
    ControlSpec{"yellow", K::TurnMarker, 486, 420, kMarkerSize, kMarkerSize},
    ControlSpec{"SpeedButton1", K::RollButton, 492, 198, 136, 28},
    ControlSpec{"Label9", K::CaptionLabel, 521, 171, 82, 13},

    ControlSpec{"Image2", K::PathSquare, 172, 380, S, S},
    ControlSpec{"Image3", K::PathSquare, 172, 342, S, S},
    ControlSpec{"Image4", K::PathSquare, 172, 303, S, S},
    ControlSpec{"Image5", K::PathSquare, 173, 263, S, S},
    ControlSpec{"Image6", K::PathSquare, 133, 263, S, S},
    ControlSpec{"Image7", K::PathSquare, 94, 263, S, S},
    ControlSpec{"Image8", K::PathSquare, 56, 263, S, S},
    ControlSpec{"Image9", K::PathSquare, 16, 263, S, S},
    ControlSpec{"Image10", K::PathSquare, 15, 218, S, S},
    ControlSpec{"GreenPlace1", K::PathSquare, 56, 218, S, S},
    ControlSpec{"GreenPlace2", K::PathSquare, 94, 218, S, S},
    ControlSpec{"GreenPlace3", K::PathSquare, 133, 218, S, S},
    ControlSpec{"GreenPlace4", K::PathSquare, 172, 218, S, S},
    ControlSpec{"Image15", K::PathSquare, 173, 172, S, S},
    ControlSpec{"Image14", K::PathSquare, 134, 172, S, S},
    ControlSpec{"Image13", K::PathSquare, 95, 172, S, S},
    ControlSpec{"Image12", K::PathSquare, 57, 172, S, S},
    ControlSpec{"Image11", K::PathSquare, 16, 172, S, S},
    ControlSpec{"Image16", K::PathSquare, 173, 131, S, S},
    ControlSpec{"Image17", K::PathSquare, 173, 93, S, S},
    ControlSpec{"Image18", K::PathSquare, 173, 53, S, S},
    ControlSpec{"Image19", K::PathSquare, 173, 14, S, S},
    ControlSpec{"Image20", K::PathSquare, 218, 14, S, S},
    ControlSpec{"BluePlace1", K::PathSquare, 218, 53, S, S},
    ControlSpec{"BluePlace2", K::PathSquare, 217, 94, S, S},
    ControlSpec{"BluePlace3", K::PathSquare, 218, 131, S, S},
    ControlSpec{"BluePlace4", K::PathSquare, 218, 172, S, S},
    ControlSpec{"Image21", K::PathSquare, 262, 14, S, S},
    ControlSpec{"Image22", K::PathSquare, 263, 54, S, S},
    ControlSpec{"Image23", K::PathSquare, 263, 93, S, S},
    ControlSpec{"Image24", K::PathSquare, 262, 132, S, S},
    ControlSpec{"Image25", K::PathSquare, 263, 172, S, S},
    ControlSpec{"Image26", K::PathSquare, 303, 172, S, S},
    ControlSpec{"Image27", K::PathSquare, 343, 172, S, S},
    ControlSpec{"Image28", K::PathSquare, 382, 172, S, S},
    ControlSpec{"Image29", K::PathSquare, 420, 172, S, S},
    ControlSpec{"Image30", K::PathSquare, 419, 218, S, S},
    ControlSpec{"YellowPlace1", K::PathSquare, 381, 218, S, S},
    ControlSpec{"YellowPlace2", K::PathSquare, 342, 218, S, S},
    ControlSpec{"YellowPlace3", K::PathSquare, 302, 218, S, S},
    ControlSpec{"YellowPlace4", K::PathSquare, 262, 218, S, S},
    ControlSpec{"Image35", K::PathSquare, 262, 263, S, S},
    ControlSpec{"Image34", K::PathSquare, 302, 263, S, S},
    ControlSpec{"Image33", K::PathSquare, 342, 263, S, S},
    ControlSpec{"Image32", K::PathSquare, 381, 263, S, S},
    ControlSpec{"Image31", K::PathSquare, 419, 263, S, S},
    ControlSpec{"Image36", K::PathSquare, 262, 303, S, S},
    ControlSpec{"Image37", K::PathSquare, 262, 342, S, S},
    ControlSpec{"Image38", K::PathSquare, 262, 380, S, S},
    ControlSpec{"Image39", K::PathSquare, 262, 420, S, S},
    ControlSpec{"Image40", K::PathSquare, 217, 420, S, S},
    ControlSpec{"RedPlace1", K::PathSquare, 217, 380, S, S},
    ControlSpec{"RedPlace2", K::PathSquare, 217, 342, S, S},
    ControlSpec{"RedPlace3", K::PathSquare, 217, 303, S, S},
    ControlSpec{"RedPlace4", K::PathSquare, 217, 263, S, S},
    ControlSpec{"Image1", K::PathSquare, 172, 420, S, S},

    ControlSpec{"AutoRoll", K::AutoRollBox, 504, 171, 14, 15},
};

// Captions as stored, by label number 1..8.
inline constexpr std::array<const char*, 8> kLabelCaptions = {
    "Player1", "Player2", "Player3", "Player4", "Player 1", "Player 2", "Player 3", "Player 4"};

// How wide each name label may grow, by label number 1..8, before a long name
// is cut short: a side-bar name reaches at most to its die, a board name to
// the first track square on its row or to the board's right edge.
inline constexpr std::array<int, 8> kNameLabelRoom = {74, 74, 74, 74, 149, 99, 150, 99};

// The main window's title.
inline constexpr const char* kWindowCaption = "Brisko Qorva v1.0";
// In a Qt caption '&' marks the mnemonic letter, drawn underlined; here it gives the button Alt+R.
inline constexpr const char* kRollButtonCaption = "&Roll Dice";
// Alt+A already belongs to the menu's &About in kMainMenuItems, so this caption's '&' may only be
// drawn underlined and never bound as a shortcut.
inline constexpr const char* kAutoRollCaption = "&Automatic Rolling";

// The menu bar's five commands, in order.
struct MenuItemSpec {
  // Becomes the menu action's object name.
  const char* name;
  // The action's visible text, with its mnemonic.
  const char* caption;
};
// The menu builds one action per entry and pairs entry i with the handler at index i of its own
// table. Reordering or adding an entry here needs the same change there.
inline constexpr std::array kMainMenuItems = {
    MenuItemSpec{"NewGame1", "&New Game"}, MenuItemSpec{"Option1", "&Option"},
    MenuItemSpec{"Help1", "&Help"},        MenuItemSpec{"About1", "&About"},
    MenuItemSpec{"Exit1", "E&xit"},
};

// Milliseconds between die frames. While RollFrames is 5 the fifth tick shows the face, so a roll
// settles about 400 ms (5 × 80) after the timer starts.
inline constexpr int kDieTimerInterval = 80;       // Timer1
// Milliseconds until the new-game dialog opens. The handler stops this timer only once the dialog
// is attached, so until then it fires again every 500 ms.
inline constexpr int kStartupTimerInterval = 500;  // Timer2

}  // namespace brisko::ui
