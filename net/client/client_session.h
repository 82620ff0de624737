// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A player's side of a network game: the connection, the seats this player
// holds, and the local copy of the game that follows the server. The game
// window and the headless players both play through it.
//
// The local game is never moved by this side alone: a roll or a drop goes to
// the server as an intention, and the local game changes when the server's
// event comes back, through the same calls the server made.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <array>

#include "client/client_connection.h"
#include "client/dice_check.h"
#include "protocol/protocol.h"
#include "client/replica.h"

QT_BEGIN_NAMESPACE
class QTimer;
QT_END_NAMESPACE

namespace brisko {
class Game;
class Window;
}  // namespace brisko

namespace brisko::net {

// What a player needs to take their seats back in a game under way, even
// from a new run of the program: the seat token, and for the dice check the
// player's own nonce and the server's commitment as first seen.
struct SeatPass {
  QByteArray token;
  QByteArray nonce;
  QByteArray commitment;

  bool IsValid() const;
  // The pass as one line of JSON, and back (empty or invalid text gives an
  // invalid pass).
  QByteArray ToBytes() const;
  static SeatPass FromBytes(const QByteArray& bytes);
};

class ClientSession : public QObject {
  Q_OBJECT

 public:
  // `game` must take its chance from `random` and draw on `window`.
  ClientSession(Game& game, Window& window, ReplayRandom& random, QObject* parent = nullptr);
  ~ClientSession() override;

  // Opens a room on `server` with these seats; the host seats are this
  // player's.
  void Host(const Invitation& server, const std::array<SeatRequest, kPlayers>& seats);
  void Join(const Invitation& invitation, const QString& name, int colour = -1);
  // Takes back the seats of an earlier run with its pass (a join by token).
  void Resume(const Invitation& invitation, const SeatPass& pass);
  // Asks the server to start the game (the host only). Waits for a player's
  // nonce still on its way.
  void Start();
  // Gives up this player's seats (the computer plays them on) and closes
  // once the server has the message; from then on the session follows
  // nothing more.
  void Leave();
  bool Leaving() const { return leaving_; }
  // Drops the connection without a word, as a crash would.
  void Abort();
  // After a lost connection the session tries again with its token, every
  // few seconds, until the room is gone. On by default.
  void SetReconnect(bool on) { reconnect_ = on; }
  // Connects again now and takes the seats back with the token.
  void Rejoin();

  // A tick of the window's own die timer while a roll turns.
  void AnimationTick() { replica_.AnimationTick(); }

  bool SendRoll();
  bool SendDrop(Square from, Square to);
  // Asks for every seat of this player that the computer plays back.
  bool SendResume();

  // Whether this player acts for `player` now: one of its seats, played by
  // a person (not handed to the computer), and that seat's turn.
  bool Holds(int player) const { return (colours_ & (1u << player)) != 0; }
  bool Owes(int player) const;
  bool InGame() const { return replica_.started() && !over_; }
  bool Connected() const { return connection_.IsOpen() && welcomed_; }
  bool IsHost() const { return host_; }
  bool Over() const { return over_; }
  unsigned colours() const { return colours_; }
  const QString& code() const { return code_; }
  // This player's pass, once welcomed (else invalid).
  SeatPass Pass() const;
  // Whether the last join was by an earlier run's pass.
  bool Resuming() const { return resuming_; }
  const Invitation& invitation() const { return invitation_; }
  const Replica& replica() const { return replica_; }
  const QJsonArray& seats() const { return seats_; }
  const DiceCheck::Verdict& verdict() const { return verdict_; }

 signals:
  void welcomed();
  void seatsChanged(const QJsonArray& seats);
  // An event the local game has followed.
  void applied(const QJsonObject& event);
  void refused(const QString& reason, const QString& about);
  // The server revealed its secret and every die of the game was checked.
  void verified(const DiceCheck::Verdict& verdict);
  // The connection is gone; the session is trying again (if it may).
  void connectionLost(const QString& reason);
  // The game is over for this player: the room ended, the server went away,
  // or the server refused the join (`reason` says which).
  void ended(const QString& reason);
  // The local game could not follow the server: a fault on one side.
  void failed(const QString& why);
  // This player owes the next step for `player`, and the computer takes
  // the seat over in `seconds` unless they act.
  void hurried(int player, int seconds);

 private:
  void OnMessage(const QJsonObject& message);
  void OnClosed(const QString& reason);
  void Send(QJsonObject message);

  Game& game_;
  ReplayRandom& random_;
  Replica replica_;
  ClientConnection connection_;
  QTimer* retry_ = nullptr;
  Invitation invitation_;
  QJsonObject hello_;
  QJsonArray seats_;
  QByteArray token_;
  QByteArray nonce_;
  // The server's commitment as first seen: a later welcome may not change it.
  QByteArray commitment_;
  QString code_;
  QString endReason_;
  unsigned colours_ = 0;
  bool host_ = false;
  bool welcomed_ = false;
  bool over_ = false;
  bool reconnect_ = true;
  bool leaving_ = false;
  bool resuming_ = false;
  int retries_ = 0;
  int startRetries_ = 0;
  qint64 nextId_ = 1;
  DiceCheck::Verdict verdict_;
};

}  // namespace brisko::net
