// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game server: WebSocket connections in, rooms behind them, and on the
// same port the page a browser plays with.
//
// It is the one place where the network meets the rooms, and it treats every
// peer as hostile: HTTP requests are limited in size and time, only GET and
// HEAD of the page's own files are answered, the WebSocket key must be
// well-formed and the subprotocol must match, frames are limited
// in size, messages in rate, connections per address and in all, rooms in
// number, failed joins per address; a connection that idles, floods or does
// not read what it is sent is closed. A peer can lose only its own
// connection: no input reaches another room.
//
// The same class runs inside the game (a player hosting for friends) and in
// brisko-qorva-server.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "server/room.h"

QT_BEGIN_NAMESPACE
class QHttpServerRequest;
class QTcpSocket;
class QTimer;
class QWebSocket;
class QWebSocketServer;
QT_END_NAMESPACE

namespace brisko::net {

struct ServerLimits {
  int maxRooms = 1000;
  int maxConnections = 20'000;
  int maxConnectionsPerAddress = 16;  // and rooms an address may hold open
  double messagesPerSecond = 20;   // steady rate a connection may send
  double messageBurst = 40;        // and how far it may run ahead of it
  int floodStrikes = 20;           // messages refused for rate before the connection is closed
  double failedJoinBurst = 10;     // failed joins an address may make at once
  double failedJoinsPerMinute = 6; // and then per minute
  qint64 handshakeTimeoutMs = 5'000;
  qint64 idleTimeoutMs = 90'000;   // nothing heard, not even a pong
  qint64 pingIntervalMs = 30'000;
  qint64 maxUnsentBytes = 256 * 1024;  // a peer that does not read is dropped
  RoomLimits room;
};

class GameServer : public QObject {
  Q_OBJECT

 public:
  explicit GameServer(ServerLimits limits = {}, QObject* parent = nullptr);
  ~GameServer() override;

  // Whether a TLS port also takes unencrypted connections (told apart by
  // their first byte): for a home host whose friends' browsers cannot trust
  // its own certificate. Only on the host's explicit choice.
  enum class PlainToo { Refused, Accepted };

  // With a TLS configuration (certificate and key set) the server speaks
  // https and wss only (unless `plain` accepts plain ones too); without,
  // plain http and ws.
  bool Listen(const QHostAddress& address, quint16 port, const std::optional<QSslConfiguration>& tls,
              QString* error, PlainToo plain = PlainToo::Refused);
  quint16 port() const;
  bool secure() const;

  // The page's folder (its regular files, by exact name, read into memory
  // now): what GET and HEAD answer. Without one, or without index.html in
  // it, page requests are answered 404 and the game is played all the same.
  // Returns the number of files it will serve.
  int SetWebRoot(const QString& dir);
  bool ServesPage() const;

  // Where the log lines go (one per connection and room event); none by
  // default. Lines never carry message contents or codes.
  void SetLog(std::function<void(const QString&)> log) { log_ = std::move(log); }
  // A test's dishonest dice, used by rooms created from now on.
  void SetDiceSource(DiceSource* dice) { dice_ = dice; }

  // Tells every client the server is going away, ends every room and closes
  // every connection; emits stopped() once they are closed, within about a
  // second.
  void Shutdown();

  int RoomCount() const { return static_cast<int>(rooms_.size()); }
  int ConnectionCount() const { return static_cast<int>(connections_.size()); }
  const Room* FindRoom(const QString& code) const;

 signals:
  void stopped();

 private:
  struct Connection;
  struct RoomEntry;
  // A connection that has not become a WebSocket: it is speaking HTTP, or,
  // on a TLS port, still in its TLS handshake.
  struct HttpPeer {
    QString address;
    qint64 deadline = 0;   // its next request's head must be complete by then
    qint64 arrived = 0;    // bytes of the request under way
    qint64 left = 0;       // bytes the parser left unread when it last ran
    bool counted = false;  // in perAddress_ (not when it came over the limit)
    bool answered = false; // a request was answered: now it is idle, not slow
  };
  struct SiteFile {
    QByteArray body;
    QByteArray gzipped;  // empty when there is no twin
    QByteArray type;
    bool index = false;
  };
  class FrontDoor;
  class PageServer;
  struct Bucket {
    double tokens = 0;
    qint64 at = 0;
    bool started = false;
    bool Take(double rate, double burst, qint64 now);
  };
  class Output;

  qint64 Now() const { return clock_.elapsed(); }
  void Log(const QString& line) const;
  void OnNewConnection();
  // The HTTP side (game_server_http.cpp).
  void Admit(QTcpSocket* socket);
  void OnHttpReady(QTcpSocket* socket);
  static void InstallQuietHttpServer();
  void OnHttpBytes(QTcpSocket* socket, bool parsed);
  bool OnHttpRequest(const QHttpServerRequest& request, QTcpSocket* socket);
  void Answer(const QHttpServerRequest& request, QTcpSocket* socket, int status, const SiteFile* file, bool gzip,
              bool close);
  void RefuseHttp(QTcpSocket* socket, int status, const QByteArray& method, const char* why = nullptr);
  void ForgetPeer(QTcpSocket* socket);
  void SweepHttp();
  void CloseHttp();
  void OnText(Connection& c, const QString& text);
  void Dispatch(Connection& c, const Intention& intention);
  void Create(Connection& c, const Intention& intention);
  void Join(Connection& c, const Intention& intention);
  void Refuse(Connection& c, const Refusal& refusal);
  void Drop(quint64 id, const char* why, bool tell = true);
  void Send(quint64 id, const QByteArray& message);
  void Schedule(RoomEntry& entry);
  void Unschedule(RoomEntry& entry);
  void ArmWakeTimer();
  void WakeRooms();
  void AdvanceRoom(const QString& code);
  void LogProgress(RoomEntry& entry);
  void RemoveRoom(const QString& code);
  void Sweep();

  ServerLimits limits_;
  QElapsedTimer clock_;
  QWebSocketServer* server_ = nullptr;
  PageServer* http_ = nullptr;
  FrontDoor* front_ = nullptr;
  bool tls_ = false;
  QTimer* httpSweep_ = nullptr;
  QHash<QString, SiteFile> site_;
  QHash<QTcpSocket*, HttpPeer> peers_;
  QTimer* sweep_ = nullptr;
  QTimer* wakeTimer_ = nullptr;
  // Every room's next wake, earliest first.
  std::set<std::pair<qint64, RoomEntry*>> wakes_;
  QByteArray lastSent_;
  QString lastSentText_;
  std::unique_ptr<Output> output_;
  std::function<void(const QString&)> log_;
  DiceSource* dice_ = nullptr;
  bool shuttingDown_ = false;
  quint64 nextConnection_ = 1;
  quint64 nextRoomNumber_ = 1;
  QHash<quint64, Connection*> connections_;
  QHash<QString, int> perAddress_;
  QHash<QString, int> roomsPerAddress_;
  QHash<QString, Bucket> failedJoins_;
  QHash<QString, RoomEntry*> rooms_;
};

}  // namespace brisko::net
