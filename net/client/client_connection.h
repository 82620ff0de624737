// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A client's connection to a game server: the WebSocket with the protocol's
// subprotocol, TLS with the invitation's certificate pinned, and messages as
// JSON objects. What the server sends is checked for size and form here;
// what it means is the caller's business.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include "protocol/invitation.h"

QT_BEGIN_NAMESPACE
class QWebSocket;
QT_END_NAMESPACE

namespace brisko::net {

class ClientConnection : public QObject {
  Q_OBJECT

 public:
  explicit ClientConnection(QObject* parent = nullptr);
  ~ClientConnection() override;

  // Connects to the invitation's server. With a fingerprint in the
  // invitation, the server's certificate must have exactly that SHA-256, and
  // nothing else is accepted; without one, the system's certificate
  // authorities judge it.
  void Open(const Invitation& server);
  void Send(const QJsonObject& message);
  void Close();
  // Drops the connection without a closing handshake, as a crash would.
  void Abort();
  bool IsOpen() const { return open_; }

 signals:
  void opened();
  void received(const QJsonObject& message);
  // Once per Open: why the connection ended ("certificate-mismatch",
  // "certificate-untrusted" when no authority vouches for an unpinned
  // server's certificate, "unsupported-version", the server's close reason,
  // or the socket error).
  void closed(const QString& reason);

 private:
  void Finish(const QString& reason);

  QWebSocket* socket_ = nullptr;
  QByteArray pinned_;
  bool open_ = false;
  bool finished_ = true;
  QString pendingReason_;
};

}  // namespace brisko::net
