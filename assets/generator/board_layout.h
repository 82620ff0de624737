// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Where the window places its squares and side-bar controls, in window pixels
// at 96 dpi. The pictures are drawn to fit these places exactly, so the tables
// must stay in step with the main window's layout.

#include <array>

namespace brisko::art {

struct SquarePos {
    int left;
    int top;
};

inline constexpr int kSquareSize = 43;
inline constexpr int kBoardSize = 480;
inline constexpr int kBarWidth = 160;
inline constexpr int kBarLeft = 480;  // the side bar's left edge in the window
inline constexpr int kDieSize = 40;
inline constexpr int kMarkerSize = 25;

// Image1 .. Image40, in the direction of play.
inline constexpr std::array<SquarePos, 40> kTrack{{
    {172, 420}, {172, 380}, {172, 342}, {172, 303}, {173, 263},
    {133, 263}, {94, 263},  {56, 263},  {16, 263},  {15, 218},
    {16, 172},  {57, 172},  {95, 172},  {134, 172}, {173, 172},
    {173, 131}, {173, 93},  {173, 53},  {173, 14},  {218, 14},
    {262, 14},  {263, 54},  {263, 93},  {262, 132}, {263, 172},
    {303, 172}, {343, 172}, {382, 172}, {420, 172}, {419, 218},
    {419, 263}, {381, 263}, {342, 263}, {302, 263}, {262, 263},
    {262, 303}, {262, 342}, {262, 380}, {262, 420}, {217, 420},
}};

// Colours in player order: Red, Blue, Green, Yellow.
enum Colour { Red = 0, Blue = 1, Green = 2, Yellow = 3 };
inline constexpr int kColours = 4;

// <Colour>Place1 .. Place4, place 1 next to the track.
inline constexpr std::array<std::array<SquarePos, 4>, kColours> kHome{{
    {{{217, 380}, {217, 342}, {217, 303}, {217, 263}}},
    {{{218, 53}, {217, 94}, {218, 131}, {218, 172}}},
    {{{56, 218}, {94, 218}, {133, 218}, {172, 218}}},
    {{{381, 218}, {342, 218}, {302, 218}, {262, 218}}},
}};

// <Colour>1 .. <Colour>4, the 2 x 2 yards in the corners.
inline constexpr std::array<std::array<SquarePos, 4>, kColours> kYard{{
    {{{15, 420}, {60, 420}, {60, 375}, {15, 375}}},
    {{{419, 15}, {374, 15}, {419, 60}, {374, 60}}},
    {{{15, 60}, {60, 60}, {15, 15}, {60, 15}}},
    {{{419, 375}, {419, 420}, {374, 420}, {374, 375}}},
}};

// Index into kTrack of each colour's first square (Image1, Image21, Image11, Image31).
inline constexpr std::array<int, kColours> kEntryTrackIndex{0, 20, 10, 30};

// Board name labels ("Player 1" ..), drawn by the window in olive; kept on plain board.
inline constexpr std::array<SquarePos, kColours> kBoardLabel{{{23, 356}, {381, 109}, {23, 109}, {381, 356}}};

// Side-bar rows, window coordinates.
inline constexpr std::array<int, kColours> kDieTop{242, 298, 356, 412};
inline constexpr int kDieLeft = 585;
inline constexpr std::array<int, kColours> kMarkerTop{250, 307, 363, 420};
inline constexpr int kMarkerLeft = 486;
inline constexpr int kNameLeft = 511;
inline constexpr SquarePos kAutoRollBox{504, 171};  // 14 x 15 check box
inline constexpr SquarePos kAutoRollLabel{521, 171};  // 82 x 13 caption
inline constexpr SquarePos kRollButton{492, 198};  // 136 x 28
inline constexpr int kRollButtonWidth = 136;
inline constexpr int kRollButtonHeight = 28;

}  // namespace brisko::art
