// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "server_options.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include "protocol/invitation.h"

namespace brisko::server {

namespace {

// Parses `text` as a base-10 int. It returns nothing when the text is not a number or falls
// outside low..high, inclusive. With the port range 1 to 65535, both "0" and "65536" give nothing.
std::optional<int> Number(const QString& text, int low, int high) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

// Parses with parse(), not process(), so nothing is printed and the process never exits here.
// Every outcome comes back in ParsedOptions: options when all checks pass, otherwise output and an
// exit code.
ParsedOptions ParseServerOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Brisko Qorva game server: rooms where players on other computers play a game together, with dice\n"
      "that neither the server nor any player can bend. Players connect over WebSocket (TLS when a\n"
      "certificate and key are given); on the same port, browsers get the page to play in. Stop it with\n"
      "SIGTERM or SIGINT: it tells every player and ends within two seconds."));
  // Help and version are ordinary options, read through isSet below. Qt therefore neither prints
  // nor exits for them.
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the version and exit."));
  const QCommandLineOption listen(QStringLiteral("listen"),
                                  QStringLiteral("Listen on this address (default: every address, IPv4 and IPv6)."),
                                  QStringLiteral("address"));
  const QCommandLineOption port(QStringLiteral("port"),
                                QStringLiteral("Listen on this TCP port (default: %1).").arg(net::kDefaultPort),
                                QStringLiteral("port"));
  // The defaults in these help texts come from a default-constructed ServerLimits, so they always
  // match what an unset option leaves.
  const QCommandLineOption maxRooms(QStringLiteral("max-rooms"),
                                    QStringLiteral("Refuse new rooms beyond this many at once (default: %1).")
                                        .arg(net::ServerLimits{}.maxRooms),
                                    QStringLiteral("count"));
  const QCommandLineOption perAddress(
      QStringLiteral("max-connections-per-address"),
      QStringLiteral("Refuse connections, and new rooms, from one address beyond this many at once (default: %1).")
          .arg(net::ServerLimits{}.maxConnectionsPerAddress),
      QStringLiteral("count"));
  const QCommandLineOption certificate(
      QStringLiteral("certificate"),
      QStringLiteral("PEM file with the server's certificate (and its chain). With --key, the server speaks TLS "
                     "(wss) only; without both, it speaks plain ws and says so."),
      QStringLiteral("file"));
  const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("PEM file with the certificate's private key."),
                               QStringLiteral("file"));
  const QCommandLineOption webRoot(
      QStringLiteral("web-root"),
      QStringLiteral("Serve the browser page from this folder's files, on the game's port (default: %1 when it "
                     "exists; without it, page requests are answered 404).")
          .arg(QLatin1String(kDefaultWebRoot)),
      QStringLiteral("dir"));
  // For tests only, and not in the help: a faster die, so that a whole game
  // over the network takes seconds instead of minutes.
  QCommandLineOption testDieTick(QStringLiteral("test-die-tick-ms"),
                                 QStringLiteral("For tests: the die timer's interval in milliseconds."),
                                 QStringLiteral("ms"));
  // Hidden options are still parsed, only left out of the help text.
  testDieTick.setFlags(QCommandLineOption::HiddenFromHelp);
  // For measurements: Qt's own event loop instead of the epoll set (main.cpp
  // reads it before the application exists).
  QCommandLineOption qtLoop(QStringLiteral("qt-event-loop"), QStringLiteral("For measurements: Qt's own event loop."));
  // Declared so that parse() accepts the flag instead of rejecting it as unknown. This function
  // never reads its value.
  qtLoop.setFlags(QCommandLineOption::HiddenFromHelp);
  // Any option missing from this list makes parse() fail as unknown.
  parser.addOptions({help, version, listen, port, maxRooms, perAddress, certificate, key, webRoot, testDieTick, qtLoop});

  ParsedOptions result;
  // An unknown option or a missing value lands here with exit code 2 and no options.
  if (!parser.parse(arguments)) {
    result.output = QStringLiteral("brisko-qorva-server: %1\nTry 'brisko-qorva-server --help'.\n").arg(parser.errorText());
    result.exitCode = 2;
    return result;
  }
  // Help is checked before version and before any value is validated. With both given, only help
  // is shown, and `--help --port 0` prints help rather than an error.
  if (parser.isSet(help)) {
    result.output = parser.helpText();
    return result;
  }
  if (parser.isSet(version)) {
    result.output = QStringLiteral("brisko-qorva-server %1 (protocol %2)\n")
                        .arg(QStringLiteral(BRISKO_VERSION), QLatin1String(net::kSubprotocol));
    return result;
  }
  // Each failure returns a copy of `result` carrying the message and exit code 2. `options` stays
  // empty, so the caller prints and exits.
  auto fail = [&result](const QString& why) {
    result.output = QStringLiteral("brisko-qorva-server: %1\nTry 'brisko-qorva-server --help'.\n").arg(why);
    result.exitCode = 2;
    return result;
  };
  // Only the first stray argument is named.
  if (!parser.positionalArguments().isEmpty()) return fail(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));

  ServerOptions options;
  // ServerOptions defaults `port` to 0, so the default port is set here.
  options.port = net::kDefaultPort;
  // setAddress accepts only IP address text, not host names. When `--listen` is absent, the
  // address stays QHostAddress::Any.
  if (parser.isSet(listen) && !options.listen.setAddress(parser.value(listen))) {
    return fail(QStringLiteral("--listen needs an IP address, not '%1'").arg(parser.value(listen)));
  }
  if (parser.isSet(port)) {
    const auto value = Number(parser.value(port), 1, 65535);
    if (!value) return fail(QStringLiteral("--port needs a number from 1 to 65535"));
    options.port = static_cast<quint16>(*value);
  }
  if (parser.isSet(maxRooms)) {
    const auto value = Number(parser.value(maxRooms), 1, 1'000'000);
    if (!value) return fail(QStringLiteral("--max-rooms needs a number from 1 to 1000000"));
    options.limits.maxRooms = *value;
    // The connection limit is raised to at least five per room and never lowered. With --max-rooms
    // 1000 it becomes at least 5000, or stays higher if it already was.
    options.limits.maxConnections = std::max(options.limits.maxConnections, *value * 5);
  }
  if (parser.isSet(perAddress)) {
    const auto value = Number(parser.value(perAddress), 1, 1'000'000);
    if (!value) return fail(QStringLiteral("--max-connections-per-address needs a number from 1 to 1000000"));
    options.limits.maxConnectionsPerAddress = *value;
  }
  if (parser.isSet(testDieTick)) {
    const auto value = Number(parser.value(testDieTick), 1, 1000);
    if (!value) return fail(QStringLiteral("--test-die-tick-ms needs a number from 1 to 1000"));
    options.limits.room.dieTickMs = *value;
  }
  // Both options or neither. With neither, the values read below are empty strings, which main.cpp
  // takes as plain ws.
  if (parser.isSet(certificate) != parser.isSet(key)) {
    return fail(QStringLiteral("--certificate and --key go together"));
  }
  options.certificate = parser.value(certificate);
  options.key = parser.value(key);
  // A given folder must exist, or parsing fails. Without the option, the default folder is used
  // only when it exists; otherwise `webRoot` stays empty and no page is served.
  if (parser.isSet(webRoot)) {
    options.webRoot = parser.value(webRoot);
    if (!QFileInfo(options.webRoot).isDir()) {
      return fail(QStringLiteral("--web-root needs a folder, not '%1'").arg(options.webRoot));
    }
  } else if (QFileInfo(QLatin1String(kDefaultWebRoot)).isDir()) {
    options.webRoot = QLatin1String(kDefaultWebRoot);
  }
  // Reached only when every check passed, with `exitCode` still 0.
  result.options = options;
  return result;
}

}  // namespace brisko::server
