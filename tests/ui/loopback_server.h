// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A dedicated game server on loopback for window tests in which the window
// joins a friend's game: no TLS, and a die that turns in a few milliseconds.
#pragma once

#include <QHostAddress>

#include <optional>

#include "protocol/invitation.h"
#include "server/game_server.h"

namespace brisko::ui::test {

inline net::ServerLimits FastDie() {
  net::ServerLimits limits;
  limits.room.dieTickMs = 2;
  return limits;
}

// The address of `server` as an invitation without a code, once it listens;
// nothing (with a warning) if it cannot.
inline std::optional<net::Invitation> ListenOnLoopback(net::GameServer& server) {
  QString error;
  if (!server.Listen(QHostAddress::LocalHost, 0, std::nullopt, &error)) {
    qWarning("the server cannot listen: %s", qPrintable(error));
    return std::nullopt;
  }
  net::Invitation where;
  where.host = QStringLiteral("127.0.0.1");
  where.port = server.port();
  where.tls = false;
  return where;
}

}  // namespace brisko::ui::test
