// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a lifted piece may come from and where its drop goes, for the mouse
// and the keys alike. At one computer every draggable square may be lifted
// and the rules take the drop at once. While a route is engaged (a network
// game), it decides which pieces this player may lift, and a drop the
// drag-over rule accepts goes to it instead of the rules.
#pragma once

#include "square.h"

namespace brisko::ui {

class MoveRoute {
 public:
  virtual ~MoveRoute() = default;
  virtual bool Engaged() const = 0;
  virtual bool MayLift(brisko::Square source) const = 0;
  virtual void Drop(brisko::Square sender, brisko::Square source) = 0;
};

}  // namespace brisko::ui
