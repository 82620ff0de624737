// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bot_player.h"

#include <QJsonArray>
#include <QTimer>

#include "fair_dice.h"
#include "game.h"
#include "hand_over.h"
#include "headless_window.h"
#include "replica.h"
#include "secure_random.h"

namespace brisko::net {

// The timer is single-shot, so each start() in OnMessage replaces any pending act and Act runs
// paceMs_ after the latest welcome or event. The opened handler sends whatever pendingHello_ Host,
// Join or Rejoin last prepared, so those methods set it before calling Open.
BotPlayer::BotPlayer(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {
  actTimer_ = new QTimer(this);
  actTimer_->setSingleShot(true);
  connect(actTimer_, &QTimer::timeout, this, &BotPlayer::Act);
  connect(&connection_, &ClientConnection::opened, this, [this] { connection_.Send(pendingHello_); });
  connect(&connection_, &ClientConnection::received, this, &BotPlayer::OnMessage);
  connect(&connection_, &ClientConnection::closed, this, &BotPlayer::closed);
  // A fresh copy of the game until the server's welcome fills it.
  window_ = std::make_unique<HeadlessWindow>();
  // The raw pointer is taken before ownership moves into the Game, because the Replica needs the
  // same ReplayRandom. The order matters: the window and random feed the Game, the window is
  // attached to it, and only then is the Replica built over all three.
  auto random = std::make_unique<ReplayRandom>();
  random_ = random.get();
  game_ = std::make_unique<Game>(*window_, std::move(random));
  window_->Attach(game_.get());
  replica_ = std::make_unique<Replica>(*game_, *window_, *random_);
}

BotPlayer::~BotPlayer() = default;

const Game& BotPlayer::game() const { return *game_; }
const Replica& BotPlayer::replica() const { return *replica_; }

// Only Host and Computer seats carry a name; every other seat sends its kind alone. The server is
// kept in invitation_ so a later Rejoin reopens the same address.
void BotPlayer::Host(const Invitation& server, const std::array<SeatRequest, kPlayers>& seats) {
  QJsonArray list;
  for (const SeatRequest& seat : seats) {
    QJsonObject s{{"kind", SeatKindName(seat.kind)}};
    if (seat.kind == SeatKind::Host || seat.kind == SeatKind::Computer) s.insert("name", seat.name);
    list.append(s);
  }
  invitation_ = server;
  pendingHello_ = QJsonObject{{"type", "create"}, {"seats", list}};
  connection_.Open(server);
}

void BotPlayer::Join(const Invitation& invitation, int colour) {
  invitation_ = invitation;
  pendingHello_ = QJsonObject{{"type", "join"}, {"code", invitation.code}, {"name", name_}};
  // A negative colour, the default -1, leaves the choice to the server. Any other value indexes
  // kColourNames, so it must be a valid player index.
  if (colour >= 0) pendingHello_.insert("colour", QLatin1String(kColourNames[colour]));
  connection_.Open(invitation);
}

// The game stack is rebuilt in the same order as in the constructor, so the welcome starts from an
// untouched copy. The hello names the room by code_ and the seats by the token from the last
// welcome, not by name.
void BotPlayer::Rejoin() {
  // The welcome carries the whole position; the old copy is dropped.
  window_ = std::make_unique<HeadlessWindow>();
  auto random = std::make_unique<ReplayRandom>();
  random_ = random.get();
  game_ = std::make_unique<Game>(*window_, std::move(random));
  window_->Attach(game_.get());
  // The dice check holds this bot's own nonce, set in the lobby. It is copied out before the old
  // Replica is destroyed and put back into the new one, so the final reveal can still be checked
  // after a reconnect.
  const DiceCheck dice = replica_->dice();
  replica_ = std::make_unique<Replica>(*game_, *window_, *random_);
  replica_->dice() = dice;
  pendingHello_ = QJsonObject{{"type", "join"}, {"code", code_}, {"token", QString::fromLatin1(token_.toHex())}};
  connection_.Open(invitation_);
}

void BotPlayer::Start() { SendIntention(QJsonObject{{"type", "start"}}); }

void BotPlayer::Leave() { SendIntention(QJsonObject{{"type", "leave"}}); }

void BotPlayer::Vanish() {
  actTimer_->stop();
  // This drops every connection from connection_ to this bot, so the closed signal that Abort may
  // raise is never forwarded as closed.
  connection_.disconnect(this);
  connection_.Abort();
  // Reconnect the signals for a later rejoin.
  connect(&connection_, &ClientConnection::opened, this, [this] { connection_.Send(pendingHello_); });
  connect(&connection_, &ClientConnection::received, this, &BotPlayer::OnMessage);
  connect(&connection_, &ClientConnection::closed, this, &BotPlayer::closed);
}

void BotPlayer::SendIntention(QJsonObject message) {
  // Ids rise from 1 across the bot's whole life and are not reset by Rejoin.
  message.insert("id", nextId_++);
  connection_.Send(message);
}

void BotPlayer::OnMessage(const QJsonObject& message) {
  const QString type = message.value(QLatin1String("type")).toString();
  if (type == QLatin1String("welcome")) {
    // The token and code are kept for Rejoin. Copying the code into invitation_ makes a reopened
    // connection address the room even when the bot hosted it, since Host's invitation had no code
    // yet.
    token_ = QByteArray::fromHex(message.value(QLatin1String("token")).toString().toLatin1());
    code_ = message.value(QLatin1String("code")).toString();
    invitation_.code = code_;
    // colours_ is a bit mask with bit p set for each seat the server gives this bot. Names that
    // ColourFromName rejects are skipped. For example, colours mapping to players 0 and 2 give
    // 0b101, which is 5.
    colours_ = 0;
    for (const QJsonValue& colour : message.value(QLatin1String("colours")).toArray()) {
      const int p = ColourFromName(colour.toString());
      if (p >= 0) colours_ |= 1u << p;
    }
    if (!replica_->ApplyWelcome(message)) {
      emit failed(replica_->error());
      return;
    }
    // A nonce is made only once, in the lobby; a rejoin welcome finds nonce_ already set and sends
    // nothing. It is stored in the dice check before it is sent, so the check can later count it.
    if (message.value(QLatin1String("phase")).toString() == QLatin1String("lobby") && nonce_.isEmpty()) {
      nonce_ = SecureRandomBytes(kNonceBytes);
      replica_->dice().SetOwnNonce(nonce_);
      SendIntention(QJsonObject{{"type", "nonce"}, {"value", QString::fromLatin1(nonce_.toHex())}});
    }
    emit welcomed();
    actTimer_->start(paceMs_);
  } else if (type == QLatin1String("event")) {
    if (!replica_->ApplyEvent(message)) {
      emit failed(replica_->error());
      return;
    }
    ++events_;
    emit eventApplied(message);
    actTimer_->start(paceMs_);
  } else if (type == QLatin1String("reveal")) {
    const QByteArray secret = QByteArray::fromHex(message.value(QLatin1String("secret")).toString().toLatin1());
    // Every die is checked against the server's secret. Setting finished_ stops Act for good, and
    // the pending act is cancelled.
    verdict_ = replica_->dice().Check(secret);
    finished_ = true;
    actTimer_->stop();
    emit gameOver(verdict_.verified);
  } else if (type == QLatin1String("seats")) {
    emit seatsChanged(message);
  } else if (type == QLatin1String("refused")) {
    emit refused(message);
  }
}

void BotPlayer::Act() {
  // While the replica is still playing out a roll, the position is not final, so the bot waits for
  // the next event to restart the timer.
  if (!active_ || finished_ || !replica_->started() || replica_->rolling()) return;
  const Game& game = *game_;
  const int owing = OwingPlayer(game);
  // Act sends only for a seat whose bit is in colours_ and which the game marks as human.
  if (!(colours_ & (1u << owing)) || !game.IsHuman[owing]) return;
  if (game.AwaitingRoll) {
    SendIntention(QJsonObject{{"type", "roll"}});
    return;
  }
  // The first move the drag-over rule accepts and the drop rule would carry
  // out: a piece of this colour onto the square its die points to.
  const int steps = game.DieValue + 1;
  const auto& path = game.PathLists[owing];
  auto tryDrop = [&](Square from, Square to) {
    // Cells of this player hold owing + 1. A target that already holds one of its own pieces is
    // passed over, and the scan goes on.
    if (game.SquareOwner(to) == owing + 1) return false;
    SendIntention(QJsonObject{{"type", "drop"},
                              {"from", QString::fromStdString(SquareName(from))},
                              {"to", QString::fromStdString(SquareName(to))}});
    return true;
  };
  // The highest start is kPathLength - 1 - steps, so path[i + steps] never passes the last square.
  // With steps 3, the first try is kPathLength - 4, whose target is the last square. Pieces
  // furthest along are tried first. If nothing fits, no message is sent.
  for (int i = kPathLength - 1 - steps; i >= 0; --i) {
    if (game.PathCells[owing][i] == owing + 1 && tryDrop(path[i], path[i + steps])) return;
  }
  if (steps == 6) {
    // Yard slots are tried in order, and the first occupied one moves onto path[0] if that square
    // is not already this player's.
    for (int slot = 0; slot < kYardSize; ++slot) {
      if (game.YardSlots[owing * kYardSize + slot] == owing + 1 && tryDrop(game.YardLists[owing][slot], path[0])) return;
    }
  }
}

}  // namespace brisko::net
