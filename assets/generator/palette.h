// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One palette for every picture, so board, pieces, markers and icon agree.

#include <QColor>

#include <array>

#include "board_layout.h"

namespace brisko::art {

struct ColourSet {
    QColor piece;   // the body of a piece or marker ball
    QColor light;   // highlight side of a piece
    QColor dark;    // shadow side and outline of a piece
    QColor hole;    // the hole colour of home columns and yards
    QColor patch;   // the soft ground behind a yard
};

inline const std::array<ColourSet, kColours>& colourSets()
{
    static const std::array<ColourSet, kColours> sets{{
        {QColor(214, 38, 38), QColor(255, 140, 120), QColor(112, 10, 14), QColor(229, 120, 108), QColor(240, 196, 178)},
        {QColor(36, 92, 214), QColor(132, 182, 255), QColor(12, 36, 112), QColor(112, 156, 226), QColor(196, 212, 236)},
        {QColor(34, 150, 62), QColor(132, 222, 132), QColor(8, 76, 28), QColor(114, 190, 120), QColor(198, 226, 184)},
        {QColor(246, 196, 24), QColor(255, 244, 150), QColor(150, 96, 0), QColor(240, 206, 86), QColor(248, 222, 128)},
    }};
    return sets;
}

// The colour that transparent pictures give up: every pixel of exactly this
// colour is removed by the window, and it lies in every such picture's
// bottom-left corner. A neutral grey that no shaded piece ever hits exactly
// (any pixel that would is nudged away from it).
inline const QColor kKeyColour(192, 192, 192);

// Board.
inline const QColor kBoardBase(240, 228, 184);
inline const QColor kCrossInlay(248, 240, 208);
inline const QColor kHoleRim(150, 118, 72);   // the bevel every hole shares
inline const QColor kTrackHole(252, 250, 244);

// Side bar.
inline const QColor kBarTop(96, 104, 28);
inline const QColor kBarBottom(64, 70, 16);
inline const QColor kPanelTop(252, 247, 226);
inline const QColor kPanelBottom(238, 228, 192);
inline const QColor kPanelFrame(120, 98, 52);
inline const QColor kMarkerSocket(214, 200, 160);  // the round socket under a turn marker

}  // namespace brisko::art
