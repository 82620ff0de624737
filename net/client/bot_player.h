// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A network player without a screen: a client session with its own copy of
// the game that rolls and moves for its seats when their turn comes. Tests
// and the load generator play through it.
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

#include "client/client_session.h"
#include "position.h"

QT_BEGIN_NAMESPACE
class QTimer;
QT_END_NAMESPACE

namespace brisko {
class Game;
class HeadlessWindow;
}  // namespace brisko

namespace brisko::net {

// A headless player's choice: the furthest of its pieces that can move, else
// the first that can enter; nothing when no move changes the board.
std::optional<Move> FurthestPieceFirst(const Position& position);

class BotPlayer : public QObject {
  Q_OBJECT

 public:
  explicit BotPlayer(QString name, QObject* parent = nullptr);
  ~BotPlayer() override;

  void Host(const Invitation& server, const std::array<SeatRequest, kPlayers>& seats) { session_->Host(server, seats); }
  void Join(const Invitation& invitation, int colour = -1) { session_->Join(invitation, name_, colour); }
  void Rejoin() { session_->Rejoin(); }
  void Start() { session_->Start(); }
  void Leave() { session_->Leave(); }
  // Cuts the connection without a word, as a crash or a lost network would,
  // and does not come back by itself.
  void Vanish();

  // How long the bot waits before each roll or move: 0 plays at once.
  void SetPace(int milliseconds) { paceMs_ = milliseconds; }
  // Whether it acts for its seats at all.
  void SetActive(bool active) { active_ = active; }

  ClientSession& session() { return *session_; }
  const Game& game() const;
  const Replica& replica() const { return session_->replica(); }
  const QString& code() const { return session_->code(); }
  const Invitation& invitation() const { return session_->invitation(); }
  unsigned colours() const { return session_->colours(); }
  bool finished() const { return finished_; }
  const DiceCheck::Verdict& verdict() const { return session_->verdict(); }
  int eventsApplied() const { return events_; }

 signals:
  void welcomed();
  void eventApplied();
  void refused(const QString& reason, const QString& about);
  void gameOver(bool diceVerified);
  void failed(const QString& why);
  void closed(const QString& reason);

 private:
  void Act();

  QString name_;
  std::unique_ptr<HeadlessWindow> window_;
  ReplayRandom* random_ = nullptr;
  std::unique_ptr<Game> game_;
  std::unique_ptr<ClientSession> session_;
  QTimer* actTimer_ = nullptr;
  int paceMs_ = 0;
  bool active_ = true;
  bool finished_ = false;
  int events_ = 0;
};

}  // namespace brisko::net
