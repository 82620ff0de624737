// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "square.h"

namespace brisko {

// Each name is built from its id range: id 51 gives k 10, colour index 2 and place 3, so
// "GreenPlace3"; id 62 gives k 5, so "Blue2".
std::string SquareName(Square s) {
  const int id = SquareId(s);
  if (IsTrackSquare(s)) return "Image" + std::to_string(id);
  if (IsHomeSquare(s)) {
    const int k = id - 41;
    return std::string(kColourNames[k / 4]) + "Place" + std::to_string(k % 4 + 1);
  }
  if (IsYardSquare(s)) {
    const int k = id - 57;
    return std::string(kColourNames[k / 4]) + std::to_string(k % 4 + 1);
  }
  if (s == Square::BackGround) return "BackGround";
  return {};
}

// The search builds each name for ids 1 to 73 and compares them one by one; text matching none
// gives Square::None.
Square SquareFromName(std::string_view name) {
  for (int id = 1; id < kSquareCount; ++id) {
    const auto square = static_cast<Square>(id);
    if (SquareName(square) == name) return square;
  }
  return Square::None;
}

}  // namespace brisko
