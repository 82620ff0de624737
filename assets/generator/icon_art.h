// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The application icon: the board in miniature.

#include <QImage>

namespace brisko::art {

// size x size pixels with an alpha channel, drawn as vectors at that size.
QImage paintIcon(int size);

}  // namespace brisko::art
