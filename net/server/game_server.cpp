// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "server/game_server.h"

#include <QJsonObject>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <exception>

#include "protocol/invitation.h"

namespace brisko::net {

struct GameServer::Connection {
  quint64 id = 0;
  QWebSocket* socket = nullptr;
  QString address;
  Bucket messages;
  int strikes = 0;
  qint64 lastHeard = 0;
  QString room;  // code of the room it is in, empty before create or join
  bool closing = false;
};

struct GameServer::RoomEntry {
  std::unique_ptr<Room> room;
  QString code;
  qint64 wake = -1;  // its key in wakes_, or -1 when it waits for nothing
  quint64 number = 0;
  QString creator;  // the address that opened it
  // What the log has said of it so far.
  bool startLogged = false;
  bool winLogged = false;
  bool endLogged = false;
};

class GameServer::Output : public RoomOutput {
 public:
  explicit Output(GameServer& server) : server_(server) {}
  void Send(ConnectionId to, const QByteArray& message) override { server_.Send(to, message); }

 private:
  GameServer& server_;
};

bool GameServer::Bucket::Take(double rate, double burst, qint64 now) {
  if (!started) {
    started = true;
    tokens = burst;
    at = now;
  }
  tokens = std::min(burst, tokens + (now - at) * rate / 1000.0);
  at = now;
  if (tokens < 1) return false;
  tokens -= 1;
  return true;
}

GameServer::GameServer(ServerLimits limits, QObject* parent)
    : QObject(parent), limits_(limits), output_(std::make_unique<Output>(*this)) {
  clock_.start();
  sweep_ = new QTimer(this);
  sweep_->setInterval(static_cast<int>(std::min<qint64>(limits_.pingIntervalMs, 5'000)));
  connect(sweep_, &QTimer::timeout, this, &GameServer::Sweep);
  // One timer for every room: Qt keeps its timers in a sorted list, and a
  // timer per room made every restart of a rolling die walk thousands of them.
  wakeTimer_ = new QTimer(this);
  wakeTimer_->setSingleShot(true);
  wakeTimer_->setTimerType(Qt::PreciseTimer);
  connect(wakeTimer_, &QTimer::timeout, this, &GameServer::WakeRooms);
}

GameServer::~GameServer() {
  wakes_.clear();
  for (RoomEntry* entry : std::as_const(rooms_)) delete entry;
  rooms_.clear();
  for (Connection* c : std::as_const(connections_)) {
    c->socket->disconnect(this);
    c->socket->abort();
    c->socket->deleteLater();
    delete c;
  }
  connections_.clear();
}

void GameServer::Log(const QString& line) const {
  if (log_) log_(line);
}

const Room* GameServer::FindRoom(const QString& code) const {
  const auto it = rooms_.constFind(code);
  return it == rooms_.constEnd() ? nullptr : it.value()->room.get();
}

void GameServer::OnNewConnection() {
  while (server_->hasPendingConnections()) {
    QWebSocket* socket = server_->nextPendingConnection();
    if (socket == nullptr) return;
    socket->setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
    socket->setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
    const QString address = socket->peerAddress().toString();
    const char* refusal = nullptr;
    if (shuttingDown_) {
      refusal = "server-shutdown";
    } else if (socket->subprotocol() != QLatin1String(kSubprotocol)) {
      refusal = "unsupported-version";
    } else if (connections_.size() >= limits_.maxConnections) {
      refusal = "server-full";
    } else if (perAddress_.value(address) >= limits_.maxConnectionsPerAddress) {
      refusal = "too-many-connections";
    }
    if (refusal != nullptr) {
      Log(QStringLiteral("connection from %1 refused (%2)").arg(address, QLatin1String(refusal)));
      socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QLatin1String(refusal));
      socket->deleteLater();
      continue;
    }

    auto* c = new Connection;
    c->id = nextConnection_++;
    c->socket = socket;
    c->address = address;
    c->lastHeard = Now();
    connections_.insert(c->id, c);
    ++perAddress_[address];
    Log(QStringLiteral("connection %1 from %2 opened").arg(c->id).arg(address));

    const quint64 id = c->id;
    connect(socket, &QWebSocket::textMessageReceived, this, [this, id](const QString& text) {
      if (Connection* c = connections_.value(id)) OnText(*c, text);
    });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, id](const QByteArray&) {
      Drop(id, "binary-frame");
    });
    connect(socket, &QWebSocket::pong, this, [this, id](quint64, const QByteArray&) {
      if (Connection* c = connections_.value(id)) c->lastHeard = Now();
    });
    connect(socket, &QWebSocket::disconnected, this, [this, id] { Drop(id, "disconnected", false); });
  }
}

void GameServer::OnText(Connection& c, const QString& text) {
  if (c.closing) return;
  const qint64 now = Now();
  c.lastHeard = now;
  if (!c.messages.Take(limits_.messagesPerSecond, limits_.messageBurst, now)) {
    if (++c.strikes >= limits_.floodStrikes) {
      Drop(c.id, "flood");
      return;
    }
    Refuse(c, Refusal{QStringLiteral("rate-limited")});
    return;
  }
  // Strikes wear off with messages sent at the allowed rate.
  if (c.strikes > 0) --c.strikes;
  const auto parsed = ParseIntention(text.toUtf8());
  if (const auto* refusal = std::get_if<Refusal>(&parsed)) {
    Refuse(c, *refusal);
    return;
  }
  Dispatch(c, std::get<Intention>(parsed));
}

void GameServer::Refuse(Connection& c, const Refusal& refusal) {
  QJsonObject message{{"type", "refused"}, {"reason", refusal.reason}};
  if (!refusal.about.isEmpty()) message.insert("for", refusal.about);
  if (refusal.id >= 0) message.insert("id", refusal.id);
  Send(c.id, ToWire(message));
}

void GameServer::Dispatch(Connection& c, const Intention& intention) {
  if (intention.type == Intention::Type::Create || intention.type == Intention::Type::Join) {
    if (!c.room.isEmpty()) {
      Refuse(c, Refusal{QStringLiteral("already-in-room"), intention.id, QLatin1String(IntentionName(intention.type))});
      return;
    }
    if (intention.type == Intention::Type::Create) {
      Create(c, intention);
    } else {
      Join(c, intention);
    }
    return;
  }
  RoomEntry* entry = rooms_.value(c.room);
  if (entry == nullptr) {
    Refuse(c, Refusal{QStringLiteral("not-in-room"), intention.id, QLatin1String(IntentionName(intention.type))});
    return;
  }
  const QString code = c.room;
  const quint64 id = c.id;
  entry->room->Handle(id, intention, Now());
  // The intention may have ended the room (the host leaving a game not yet
  // started), or taken this connection out of it (leave).
  AdvanceRoom(code);
  if (Connection* again = connections_.value(id); again != nullptr && !again->room.isEmpty()) {
    const RoomEntry* still = rooms_.value(again->room);
    if (still == nullptr || !still->room->HasConnection(id)) again->room.clear();
  }
}

void GameServer::Create(Connection& c, const Intention& intention) {
  // A room outlives the connection that opened it (its host may come back),
  // so without a limit per address one address could open and leave rooms
  // until no one else can open one. An address may hold as many rooms as
  // it may hold connections.
  if (rooms_.size() >= limits_.maxRooms || roomsPerAddress_.value(c.address) >= limits_.maxConnectionsPerAddress) {
    Refuse(c, Refusal{QStringLiteral("too-many-rooms"), intention.id, QStringLiteral("create")});
    return;
  }
  int playing = 0;
  for (const SeatRequest& seat : intention.seats) {
    if (seat.kind != SeatKind::None) ++playing;
  }
  if (playing < 2) {
    Refuse(c, Refusal{QStringLiteral("too-few-players"), intention.id, QStringLiteral("create")});
    return;
  }
  QString code;
  do {
    code = NewInvitationCode();
  } while (rooms_.contains(code));
  auto* entry = new RoomEntry;
  try {
    entry->room = std::make_unique<Room>(code, intention.seats, *output_, Now(), dice_, limits_.room);
  } catch (const std::exception&) {
    delete entry;
    Refuse(c, Refusal{QStringLiteral("bad-field"), intention.id, QStringLiteral("create")});
    return;
  }
  entry->number = nextRoomNumber_++;
  entry->creator = c.address;
  ++roomsPerAddress_[c.address];
  entry->code = code;
  rooms_.insert(code, entry);
  c.room = code;
  Log(QStringLiteral("room %1 created by connection %2 (%3 colours)").arg(entry->number).arg(c.id).arg(playing));
  entry->room->AddHost(c.id, intention.id, Now());
  Schedule(*entry);
}

void GameServer::Join(Connection& c, const Intention& intention) {
  const qint64 now = Now();
  // Only failures draw on the address's allowance, but an empty allowance
  // refuses every join, so a guesser learns nothing more. Only addresses
  // that failed have an entry; the sweep forgets those whose allowance is
  // whole again.
  const double rate = limits_.failedJoinsPerMinute / 60.0;
  const auto known = failedJoins_.constFind(c.address);
  if (known != failedJoins_.constEnd() &&
      std::min(limits_.failedJoinBurst, known->tokens + (now - known->at) * rate / 1000.0) < 1) {
    Refuse(c, Refusal{QStringLiteral("too-many-failures"), intention.id, QStringLiteral("join")});
    return;
  }
  auto fail = [&] {
    Bucket& failures = failedJoins_[c.address];
    if (!failures.started) {
      failures.started = true;
      failures.tokens = limits_.failedJoinBurst;
      failures.at = now;
    }
    failures.Take(rate, limits_.failedJoinBurst, now);
  };
  const auto code = NormalizeCode(intention.code);
  RoomEntry* entry = code ? rooms_.value(*code) : nullptr;
  if (entry == nullptr || entry->room->phase() == Room::Phase::Ended) {
    fail();
    Log(QStringLiteral("connection %1 failed to join: no such room").arg(c.id));
    Refuse(c, Refusal{QStringLiteral("no-such-room"), intention.id, QStringLiteral("join")});
    return;
  }
  if (!entry->room->Join(c.id, intention, now)) {
    fail();
    Log(QStringLiteral("connection %1 failed to join room %2: wrong token").arg(c.id).arg(entry->number));
    return;
  }
  if (entry->room->HasConnection(c.id)) {
    c.room = *code;
    Log(QStringLiteral("connection %1 joined room %2%3")
            .arg(c.id)
            .arg(entry->number)
            .arg(intention.token.isEmpty() ? QString() : QStringLiteral(" again")));
  }
  // A rejoin replaces an older connection of the same player. Only a rejoin
  // can: a first join must not walk every connection of the server.
  if (!intention.token.isEmpty()) {
    QList<quint64> replaced;
    for (const Connection* other : std::as_const(connections_)) {
      if (other->id != c.id && other->room == *code && !entry->room->HasConnection(other->id)) {
        replaced.append(other->id);
      }
    }
    for (quint64 id : replaced) {
      connections_.value(id)->room.clear();
      Drop(id, "replaced");
    }
  }
  LogProgress(*entry);
  Schedule(*entry);
}

void GameServer::Send(quint64 id, const QByteArray& message) {
  Connection* c = connections_.value(id);
  if (c == nullptr || c->closing) return;
  if (c->socket->bytesToWrite() + message.size() > limits_.maxUnsentBytes) {
    Drop(id, "not-reading", false);
    return;
  }
  // A broadcast hands every member the same bytes: decode them once.
  if (message.constData() != lastSent_.constData() || message.size() != lastSent_.size()) {
    lastSent_ = message;
    lastSentText_ = QString::fromUtf8(message);
  }
  c->socket->sendTextMessage(lastSentText_);
}

void GameServer::Drop(quint64 id, const char* why, bool tell) {
  Connection* c = connections_.value(id);
  if (c == nullptr || c->closing) return;
  c->closing = true;
  connections_.remove(id);
  if (--perAddress_[c->address] <= 0) perAddress_.remove(c->address);
  Log(QStringLiteral("connection %1 closed (%2)").arg(id).arg(QLatin1String(why)));
  if (!c->room.isEmpty()) {
    if (RoomEntry* entry = rooms_.value(c->room)) {
      entry->room->Disconnected(id, Now());
      LogProgress(*entry);
      Schedule(*entry);
    }
  }
  c->socket->disconnect(this);
  if (tell && c->socket->state() == QAbstractSocket::ConnectedState) {
    c->socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QLatin1String(why));
  } else {
    c->socket->abort();
  }
  c->socket->deleteLater();
  delete c;
}

void GameServer::Schedule(RoomEntry& entry) {
  const qint64 wake = entry.room->NextWake();
  if (wake == entry.wake) return;
  Unschedule(entry);
  if (wake < 0) return;
  entry.wake = wake;
  const bool first = wakes_.empty() || wake < wakes_.begin()->first;
  wakes_.emplace(wake, &entry);
  if (first) ArmWakeTimer();
}

void GameServer::Unschedule(RoomEntry& entry) {
  if (entry.wake < 0) return;
  wakes_.erase({entry.wake, &entry});
  entry.wake = -1;
}

void GameServer::ArmWakeTimer() {
  if (wakes_.empty()) {
    wakeTimer_->stop();
    return;
  }
  wakeTimer_->start(static_cast<int>(std::clamp<qint64>(wakes_.begin()->first - Now(), 0, 3'600'000)));
}

void GameServer::WakeRooms() {
  const qint64 now = Now();
  // Rooms due now, taken out first: advancing one may schedule it again.
  QStringList due;
  while (!wakes_.empty() && wakes_.begin()->first <= now) {
    RoomEntry* entry = wakes_.begin()->second;
    wakes_.erase(wakes_.begin());
    entry->wake = -1;
    due.append(entry->code);
  }
  for (const QString& code : std::as_const(due)) AdvanceRoom(code);
  ArmWakeTimer();
}

void GameServer::AdvanceRoom(const QString& code) {
  RoomEntry* entry = rooms_.value(code);
  if (entry == nullptr) return;
  entry->room->Advance(Now());
  LogProgress(*entry);
  if (entry->room->phase() == Room::Phase::Ended) {
    RemoveRoom(code);
    return;
  }
  Schedule(*entry);
}

// A room moves on inside whatever call reached it (the host's start or the
// last nonce starts the game, a player's move wins it, a leave or a timer
// ends it), and may take more than one step in a call: a game won at the
// same wake as the room's empty timer fires. So after every call the log
// catches up with each step it has not told yet, in order. Only the server's
// own words go in: the winner by colour, never by a player's name.
void GameServer::LogProgress(RoomEntry& entry) {
  const Room& room = *entry.room;
  if (!entry.startLogged && room.started()) {
    entry.startLogged = true;
    Log(QStringLiteral("room %1 started").arg(entry.number));
  }
  if (!entry.winLogged && entry.startLogged && room.phase() != Room::Phase::Playing) {
    const int winner = room.game().CheckWinner();
    if (winner > 0) {
      entry.winLogged = true;
      Log(QStringLiteral("room %1 finished: won by %2").arg(entry.number).arg(QLatin1String(kColourNames[winner - 1])));
    }
  }
  if (!entry.endLogged && room.phase() == Room::Phase::Ended) {
    entry.endLogged = true;
    Log(QStringLiteral("room %1 ended (%2)").arg(entry.number).arg(room.endReason()));
  }
}

void GameServer::RemoveRoom(const QString& code) {
  RoomEntry* entry = rooms_.take(code);
  if (entry == nullptr) return;
  if (--roomsPerAddress_[entry->creator] <= 0) roomsPerAddress_.remove(entry->creator);
  QList<quint64> members;
  for (Connection* c : std::as_const(connections_)) {
    if (c->room == code) members.append(c->id);
  }
  for (quint64 id : members) {
    if (Connection* c = connections_.value(id)) {
      c->room.clear();
      // Let the closing message go out first.
      c->socket->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("room-ended"));
    }
  }
  Unschedule(*entry);
  delete entry;
}

void GameServer::Sweep() {
  const qint64 now = Now();
  QList<quint64> idle;
  for (Connection* c : std::as_const(connections_)) {
    if (now - c->lastHeard >= limits_.idleTimeoutMs) {
      idle.append(c->id);
    } else if (now - c->lastHeard >= limits_.pingIntervalMs) {
      c->socket->ping();
    }
  }
  for (quint64 id : idle) Drop(id, "idle");
  const double rate = limits_.failedJoinsPerMinute / 60.0;
  for (auto it = failedJoins_.begin(); it != failedJoins_.end();) {
    if (it->tokens + (now - it->at) * rate / 1000.0 >= limits_.failedJoinBurst) {
      it = failedJoins_.erase(it);
    } else {
      ++it;
    }
  }
}

void GameServer::Shutdown() {
  if (shuttingDown_) return;
  shuttingDown_ = true;
  Log(QStringLiteral("shutting down: %1 rooms, %2 connections").arg(rooms_.size()).arg(connections_.size()));
  CloseHttp();
  for (RoomEntry* entry : std::as_const(rooms_)) {
    entry->room->Shut(QStringLiteral("server-shutdown"));
    LogProgress(*entry);
  }
  for (Connection* c : std::as_const(connections_)) {
    if (c->room.isEmpty()) Send(c->id, ToWire(QJsonObject{{"type", "closing"}, {"reason", "server-shutdown"}}));
    c->socket->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("server-shutdown"));
  }
  // Peers get a moment to read the last words; whoever is still there then
  // is cut off.
  QTimer::singleShot(800, this, [this] {
    const QList<quint64> ids = connections_.keys();
    for (quint64 id : ids) Drop(id, "server-shutdown", false);
    for (RoomEntry* entry : std::as_const(rooms_)) delete entry;
    rooms_.clear();
    emit stopped();
  });
}

}  // namespace brisko::net
