// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A network player without a screen: it hosts or joins a room, keeps its own
// copy of the game in step with the server's, rolls and moves for its seats
// when their turn comes, and checks the dice when the game ends. Tests and
// the load generator play through it.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <array>
#include <memory>

#include "client_connection.h"
#include "dice_check.h"
#include "protocol.h"

QT_BEGIN_NAMESPACE
class QTimer;
QT_END_NAMESPACE

namespace brisko {
class Game;
class HeadlessWindow;
}  // namespace brisko

namespace brisko::net {

class ReplayRandom;
class Replica;

class BotPlayer : public QObject {
  Q_OBJECT

 public:
  explicit BotPlayer(QString name, QObject* parent = nullptr);
  ~BotPlayer() override;

  // Opens a room on `server` with these seats; the host seats are this bot's.
  void Host(const Invitation& server, const std::array<SeatRequest, kPlayers>& seats);
  void Join(const Invitation& invitation, int colour = -1);
  // Connects again and takes its seats back with its token.
  void Rejoin();
  // Asks the server to start the game (the host only).
  void Start();
  void Leave();
  // Cuts the connection without a word, as a crash or a lost network would.
  void Vanish();

  // How long the bot waits before each roll or move: 0 plays at once.
  void SetPace(int milliseconds) { paceMs_ = milliseconds; }
  // Whether it acts for its seats at all (a host may only watch).
  void SetActive(bool active) { active_ = active; }

  const Game& game() const;
  const Replica& replica() const;
  const QString& code() const { return code_; }
  const Invitation& invitation() const { return invitation_; }
  unsigned colours() const { return colours_; }
  bool finished() const { return finished_; }
  const DiceCheck::Verdict& verdict() const { return verdict_; }
  int eventsApplied() const { return events_; }

 signals:
  void welcomed();
  void seatsChanged(const QJsonObject& seats);
  void eventApplied(const QJsonObject& event);
  void refused(const QJsonObject& refusal);
  // The server revealed its secret and this bot checked every die.
  void gameOver(bool diceVerified);
  void failed(const QString& why);
  void closed(const QString& reason);

 private:
  void OnMessage(const QJsonObject& message);
  void Act();
  void SendIntention(QJsonObject message);

  QString name_;
  ClientConnection connection_;
  Invitation invitation_;
  std::unique_ptr<HeadlessWindow> window_;
  ReplayRandom* random_ = nullptr;
  std::unique_ptr<Game> game_;
  std::unique_ptr<Replica> replica_;
  QTimer* actTimer_ = nullptr;
  QJsonObject pendingHello_;
  QByteArray token_;
  QByteArray nonce_;
  QString code_;
  unsigned colours_ = 0;
  int paceMs_ = 0;
  bool active_ = true;
  bool finished_ = false;
  qint64 nextId_ = 1;
  int events_ = 0;
  DiceCheck::Verdict verdict_;
};

}  // namespace brisko::net
