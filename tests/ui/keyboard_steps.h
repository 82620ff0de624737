// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Driving the board with keys as a player would: Tab onto the board, then
// the arrow keys to the wanted square. The arrow keys' map is learnt from
// the window itself once, so a test walks the squares the way the keys go
// and not the way the test would guess.
#pragma once

#include <QCheckBox>
#include <QTest>
#include <array>
#include <deque>
#include <vector>

#include "board/keyboard_play.h"
#include "ui_test_support.h"

namespace brisko::ui::test {

inline constexpr std::array<Qt::Key, 4> kArrows = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};

// Where each arrow key leads from each square.
using ArrowMap = std::array<std::array<Square, 4>, kSquareCount>;

// A key as the window system delivers it: to the window, where shortcuts
// such as Alt+R are tried before the focused control sees it.
// The board hands its focus on to a square from the event loop, which runs
// here as it would between two real key presses.
inline void Key(TForm1& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(form.windowHandle(), key, modifiers);
  QCoreApplication::processEvents();
}

// Tabs from the roll box onto the board.
inline bool TabOntoBoard(TForm1& form) {
  auto* box = Control<QCheckBox>(form, "AutoRoll");
  box->setFocus(Qt::TabFocusReason);
  Key(form, Qt::Key_Tab);
  return form.Keyboard().Current() != Square::None &&
         QApplication::focusWidget() == Control(form, SquareName(form.Keyboard().Current()).c_str());
}

// Learns the map by putting the focus on each square and pressing each arrow.
inline ArrowMap LearnArrows(TForm1& form) {
  ArrowMap map{};
  for (int id = 1; id <= 72; ++id) {
    for (int k = 0; k < 4; ++k) {
      Control(form, SquareName(static_cast<Square>(id)).c_str())->setFocus(Qt::OtherFocusReason);
      Key(form, kArrows[k]);
      map[id][k] = form.Keyboard().Current();
    }
  }
  return map;
}

// The arrow keys that lead from one square to another, shortest first; empty
// when there is no way.
inline std::vector<Qt::Key> ArrowsBetween(const ArrowMap& map, Square from, Square to) {
  std::array<int, kSquareCount> cameBy{};
  std::array<Square, kSquareCount> cameFrom{};
  cameBy.fill(-1);
  std::deque<Square> queue{from};
  cameBy[SquareId(from)] = 4;
  while (!queue.empty()) {
    const Square at = queue.front();
    queue.pop_front();
    for (int k = 0; k < 4; ++k) {
      const Square next = map[SquareId(at)][k];
      if (cameBy[SquareId(next)] >= 0) continue;
      cameBy[SquareId(next)] = k;
      cameFrom[SquareId(next)] = at;
      queue.push_back(next);
    }
  }
  std::vector<Qt::Key> keys;
  if (cameBy[SquareId(to)] < 0) return keys;
  for (Square at = to; at != from; at = cameFrom[SquareId(at)]) keys.insert(keys.begin(), kArrows[cameBy[SquareId(at)]]);
  return keys;
}

// Walks the focus to `to` with the arrow keys; false when it did not get there.
inline bool WalkTo(TForm1& form, const ArrowMap& map, Square to) {
  for (Qt::Key key : ArrowsBetween(map, form.Keyboard().Current(), to)) Key(form, key);
  return form.Keyboard().Current() == to;
}

}  // namespace brisko::ui::test
