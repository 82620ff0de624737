// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "client/client_connection.h"

#include <QJsonDocument>
#include <QSslConfiguration>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

#include "protocol/protocol.h"

namespace brisko::net {

namespace {
// The server's largest message (a welcome with a whole game's faces) is a
// few KiB; anything far beyond that is not a game server speaking.
constexpr quint64 kMaxIncomingBytes = 64 * 1024;
}  // namespace

ClientConnection::ClientConnection(QObject* parent) : QObject(parent) {}

// Signals are cut before the abort so that the disconnected handler cannot run Finish on a
// connection being destroyed.
ClientConnection::~ClientConnection() {
  if (socket_ != nullptr) {
    socket_->disconnect(this);
    socket_->abort();
  }
}

void ClientConnection::Open(const Invitation& server) {
  // The old socket is cut off and aborted, and deleted later rather than at once, since Open may
  // be called from inside one of its own signal handlers.
  if (socket_ != nullptr) {
    socket_->disconnect(this);
    socket_->abort();
    socket_->deleteLater();
  }
  socket_ = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
  socket_->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
  socket_->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);
  pinned_ = server.fingerprint;
  open_ = false;
  // Resetting finished_ lets closed fire again, once, for this new connection.
  finished_ = false;
  pendingReason_.clear();

  if (server.tls) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    socket_->setSslConfiguration(tls);
  }
  connect(socket_, &QWebSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
    // Only the pinned certificate's own complaints (self-signed, no
    // authority, host name) are forgiven; any other certificate fails.
    // Without a pin (a link, or an address that names none) nothing is
    // forgiven, and the player is told it was the certificate.
    if (pinned_.isEmpty()) {
      pendingReason_ = QStringLiteral("certificate-untrusted");
      return;
    }
    // pinned_ holds the raw SHA-256 digest bytes. Only a peer certificate with exactly that digest
    // has its errors ignored.
    const QSslCertificate peer = socket_->sslConfiguration().peerCertificate();
    if (!peer.isNull() && peer.digest(QCryptographicHash::Sha256) == pinned_) {
      socket_->ignoreSslErrors(errors);
    } else {
      pendingReason_ = QStringLiteral("certificate-mismatch");
    }
  });
  connect(socket_, &QWebSocket::connected, this, [this] {
    // The pin is checked again here because a certificate the system already trusts raises no
    // sslErrors, so the handler above never compared it.
    if (!pinned_.isEmpty() &&
        socket_->sslConfiguration().peerCertificate().digest(QCryptographicHash::Sha256) != pinned_) {
      pendingReason_ = QStringLiteral("certificate-mismatch");
      socket_->abort();
      return;
    }
    // The server must agree to the protocol's subprotocol. A close with a protocol error also
    // tells the server why.
    if (socket_->subprotocol() != QLatin1String(kSubprotocol)) {
      pendingReason_ = QStringLiteral("unsupported-version");
      socket_->close(QWebSocketProtocol::CloseCodeProtocolError, pendingReason_);
      return;
    }
    open_ = true;
    emit opened();
  });
  connect(socket_, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
    // Text that is not a JSON object, including unparsable text, is dropped without a signal.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (document.isObject()) emit received(document.object());
  });
  connect(socket_, &QWebSocket::disconnected, this, [this] {
    // Reasons are taken in order of precedence: the certificate or version reason set here, then
    // the server's close reason, then the socket error text, and finally "disconnected".
    QString reason = pendingReason_;
    if (reason.isEmpty()) reason = socket_->closeReason();
    if (reason.isEmpty() && socket_->error() != QAbstractSocket::UnknownSocketError) reason = socket_->errorString();
    if (reason.isEmpty()) reason = QStringLiteral("disconnected");
    Finish(reason);
  });
  connect(socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this](QAbstractSocket::SocketError) {
    // Only an error that has left the socket unconnected ends the connection. Finish's guard stops
    // a later disconnected from reporting the same end twice.
    if (socket_->state() == QAbstractSocket::UnconnectedState) {
      Finish(pendingReason_.isEmpty() ? socket_->errorString() : pendingReason_);
    }
  });

  QWebSocketHandshakeOptions options;
  options.setSubprotocols({QLatin1String(kSubprotocol)});
  socket_->open(QUrl(server.Url()), options);
}

void ClientConnection::Send(const QJsonObject& message) {
  // Messages given before opened, or after the end, are dropped.
  if (open_) socket_->sendTextMessage(QString::fromUtf8(ToWire(message)));
}

void ClientConnection::Close() {
  if (socket_ != nullptr && socket_->state() != QAbstractSocket::UnconnectedState) socket_->close();
}

void ClientConnection::Abort() {
  if (socket_ != nullptr) socket_->abort();
}

void ClientConnection::Finish(const QString& reason) {
  // open_ is cleared on every call, but closed is emitted only on the first call after each Open.
  open_ = false;
  if (finished_) return;
  finished_ = true;
  emit closed(reason);
}

}  // namespace brisko::net
