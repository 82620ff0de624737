// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// brisko-qorva-server's command line.
#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <optional>

#include "server/game_server.h"

namespace brisko::server {

// Where the Debian package installs the page.
inline constexpr char kDefaultWebRoot[] = "/usr/share/brisko-qorva/web";

struct ServerOptions {
  QHostAddress listen = QHostAddress::Any;
  quint16 port = 0;
  QString certificate;
  QString key;
  QString webRoot;  // empty: no page
  net::ServerLimits limits;
};

struct ParsedOptions {
  std::optional<ServerOptions> options;  // nothing: exit with `exitCode` after printing `output`
  QString output;
  int exitCode = 0;
};

ParsedOptions ParseServerOptions(const QStringList& arguments);

}  // namespace brisko::server
