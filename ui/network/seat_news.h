// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the line over the board says when the seats of a network game change
// hands: a player's connection lost or back, the computer taking a seat (and
// why), the player taking it back. Every window says it, so nobody's seat
// changes hands unnoticed.
#pragma once

#include <QJsonArray>
#include <QStringList>

namespace brisko::ui {

// The news between two `seats` lists of the server, in colour order. `mine`
// has a bit per colour this player holds, told as "you". Seats are read as
// untrusted input: anything malformed says nothing.
QStringList SeatNews(const QJsonArray& before, const QJsonArray& after, unsigned mine);

// Whether the computer plays one of `mine` while its player is away or idle,
// so that the player can take it back.
bool ComputerHoldsMine(const QJsonArray& seats, unsigned mine);

}  // namespace brisko::ui
