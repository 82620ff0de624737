// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The board picture behind all squares: wood, the cross, the holes.

#include <QImage>

namespace brisko::art {

// 480 x 480 times scale.
QImage paintBoard(double scale);

// Hole geometry, in logical pixels; the pieces are sized against it.
inline constexpr double kHoleRadius = 14.6;      // the coloured floor of a hole
inline constexpr double kHoleBevelRadius = 17.6; // the wooden lip around it

}  // namespace brisko::art
