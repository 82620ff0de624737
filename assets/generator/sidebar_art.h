// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The side bar picture: title, the frames behind the roll controls, and the
// four player panels.

#include <QImage>
#include <QRect>

namespace brisko::art {

// 160 x 480 times scale.
QImage paintSideBar(double scale);

// Where a die lies on the side bar, in logical pixels of the bar; the die
// pictures copy their background from here so they blend into the panel.
QRect dieRectOnBar(int player);

}  // namespace brisko::art
