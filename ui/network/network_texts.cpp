// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "network_texts.h"

#include <QStringList>

#include "square.h"

namespace brisko::ui {

namespace {

QString AlreadyStarted(const EndSituation& situation) {
  const QString started = NetworkTexts::tr("This game has already started; a new player cannot join it.");
  switch (situation.pass) {
    case KeptPass::NotAsked:
      break;
    case KeptPass::NoKeyring:
      return started + QLatin1Char(' ') +
             NetworkTexts::tr("If you played in it before: no seat pass was kept on this computer (it has no "
                              "keyring), so your seats cannot be taken back, and the computer plays them.");
    case KeptPass::None:
      return started + QLatin1Char(' ') +
             NetworkTexts::tr("If you played in it before: this computer's keyring holds no seat pass for \"%1\" "
                              "in this game (it keeps one under the name you joined with, until you log out), so "
                              "your seats cannot be taken back, and the computer plays them.")
                 .arg(situation.name);
    case KeptPass::Outdated:
      return NetworkTexts::tr("This game has already started, and the seat pass this computer kept for you in it "
                              "is no longer valid (you left the game), so your seats cannot be taken back: the "
                              "computer plays them.");
  }
  return started;
}

QString CouldNotConnect(const EndSituation& situation) {
  if (situation.hosting && situation.dedicated) {
    return NetworkTexts::tr("Could not connect to the server at %1. Check the server's address and port, and that "
                            "the server is running.")
        .arg(situation.where);
  }
  if (situation.hosting) {
    return NetworkTexts::tr("Could not connect to the game's server inside this program (%1).").arg(situation.where);
  }
  return NetworkTexts::tr("Could not connect to %1. Check the invitation's address and port, and that the host is "
                          "hosting the game now (a firewall may also block the port).")
      .arg(situation.where);
}

QString CertificateMismatch(const EndSituation& situation) {
  if (situation.hosting) {
    return NetworkTexts::tr("Not connected: the server's certificate is not the one its address names (the sha256 "
                            "fingerprint differs). Check the fingerprint the server named when it started.");
  }
  return NetworkTexts::tr("Not connected: the server's certificate is not the one the invitation names (the sha256 "
                          "fingerprint differs). Someone may be pretending to be the host, or the invitation is an "
                          "old one: ask the host to send it again.");
}

}  // namespace

QString ColourText(int player) {
  static const char* const kColours[kPlayers] = {QT_TRANSLATE_NOOP("brisko::ui::NetworkTexts", "Red"),
                                                 QT_TRANSLATE_NOOP("brisko::ui::NetworkTexts", "Blue"),
                                                 QT_TRANSLATE_NOOP("brisko::ui::NetworkTexts", "Green"),
                                                 QT_TRANSLATE_NOOP("brisko::ui::NetworkTexts", "Yellow")};
  if (player < 0 || player >= kPlayers) return QString();
  return NetworkTexts::tr(kColours[player]);
}

QString ColoursText(unsigned colours) {
  QStringList names;
  for (int p = 0; p < kPlayers; ++p) {
    if (colours & (1u << p)) names << ColourText(p);
  }
  if (names.isEmpty()) return QString();
  QString text = names.takeLast();
  if (!names.isEmpty()) text = NetworkTexts::tr("%1 and %2").arg(names.takeLast(), text);
  while (!names.isEmpty()) text = NetworkTexts::tr("%1, %2").arg(names.takeLast(), text);
  return text;
}

QString YouPlayText(unsigned colours) {
  if ((colours & ((1u << kPlayers) - 1)) == 0) return NetworkTexts::tr("You play no colour: you watch the game.");
  return NetworkTexts::tr("You play %1.").arg(ColoursText(colours));
}

QString VerdictText(const net::DiceCheck::Verdict& verdict) {
  if (!verdict.verified) {
    return NetworkTexts::tr("WARNING: the dice of this game do not match the server's commitment: %1")
        .arg(verdict.problem);
  }
  return NetworkTexts::tr("Every die of this game (%n roll(s)) was checked against the server's commitment: all are "
                          "fair.",
                          "", verdict.rollsChecked);
}

QString EndText(const QString& reason, const EndSituation& situation) {
  // Refusals of a join or a create, and closings before anything began.
  if (reason == QLatin1String("already-started")) return AlreadyStarted(situation);
  if (reason == QLatin1String("certificate-mismatch")) return CertificateMismatch(situation);
  if (reason == QLatin1String("unsupported-version")) {
    return NetworkTexts::tr("Not connected: the server runs another version of Brisko Qorva.");
  }
  if (reason == QLatin1String("no-such-room")) {
    return NetworkTexts::tr("No game is open with this invitation's code: the game may have ended, or the "
                            "invitation is mistyped.");
  }
  if (reason == QLatin1String("room-full") || reason == QLatin1String("seat-taken")) {
    return NetworkTexts::tr("Every friend's seat in this game is taken.");
  }
  if (reason == QLatin1String("too-many-failures")) {
    return NetworkTexts::tr("Too many failed attempts from this computer. Try again in a few minutes.");
  }
  if (reason == QLatin1String("server-full")) return NetworkTexts::tr("The server is full. Try again later.");
  if (reason == QLatin1String("too-many-rooms")) {
    return NetworkTexts::tr("The server holds as many games as it can. Try again later.");
  }
  if (reason == QLatin1String("too-many-connections")) {
    return NetworkTexts::tr("This computer has too many connections to the server. Close other games on it and "
                            "try again.");
  }
  if (reason == QLatin1String("bad-name")) return NetworkTexts::tr("The server does not accept that name.");
  if (reason == QLatin1String("too-few-players")) return NetworkTexts::tr("Choose at least two colours.");
  // The end of a room that this player was in.
  if (reason == QLatin1String("server-shutdown")) return NetworkTexts::tr("The game's server has closed.");
  if (reason == QLatin1String("server-gone")) {
    if (situation.hosting) return NetworkTexts::tr("The game's server cannot be reached any more.");
    return NetworkTexts::tr("The host has left or the game's server cannot be reached any more.");
  }
  if (reason == QLatin1String("host-left")) return NetworkTexts::tr("The host closed the game before it started.");
  if (reason == QLatin1String("not-started")) {
    return NetworkTexts::tr("The game was not started within half an hour, so its server closed it.");
  }
  if (reason == QLatin1String("empty")) {
    return NetworkTexts::tr("Nobody was connected to the game for five minutes, so its server closed it.");
  }
  if (reason == QLatin1String("replaced")) {
    return NetworkTexts::tr("Your seats in this game are now played from another window that joined with them.");
  }
  if (reason == QLatin1String("left")) return NetworkTexts::tr("You left the network game.");
  if (reason == QLatin1String("game-over")) {
    return situation.welcomed ? NetworkTexts::tr("The game is over and its room has closed.")
                              : NetworkTexts::tr("This game is already over.");
  }
  if (reason == QLatin1String("room-ended")) return NetworkTexts::tr("The game's room has closed.");
  // Anything else is the connection's own word, or a stranger's.
  if (!situation.welcomed) return CouldNotConnect(situation);
  return NetworkTexts::tr("The network game has ended: the connection to its server is lost.");
}

}  // namespace brisko::ui
