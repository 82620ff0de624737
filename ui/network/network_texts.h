// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The words of network play that more than one place says: colours, who
// plays what, the dice's verdict, and how a network game ended. A reason
// that comes from the network is only ever a key into these texts, never
// shown itself.
#pragma once

#include <QCoreApplication>
#include <QString>

#include "client/dice_check.h"

namespace brisko::ui {

class NetworkTexts {
  Q_DECLARE_TR_FUNCTIONS(brisko::ui::NetworkTexts)
};

// "Red", "Blue", "Green" or "Yellow".
QString ColourText(int player);
// The colours of a bit set (bit 0 Red): "Blue", "Red and Green",
// "Red, Green and Yellow".
QString ColoursText(unsigned colours);
// "You play Blue." (or that this player plays no colour).
QString YouPlayText(unsigned colours);
// Whether every die of the game was fair, and how many rolls were checked.
QString VerdictText(const net::DiceCheck::Verdict& verdict);

// What this computer's keyring said about a seat pass for the game joined.
enum class KeptPass {
  NotAsked,    // hosting: the seats are the host's from the start
  NoKeyring,   // no keyring answered, so nothing could have been kept
  None,        // the keyring holds no pass for this player in this game
  Outdated,    // the pass it held was refused: the player left, or the game is another
};

// What the player's side knew when a network game ended.
struct EndSituation {
  bool welcomed = false;  // the server had let this player in
  bool hosting = false;   // this player opened the room
  bool dedicated = false; // on a dedicated server, not one inside this program
  QString where;          // host:port tried
  QString name;           // the name this player joined with
  KeptPass pass = KeptPass::NotAsked;
};

// Whether friends in a browser can join the game this player hosts.
enum class BrowserReach {
  AuthorityServer,  // a dedicated server that names no fingerprint: a public authority signed its certificate
  PinnedServer,     // a dedicated server whose certificate is its own, named by its fingerprint
  PlainServer,      // a dedicated server without encryption, for tests
  NoPage,           // this computer, without the game's page installed
  SelfSigned,       // this computer, encrypted with a certificate made for the game alone
  OpenOnNetwork,    // this computer, open to browsers of its local network without encryption too
};

struct BrowserSituation {
  BrowserReach reach = BrowserReach::SelfSigned;
  // The address friends use is one of this computer's local network, so
  // browsers there could be let in without encryption.
  bool localNetwork = false;
  QString link;  // the link browsers open, once the room exists
};

// What friends in a browser can do, or why they cannot and what to do
// about it.
QString BrowserText(const BrowserSituation& situation);
// The choice of letting them in without encryption, and what it means.
QString PlainForBrowsersText();
QString PlainForBrowsersWarning();

// Why a network game ended (or a join or a host never began), in words for
// the player: `reason` is a word of the protocol (a refusal, a closing) or
// anything else the connection gave.
QString EndText(const QString& reason, const EndSituation& situation);

}  // namespace brisko::ui
