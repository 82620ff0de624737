// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The read-outs a page gets, as JSON text written by hand: the module has no
// JSON library, and the page parses them with its own.
#pragma once

#include <string>

#include "protocol/wire_position_core.h"

namespace brisko {
class HeadlessWindow;
}

namespace brisko::web {

// As the server writes the position object: Qt's compact JSON, keys sorted.
std::string PositionJson(const net::WirePosition& position);

std::string WindowJson(const HeadlessWindow& window);

}  // namespace brisko::web
