// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "network_texts.h"

#include <QStringList>

#include "square.h"

namespace brisko::ui {

namespace {

// Builds the reply to an "already-started" refusal from what the keyring said about a seat pass.
// NotAsked leaves the opening sentence alone. NoKeyring and None add a sentence after it saying
// why the seats cannot be taken back. Outdated replaces the whole text with a single sentence.
QString AlreadyStarted(const EndSituation& situation) {
  const QString started = NetworkTexts::tr("This game has already started; a new player cannot join it.");
  // NotAsked breaks out of the switch to the bare sentence at the end, as does any value outside
  // the enum.
  switch (situation.pass) {
    case KeptPass::NotAsked:
      break;
    case KeptPass::NoKeyring:
      return started + QLatin1Char(' ') +
             NetworkTexts::tr("If you played in it before: no seat pass was kept on this computer (it has no "
                              "keyring), so your seats cannot be taken back, and the computer plays them.");
    // Only this case names the player, because the keyring keeps a pass under the name the player
    // joined with.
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
  // Reached for NotAsked, which is the hosting case, and for any value the switch does not name.
  return started;
}

// Picks one of three texts. A host on a dedicated server is sent to check that server. A host
// whose server runs inside this program gets a text without advice. Anyone not hosting, dedicated
// or not, gets the guest's text about the invitation. `where` is the host:port that was tried.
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

// A host can compare against the fingerprint its own server printed. A guest only has the
// invitation, so the guest's text adds that it may be forged or old.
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

// QT_TRANSLATE_NOOP only marks the names for extraction under the NetworkTexts context. Its
// context must match the one that Q_DECLARE_TR_FUNCTIONS gives NetworkTexts, so that tr() below
// finds the translation at run time.
QString ColourText(int player) {
  static const char* const kColours[kPlayers] = {QT_TRANSLATE_NOOP("brisko::ui::NetworkTexts", "Red"),
                                                 QT_TRANSLATE_NOOP("brisko::ui::NetworkTexts", "Blue"),
                                                 QT_TRANSLATE_NOOP("brisko::ui::NetworkTexts", "Green"),
                                                 QT_TRANSLATE_NOOP("brisko::ui::NetworkTexts", "Yellow")};
  // An index outside 0..kPlayers-1 gives an empty string instead of reading past the array.
  if (player < 0 || player >= kPlayers) return QString();
  return NetworkTexts::tr(kColours[player]);
}

// Collects the names of the set bits in colour order; bits at kPlayers and above are ignored. It
// then joins them from the right: the last two with "and", each earlier one with a comma. Example:
// colours 13 (bits 0, 2, 3) gives Yellow, then "Green and Yellow", then "Red, Green and Yellow".
QString ColoursText(unsigned colours) {
  QStringList names;
  for (int p = 0; p < kPlayers; ++p) {
    if (colours & (1u << p)) names << ColourText(p);
  }
  // No colour bit set gives an empty string, not a sentence.
  if (names.isEmpty()) return QString();
  QString text = names.takeLast();
  // Each join is a separate translatable pattern, so a language can change the order or the
  // conjunction for each pair.
  if (!names.isEmpty()) text = NetworkTexts::tr("%1 and %2").arg(names.takeLast(), text);
  while (!names.isEmpty()) text = NetworkTexts::tr("%1, %2").arg(names.takeLast(), text);
  return text;
}

QString YouPlayText(unsigned colours) {
  // Masks to the low kPlayers bits, so a set with only higher bits also reads as a watcher.
  if ((colours & ((1u << kPlayers) - 1)) == 0) return NetworkTexts::tr("You play no colour: you watch the game.");
  return NetworkTexts::tr("You play %1.").arg(ColoursText(colours));
}

// An unverified verdict quotes its problem text after a warning. A verified one uses tr's %n
// plural form with rollsChecked, and the empty second argument leaves the text without a
// disambiguation.
QString VerdictText(const net::DiceCheck::Verdict& verdict) {
  if (!verdict.verified) {
    return NetworkTexts::tr("WARNING: the dice of this game do not match the server's commitment: %1")
        .arg(verdict.problem);
  }
  return NetworkTexts::tr("Every die of this game (%n roll(s)) was checked against the server's commitment: all are "
                          "fair.",
                          "", verdict.rollsChecked);
}

// Each reach has its own explanation. AuthorityServer and OpenOnNetwork quote the link once it is
// known, that is once the room exists, and give a general sentence before that.
QString BrowserText(const BrowserSituation& situation) {
  switch (situation.reach) {
    case BrowserReach::AuthorityServer:
      if (situation.link.isEmpty()) {
        return NetworkTexts::tr("Friends in a browser can join too, if the server serves the game's page: the "
                                "invitation is then a link they open.");
      }
      return NetworkTexts::tr("Friends in a browser join by opening the invitation, %1, if the server serves the "
                              "game's page; friends with the game paste it into Join a game.")
          .arg(situation.link);
    case BrowserReach::PinnedServer:
      return NetworkTexts::tr("Friends in a browser cannot join on this server: its certificate is its own, named "
                              "by the fingerprint in its address, and browsers trust only certificates from a public "
                              "certificate authority. The server needs a certificate from a public authority (the "
                              "README shows how); its address then needs no fingerprint.");
    case BrowserReach::PlainServer:
      return NetworkTexts::tr("Friends in a browser cannot join on this server: it has no encryption, which is for "
                              "tests. A server with a certificate from a public certificate authority lets them "
                              "join (the README shows how).");
    case BrowserReach::NoPage:
      return NetworkTexts::tr("Friends in a browser cannot join from this computer: the game's page is not "
                              "installed on it. Install the brisko-qorva-server package on this computer, then host "
                              "again.");
    case BrowserReach::SelfSigned:
      // The checkbox label carries a '&' mnemonic marker. It is removed so that the quoted choice
      // reads as it appears on screen.
      if (situation.localNetwork) {
        return NetworkTexts::tr("Friends in a browser cannot join yet: this computer's certificate is made for this "
                                "game alone, which only the game can check, so browsers do not trust it. To let "
                                "browsers on your local network join, choose \"%1\".")
            .arg(PlainForBrowsersText().remove(QLatin1Char('&')));
      }
      return NetworkTexts::tr("Friends in a browser cannot join: this computer's certificate is made for this game "
                              "alone, which only the game can check, so browsers do not trust it. They can join on a "
                              "dedicated server with a certificate from a public certificate authority, or, with an "
                              "address of your local network as the address friends use, without encryption.");
    // The plain-connection warning is always appended here, so whoever opens the network to
    // browsers also reads that the traffic is readable and changeable.
    case BrowserReach::OpenOnNetwork: {
      const QString join =
          situation.link.isEmpty()
              ? NetworkTexts::tr("Friends in a browser on this network can join: the invitation is then a link they "
                                 "open.")
              : NetworkTexts::tr("Friends in a browser on this network join by opening the invitation, %1; friends "
                                 "with the game paste it into Join a game.")
                    .arg(situation.link);
      return join + QLatin1Char(' ') + PlainForBrowsersWarning();
    }
  }
  // Reached only for a value outside the enum.
  return QString();
}

// The '&' marks B as the keyboard mnemonic of the checkbox. BrowserText strips it when it quotes
// this label.
QString PlainForBrowsersText() { return NetworkTexts::tr("Let &browsers on this network join without encryption"); }

QString PlainForBrowsersWarning() {
  return NetworkTexts::tr("The connection is not private: anyone on this network can read the game's messages and "
                          "change them.");
}

// Compares `reason` against fixed protocol words in turn, and the first match wins. An unknown
// reason is never shown itself. `hosting` changes the text for server-gone, and `welcomed` changes
// it for game-over and for the fallback at the end.
QString EndText(const QString& reason, const EndSituation& situation) {
  // Refusals of a join or a create, and closings before anything began.
  if (reason == QLatin1String("already-started")) return AlreadyStarted(situation);
  if (reason == QLatin1String("certificate-mismatch")) return CertificateMismatch(situation);
  if (reason == QLatin1String("certificate-untrusted")) {
    return NetworkTexts::tr("Not connected to %1: no certificate authority this computer trusts vouches for the "
                            "server's certificate (or it names another host). A game hosted on a computer has a "
                            "certificate of its own: ask the host for the invitation that names its fingerprint "
                            "(brisko-qorva://...?sha256=...).")
        .arg(situation.where);
  }
  if (reason == QLatin1String("unsupported-version")) {
    return NetworkTexts::tr("Not connected: the server runs another version of Brisko Qorva.");
  }
  if (reason == QLatin1String("no-such-room")) {
    return NetworkTexts::tr("No game is open with this invitation's code: the game may have ended, or the "
                            "invitation is mistyped.");
  }
  // Both refusals mean that no seat is left for a friend, so they share one text.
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
    // The host cannot have left its own game, so only the server is blamed.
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
    // A player who was let in saw the game end; one who was not found it already over when
    // joining.
    return situation.welcomed ? NetworkTexts::tr("The game is over and its room has closed.")
                              : NetworkTexts::tr("This game is already over.");
  }
  if (reason == QLatin1String("room-ended")) return NetworkTexts::tr("The game's room has closed.");
  // Anything else is the connection's own word, or a stranger's.
  if (!situation.welcomed) return CouldNotConnect(situation);
  return NetworkTexts::tr("The network game has ended: the connection to its server is lost.");
}

}  // namespace brisko::ui
