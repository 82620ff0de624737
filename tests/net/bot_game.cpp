// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A well-behaved network game for tests that run a real server: a host and
// its guests (headless players) open a room, play it to the win and check
// every die. The hostile-client test runs one beside its attacks.
//
//   bot_game --port N [--host ADDRESS] [--guests N] [--computers N]
//            [--pace MS] [--fingerprint HEX] [--timeout-s S]
//
// Prints "code CODE" once the room is open, "started" at the first event and
// "won ..." at the end. A line "hurry" on standard input makes every player
// act at once from then on. Exits 0 only when the game was won, every player
// verified every die, no copy of the game disagreed with the server and all
// copies end on the same board.

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "client/bot_player.h"
#include "game.h"
#include "protocol/wire_position.h"
#include "client/replica.h"

using namespace brisko;
using namespace brisko::net;

namespace {

int Fail(const QString& why) {
  std::fprintf(stderr, "bot_game: %s\n", qPrintable(why));
  std::fflush(stderr);
  return 1;
}

void Say(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  Invitation server;
  server.host = QStringLiteral("127.0.0.1");
  server.tls = false;
  int guests = 2;
  int computers = 1;
  int pace = 0;
  int timeoutS = 60;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    const QString& name = args[i];
    const QString& value = args[i + 1];
    if (name == QLatin1String("--port")) server.port = static_cast<quint16>(value.toUInt());
    else if (name == QLatin1String("--host")) server.host = value;
    else if (name == QLatin1String("--guests")) guests = value.toInt();
    else if (name == QLatin1String("--computers")) computers = value.toInt();
    else if (name == QLatin1String("--pace")) pace = value.toInt();
    else if (name == QLatin1String("--timeout-s")) timeoutS = value.toInt();
    else if (name == QLatin1String("--fingerprint")) {
      server.fingerprint = QByteArray::fromHex(value.toLatin1());
      server.tls = true;
    } else {
      return Fail(QStringLiteral("unknown option %1").arg(name));
    }
  }
  if (server.port == 0 || guests < 1 || computers < 0 || 1 + guests + computers > kPlayers) {
    return Fail(QStringLiteral("usage: bot_game --port N [--guests 1..3] [--computers N] [--pace MS]"));
  }

  std::array<SeatRequest, kPlayers> seats{};
  seats[0] = {SeatKind::Host, QStringLiteral("Host")};
  for (int p = 1; p <= guests; ++p) seats[p] = {SeatKind::Guest, {}};
  for (int p = 1 + guests; p < 1 + guests + computers; ++p) seats[p] = {SeatKind::Computer, QStringLiteral("Computer")};

  std::vector<std::unique_ptr<BotPlayer>> bots;
  bots.push_back(std::make_unique<BotPlayer>(QStringLiteral("Host")));
  for (int p = 1; p <= guests; ++p) bots.push_back(std::make_unique<BotPlayer>(QStringLiteral("Guest %1").arg(p)));
  for (auto& bot : bots) bot->SetPace(pace);

  QString failure;
  auto fail = [&](const QString& why) {
    if (failure.isEmpty()) failure = why;
    app.exit(1);
  };
  bool started = false;
  int joined = 0;
  BotPlayer& host = *bots[0];
  for (int i = 0; i < static_cast<int>(bots.size()); ++i) {
    BotPlayer* bot = bots[i].get();
    QObject::connect(bot, &BotPlayer::failed, &app, [&fail, i](const QString& why) {
      fail(QStringLiteral("player %1 failed: %2").arg(i).arg(why));
    });
    QObject::connect(bot, &BotPlayer::closed, &app, [&fail, bot, i](const QString& reason) {
      if (!bot->finished()) fail(QStringLiteral("player %1 lost its connection before the end: %2").arg(i).arg(reason));
    });
    QObject::connect(bot, &BotPlayer::eventApplied, &app, [&started] {
      if (!started) Say(QStringLiteral("started"));
      started = true;
    });
    QObject::connect(bot, &BotPlayer::gameOver, &app, [&] {
      for (const auto& b : bots) {
        if (!b->finished()) return;
      }
      app.exit(0);
    });
    QObject::connect(bot, &BotPlayer::refused, &app, [&fail, i](const QString& reason, const QString& about) {
      fail(QStringLiteral("player %1 was refused: %2 for %3").arg(i).arg(reason, about));
    });
  }
  // Guests join one after the other once the room is open; the host starts
  // when the last one is in.
  QObject::connect(&host, &BotPlayer::welcomed, &app, [&] {
    if (joined > 0) return;
    Say(QStringLiteral("code %1").arg(host.code()));
    joined = 1;
    bots[1]->Join(host.invitation());
  });
  for (int i = 1; i < static_cast<int>(bots.size()); ++i) {
    QObject::connect(bots[i].get(), &BotPlayer::welcomed, &app, [&, i] {
      if (i + 1 < static_cast<int>(bots.size())) {
        bots[i + 1]->Join(host.invitation());
      } else {
        host.Start();
      }
    });
  }

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
      input.setEnabled(false);
      return;
    }
    if (QByteArray(buffer, static_cast<int>(got)).contains("hurry")) {
      for (auto& bot : bots) bot->SetPace(0);
    }
  });
  QTimer::singleShot(timeoutS * 1000, &app, [&] { fail(QStringLiteral("no winner after %1 s").arg(timeoutS)); });

  host.Host(server, seats);
  const int code = app.exec();
  if (code != 0) return Fail(failure);

  const WirePosition final = Capture(host.game());
  if (host.game().CheckWinner() <= 0) return Fail(QStringLiteral("the game ended without a winner"));
  for (int i = 0; i < static_cast<int>(bots.size()); ++i) {
    const BotPlayer& bot = *bots[i];
    if (!bot.verdict().verified) return Fail(QStringLiteral("player %1: dice not verified: %2").arg(i).arg(bot.verdict().problem));
    if (bot.verdict().rollsChecked < 10) return Fail(QStringLiteral("player %1 checked only %2 rolls").arg(i).arg(bot.verdict().rollsChecked));
    if (!bot.replica().error().isEmpty()) return Fail(QStringLiteral("player %1: %2").arg(i).arg(bot.replica().error()));
    if (!(Capture(bot.game()) == final)) return Fail(QStringLiteral("player %1 ends on another board").arg(i));
  }
  Say(QStringLiteral("won by colour %1, %2 rolls checked by each of %3 players")
          .arg(host.game().CheckWinner())
          .arg(host.verdict().rollsChecked)
          .arg(bots.size()));
  return 0;
}
