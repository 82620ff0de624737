// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A game's position as the network sends it: who stands where, whose turn it
// is and what the die says. The server sends it with every event, so a client
// can check its own copy, and whole to a client that rejoins. The record and
// its way into and out of a game are plain C++ (wire_position_core.h); this
// adds its JSON form.
#pragma once

#include <QJsonObject>

#include "protocol/wire_position_core.h"
