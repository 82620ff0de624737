// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A network game in the main window: hosting (with a server inside the
// program, or on a dedicated one) or joining, and what the window's controls
// do meanwhile. The window's game follows the server; the player's roll and
// drops go to the server as intentions, and only for the player's own seats
// on their turn.
#pragma once

#include <QJsonArray>
#include <QObject>
#include <QTimer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "board/move_route.h"
#include "client/client_session.h"
#include "network_texts.h"
#include "protocol/invitation.h"
#include "protocol/protocol.h"
#include "server/game_server.h"
#include "square.h"

namespace brisko {
class Game;
class Window;
}  // namespace brisko

namespace brisko::net {
struct Credentials;
}  // namespace brisko::net

namespace brisko::ui {

class SwitchRandom;

// Whether `host` is an address literal that only this computer or its local
// network reaches: IPv4 10/8, 172.16/12, 192.168/16, 169.254/16, 127/8 and
// IPv6 fc00::/7 and ::1 (in brackets or not). Names and every other address
// are not.
bool IsLocalNetworkAddress(const QString& host);
// The folder of the game's page for browsers on this computer: the first of
// $BRISKO_WEB_ROOT, /usr/share/brisko-qorva/web and the build tree's
// web/site beside the program that holds an index.html; empty when none
// does.
QString FindWebRoot();
// What friends in a browser can do in a room opened for `friends` (with
// its code once the room exists): on the server inside this program
// (`hostedHere`, which `servesPage` or not, `plainOnNetwork` or not) or on
// the dedicated server `friends` names.
BrowserSituation BrowsersFor(const net::Invitation& friends, bool hostedHere, bool servesPage, bool plainOnNetwork);

class NetworkPlay : public QObject, public MoveRoute {
  Q_OBJECT

 public:
  NetworkPlay(brisko::Game& game, brisko::Window& window, SwitchRandom& random, QObject* parent = nullptr);
  ~NetworkPlay() override;

  // Hosts a game on a server inside this program, listening on `port` of
  // every address; friends reach it at `address`. Returns an error text, or
  // an empty one. Hosting and joining leave the network game the window
  // holds first.
  // `limits` are the server's (tests speed up its die). With
  // `plainOnNetwork`, and an `address` of the local network, the server
  // listens on that address alone and takes browsers without encryption
  // there too.
  QString HostHere(quint16 port, const QString& address, const std::array<net::SeatRequest, kPlayers>& seats,
                   const net::ServerLimits& limits = {}, bool plainOnNetwork = false);
  // Opens the room on a dedicated server (its address as an invitation
  // without a code: brisko-qorva://host:port).
  QString HostOn(const QString& server, const std::array<net::SeatRequest, kPlayers>& seats);
  QString Join(const QString& invitation, const QString& name);
  void Start();
  // Leaves the network game (the computer plays this player's seats on) and
  // hands the window back to games at one computer. `then` runs once the
  // server inside this program, if any, has told the friends the game is
  // over and shown them its dice (within a second); at once without one.
  void Stop(const std::function<void()>& then = {});

  // A network game is in the window: from Host or Join until it is left (a
  // new game, another Host or Join). A game that reached the board stays in
  // view after it ends, as it ended.
  bool Active() const { return active_; }
  // The network game in the window has ended (the room closed, the server
  // went, ...).
  bool Ended() const { return ended_; }
  // Joining, waiting to start or playing: not yet ended, nor won.
  bool Live() const;
  bool Hosting() const { return server_ != nullptr; }
  // The line friends paste to join, once the room exists: the link where
  // browsers can use it, which the game takes too.
  QString InvitationText() const;
  // What friends in a browser can do in the room this player hosts.
  BrowserSituation Browsers() const;
  const QJsonArray& Seats() const { return session_->seats(); }
  const net::ClientSession& Session() const { return *session_; }
  // The server inside this program while hosting, else null.
  const net::GameServer* Server() const { return server_.get(); }
  bool Started() const { return session_->InGame() || session_->Over(); }
  // The name of the player at `colour` in the network game, else empty.
  QString SeatName(int colour) const;
  // What exiting this program now would do to friends in the game, as a
  // question for the host; empty when it would do them no harm.
  QString ExitQuestion() const;

  // The window's controls.
  bool MayRoll() const;
  void Roll();
  // MoveRoute: only this player's pieces, on their turn; drops go to the
  // server.
  bool Engaged() const override { return active_; }
  bool MayLift(Square source) const override;
  void Drop(Square sender, Square source) override;
  void AnimationTick();
  void AutoRollChanged(bool checked);
  // Takes back this player's seats from the computer.
  void TakeSeatBack();
  // Whether the computer plays one of this player's seats while they were
  // away or idle.
  bool SeatTakenOver() const;

 signals:
  // Something the player should read in the network dialog's status line.
  void status(const QString& text);
  // How the game under way stands, for the main window: `lasting` news holds
  // until the next (a lost connection, the end of the game).
  void windowNews(const QString& text, bool lasting);
  // The seats in the room changed (who joined, who is connected).
  void seatsChanged();
  // The window's roll controls may have changed.
  void turnChanged();
  // The network game is over for this window; the text says how it ended.
  void finished(const QString& text);
  // The time this player has left to act before the computer takes their
  // seat, counting down on the line over the board; empty when it is over.
  void countdown(const QString& text);
  // Whether the line over the board offers to take this player's seat back.
  void seatBackOffered(bool offered);
  // The window went into a network game (Host, Join) or came out of one.
  void engagedChanged();

 private:
  void Connect();
  // Drops the session without a word and makes a fresh one.
  void ReplaceSession();
  QString Begin();
  // Out of the network game without a word to the server: the window goes
  // back to games at one computer.
  void Drop();
  // The server inside this program, if any, closes; a new game may listen
  // on its port at once.
  void CloseServer();
  // The join itself, once the keyring has said whether an earlier run of
  // the program held seats in this game (`keyring`: whether it answered).
  void JoinWith(const net::Invitation& where, const QString& name, const QByteArray& pass, bool keyring);
  EndSituation Situation() const;
  // The key of this game's seat pass in the keyring (its invitation).
  QString PassKey() const;
  void OnApplied();
  void OnEnded(const QString& reason);
  void RollIfAutomatic();
  void OnSeatsChanged();
  void OnHurried(int player, int seconds);
  void CountDown();
  QString CountdownText() const;
  int UntilNextSecond() const;
  void StopCountdown();

  brisko::Game& game_;
  brisko::Window& window_;
  SwitchRandom& random_;
  std::unique_ptr<net::ClientSession> session_;
  std::unique_ptr<net::GameServer> server_;
  std::unique_ptr<net::Credentials> credentials_;
  net::Invitation friends_;
  bool active_ = false;
  bool ended_ = false;
  bool welcomed_ = false;   // the server let this player in
  bool opensRoom_ = false;  // Host, not Join
  bool hostedHere_ = false; // on the server inside this program
  bool servesPage_ = false;
  bool plainOnNetwork_ = false;
  KeptPass keptPass_ = KeptPass::NotAsked;
  bool autoRoll_ = false;
  bool rollSent_ = false;
  bool lost_ = false;
  bool startTold_ = false;  // the dialog has said the game is under way
  QString verdict_;         // what the check of the dice said, once it has
  QJsonArray seatsBefore_;  // the seats as last told, to tell what changed
  QTimer* countdown_ = nullptr;
  int hurryPlayer_ = 0;
  qint64 hurryEnd_ = 0;     // when the computer takes over, on the steady clock
  // This player's name: the key of the seat pass (with the invitation), and
  // what a join by an old pass falls back on.
  QString joinName_;
  // Counts network games, so that an answer meant for one that was left
  // does not reach the next.
  int generation_ = 0;
};

}  // namespace brisko::ui
