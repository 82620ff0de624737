// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Die faces. A die lies in a well of a side-bar panel, so its corners are
// painted with the panel behind them (backdrop, the bar cut at the die's place).

#include <QImage>

namespace brisko::art {

// 40 x 40 times scale; pips 0 gives the blank face shown before a roll.
QImage paintDie(int pips, double scale, const QImage& backdrop);

}  // namespace brisko::art
