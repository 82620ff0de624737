// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The 72 squares of the board, plus the board picture, as small values.
//
// The rules know a square only by its identity and by its place in the path
// and yard lists; where a square is drawn is the window's business.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brisko {

inline constexpr int kPlayers = 4;
inline constexpr int kPathLength = 44;   // 40 track cells, then 4 home cells
inline constexpr int kTrackLength = 40;
inline constexpr int kYardSize = 4;

// Ids: 0 no square; 1..40 Image1..Image40; 41..56 the home columns
// (RedPlace1..YellowPlace4, colour by colour); 57..72 the yards
// (Red1..Yellow4); 73 the board picture BackGround.
enum class Square : std::uint8_t { None = 0, BackGround = 73 };

inline constexpr int kSquareCount = 74;

constexpr Square TrackSquare(int n) { return static_cast<Square>(n); }  // n = 1..40
constexpr Square HomeSquare(int player, int place) {                   // place = 0..3
  return static_cast<Square>(41 + player * 4 + place);
}
constexpr Square YardSquare(int player, int slot) {  // slot = 0..3
  return static_cast<Square>(57 + player * 4 + slot);
}

constexpr int SquareId(Square s) { return static_cast<int>(s); }
constexpr bool IsTrackSquare(Square s) { return SquareId(s) >= 1 && SquareId(s) <= 40; }
constexpr bool IsHomeSquare(Square s) { return SquareId(s) >= 41 && SquareId(s) <= 56; }
constexpr bool IsYardSquare(Square s) { return SquareId(s) >= 57 && SquareId(s) <= 72; }
// Track and home squares take drops; yard squares never do.
constexpr bool IsPathSquare(Square s) { return IsTrackSquare(s) || IsHomeSquare(s); }
constexpr bool IsBoardSquare(Square s) { return SquareId(s) >= 1 && SquareId(s) <= 72; }

// The control name of a square ("Image21", "BluePlace3", "Yellow2",
// "BackGround"); empty for Square::None. The window uses these names as
// object names, so tools and tests find controls by them.
std::string SquareName(Square s);

// The inverse of SquareName; Square::None for any other text.
Square SquareFromName(std::string_view name);

inline constexpr const char* kColourNames[kPlayers] = {"Red", "Blue", "Green", "Yellow"};

}  // namespace brisko
