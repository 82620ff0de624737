// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game server's HTTP side: one port for the page and the game.
//
// How a connection travels. FrontDoor (a QTcpServer) accepts it, counts it
// against its address and, on a TLS port, runs the TLS handshake (first
// telling TLS from plain by the first byte when plain is accepted too). Then
// Qt HTTP Server (PageServer) parses its requests; GameServer answers GET and
// HEAD of the page's files. An upgrade request for "/" with a well-formed key
// is handed, unread, to the game's own QWebSocketServer, which does the
// handshake with the game's subprotocol and limits, and OnNewConnection takes
// it from there as before.
//
// Why the hand-over goes this way. Qt HTTP Server 6.4 sends WebSocket
// upgrades to a QWebSocketServer of its own, which offers no subprotocol (so
// browsers that ask for ours fail the handshake) and which no public call can
// configure; its private header is not installed. What it does instead when
// handleRequest() accepts an upgrade and nobody listens to
// newWebSocketConnection is fixed: it calls missingHandler(), then the
// socket's disconnectFromHost(). So handleRequest() takes the socket out of
// Qt HTTP Server's hands (its signals, its read transaction rolled back so
// the handshake is read again), gives it to our QWebSocketServer with
// handleConnection(), and the socket, which FrontDoor made, lets that one
// disconnectFromHost() call pass without effect. Parsing the upgrade request
// ourselves before Qt HTTP Server sees it would have meant a second HTTP
// parser written here, which is what a library is for.

#include <QAbstractHttpServer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QWebSocketServer>

#include <memory>

#include "server/game_server.h"

namespace brisko::net {

namespace {

// A request's head (and whatever body it brings: none is wanted) may take
// this many bytes; a browser's takes well under 2 KiB.
constexpr qint64 kMaxRequestBytes = 8 * 1024;
// While a connection speaks HTTP, Qt reads no further ahead than this.
constexpr qint64 kHttpReadBuffer = 2 * kMaxRequestBytes;
// A page file larger than this is not served (the game's engine is the
// largest, at a few MiB).
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
// How long a connection may sit idle between requests once it had an answer.
constexpr qint64 kKeepAliveMs = 5'000;

const QByteArray kPolicy =
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data:; "
    "media-src 'self'; connect-src 'self'; manifest-src 'self'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

QByteArray ContentType(const QString& extension) {
  static const QHash<QString, QByteArray> types{
      {QStringLiteral("html"), "text/html; charset=utf-8"},
      {QStringLiteral("js"), "text/javascript; charset=utf-8"},
      {QStringLiteral("mjs"), "text/javascript; charset=utf-8"},
      {QStringLiteral("css"), "text/css; charset=utf-8"},
      {QStringLiteral("wasm"), "application/wasm"},
      {QStringLiteral("png"), "image/png"},
      {QStringLiteral("svg"), "image/svg+xml"},
      {QStringLiteral("webp"), "image/webp"},
      {QStringLiteral("ico"), "image/x-icon"},
      {QStringLiteral("json"), "application/json"},
      {QStringLiteral("ogg"), "audio/ogg"},
      {QStringLiteral("opus"), "audio/ogg"},
      {QStringLiteral("mp3"), "audio/mpeg"},
      {QStringLiteral("wav"), "audio/wav"},
      {QStringLiteral("webmanifest"), "application/manifest+json"},
      {QStringLiteral("txt"), "text/plain; charset=utf-8"},
  };
  return types.value(extension);
}

QByteArray MethodName(QHttpServerRequest::Method method) {
  switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    default: return "OTHER";  // the method's own name is the peer's text
  }
}

bool HasToken(const QByteArray& header, const QByteArray& token) {
  for (const QByteArray& part : header.split(',')) {
    const QList<QByteArray> pieces = part.split(';');
    if (pieces.first().trimmed().compare(token, Qt::CaseInsensitive) != 0) continue;
    // "gzip;q=0" says no.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
      const QByteArray parameter = pieces[i].trimmed().toLower();
      if (parameter.startsWith("q=") && parameter.mid(2).toDouble() <= 0) return false;
    }
    return true;
  }
  return false;
}

// RFC 6455: the key is the base64 of 16 bytes, 24 characters.
bool WellFormedKey(const QByteArray& key) {
  static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9+/]{22}==$"));
  if (!form.match(QLatin1String(key)).hasMatch()) return false;
  const auto decoded = QByteArray::fromBase64Encoding(key, QByteArray::AbortOnBase64DecodingErrors);
  return decoded && decoded.decoded.size() == 16;
}

// The sockets FrontDoor makes: they let through without effect the one
// disconnectFromHost() call Qt HTTP Server makes after an upgrade has been
// handed over (see the top of this file).
class HandOver {
 public:
  virtual ~HandOver() = default;
  void KeepOpenOnce() { keepOpen_ = true; }
  // Qt HTTP Server deletes a connection's request when its socket is
  // destroyed, by a connection to the socket's destroyed(); Qt WebSockets
  // drops every connection of a socket it has upgraded once the WebSocket
  // ends (QWebSocketPrivate::releaseConnections), and with it that one, so
  // the request of every WebSocket would outlive its socket. A socket handed
  // over keeps its request and deletes it itself.
  void Adopt(const QHttpServerRequest& request) { request_.reset(&request); }

 protected:
  bool TakeKeepOpen() { return std::exchange(keepOpen_, false); }

 private:
  bool keepOpen_ = false;
  std::unique_ptr<const QHttpServerRequest> request_;
};

template <class Base>
class FrontSocket : public Base, public HandOver {
 public:
  using Base::Base;
  void disconnectFromHost() override {
    if (!TakeKeepOpen()) Base::disconnectFromHost();
  }
};

// Only warnings of Qt HTTP Server that say it did not hand an upgrade to its
// own WebSocket server, which is meant; keep everything else as it was.
QLoggingCategory::CategoryFilter previousFilter = nullptr;
void QuietHttpServer(QLoggingCategory* category) {
  if (previousFilter != nullptr) previousFilter(category);
  if (qstrcmp(category->categoryName(), "qt.httpserver") == 0) category->setEnabled(QtWarningMsg, false);
}

}  // namespace

class GameServer::FrontDoor : public QTcpServer {
 public:
  FrontDoor(GameServer& server, std::optional<QSslConfiguration> tls, bool plainToo)
      : server_(server), tls_(std::move(tls)), plainToo_(plainToo) {}

  // A socket becomes pending (Qt HTTP Server takes it) once it can speak
  // HTTP: at once when plain, after the TLS handshake when encrypted.
  void Ready(QTcpSocket* socket) {
    addPendingConnection(socket);
    server_.OnHttpReady(socket);
  }

 protected:
  void incomingConnection(qintptr descriptor) override {
    QTcpSocket* socket = nullptr;
    if (tls_) {
      auto* ssl = new FrontSocket<QSslSocket>(this);
      socket = ssl;
    } else {
      socket = new FrontSocket<QTcpSocket>(this);
    }
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    server_.Admit(socket);
    if (!tls_) {
      Ready(socket);
      return;
    }
    auto* ssl = static_cast<QSslSocket*>(socket);
    ssl->setSslConfiguration(*tls_);
    connect(ssl, &QSslSocket::encrypted, this, [this, ssl] { Ready(ssl); });
    // A failed handshake ends in disconnected(), which GameServer follows.
    connect(ssl, &QSslSocket::sslErrors, ssl, [ssl] { ssl->abort(); });
    if (!plainToo_) {
      ssl->startServerEncryption();
      return;
    }
    // A TLS connection starts with a handshake record (type 22); an HTTP
    // request with a letter. Peeking leaves the byte for whichever reads it.
    auto decided = std::make_shared<bool>(false);
    connect(ssl, &QIODevice::readyRead, this, [this, ssl, decided] {
      if (*decided) return;
      char first = 0;
      if (ssl->peek(&first, 1) != 1) return;
      *decided = true;
      if (first == 0x16) {
        ssl->startServerEncryption();
      } else {
        Ready(ssl);
      }
    });
  }

 private:
  GameServer& server_;
  std::optional<QSslConfiguration> tls_;
  bool plainToo_ = false;
};

class GameServer::PageServer : public QAbstractHttpServer {
 public:
  explicit PageServer(GameServer& server) : server_(server) {}
  using QAbstractHttpServer::makeResponder;

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    return server_.OnHttpRequest(request, socket);
  }
  // Reached only after an upgrade request, which handleRequest() has already
  // answered or handed over.
  void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

 private:
  GameServer& server_;
};

bool GameServer::Listen(const QHostAddress& address, quint16 port, const std::optional<QSslConfiguration>& tls,
                        QString* error, PlainToo plain) {
  InstallQuietHttpServer();
  // It listens on no port: connections come to it through the HTTP side
  // (game_server_http.cpp), already decrypted, their upgrade request read.
  server_ = new QWebSocketServer(QStringLiteral("brisko-qorva"), QWebSocketServer::NonSecureMode, this);
  server_->setSupportedSubprotocols({QLatin1String(kSubprotocol)});
  server_->setHandshakeTimeout(static_cast<int>(limits_.handshakeTimeoutMs));
  server_->setMaxPendingConnections(256);
  connect(server_, &QWebSocketServer::newConnection, this, &GameServer::OnNewConnection);
  tls_ = tls.has_value();
  http_ = new PageServer(*this);
  http_->setParent(this);
  front_ = new FrontDoor(*this, tls, tls && plain == PlainToo::Accepted);
  if (!front_->listen(address, port)) {
    if (error != nullptr) *error = front_->errorString();
    delete front_;
    front_ = nullptr;
    return false;
  }
  http_->bind(front_);
  httpSweep_ = new QTimer(this);
  httpSweep_->setInterval(250);
  connect(httpSweep_, &QTimer::timeout, this, &GameServer::SweepHttp);
  httpSweep_->start();
  sweep_->start();
  return true;
}

quint16 GameServer::port() const { return front_ != nullptr ? front_->serverPort() : 0; }

bool GameServer::secure() const { return front_ != nullptr && tls_; }

int GameServer::SetWebRoot(const QString& dir) {
  site_.clear();
  static const QRegularExpression name(
      QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*\\.(html|js|mjs|css|wasm|png|svg|webp|ico|json|ogg|opus|mp3|wav|"
                     "webmanifest|txt)$"));
  static const QStringList compressible{QStringLiteral("js"), QStringLiteral("mjs"), QStringLiteral("css"),
                                        QStringLiteral("html"), QStringLiteral("json"), QStringLiteral("wasm"),
                                        QStringLiteral("svg")};
  if (dir.isEmpty()) return 0;
  auto read = [](const QString& path, QByteArray* into) {
    QFile file(path);
    if (file.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly)) return false;
    *into = file.readAll();
    return file.error() == QFileDevice::NoError;
  };
  const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
  for (const QFileInfo& entry : entries) {
    const QRegularExpressionMatch match = name.match(entry.fileName());
    if (!match.hasMatch()) continue;
    SiteFile file;
    if (!read(entry.filePath(), &file.body)) continue;
    const QString extension = match.captured(1);
    file.type = ContentType(extension);
    file.index = entry.fileName() == QLatin1String("index.html");
    const QString twin = entry.filePath() + QLatin1String(".gz");
    if (compressible.contains(extension) && QFileInfo(twin).isFile()) read(twin, &file.gzipped);
    site_.insert(entry.fileName(), file);
  }
  return static_cast<int>(site_.size());
}

bool GameServer::ServesPage() const { return site_.contains(QStringLiteral("index.html")); }

void GameServer::Admit(QTcpSocket* socket) {
  HttpPeer peer;
  peer.address = socket->peerAddress().toString();
  peer.deadline = Now() + limits_.handshakeTimeoutMs;
  // A connection over a limit is still read, so that a WebSocket hears why
  // (OnNewConnection closes it with the reason) and a browser gets 503.
  const qint64 open = connections_.size() + peers_.size();
  peer.counted = !shuttingDown_ && open < limits_.maxConnections &&
                 perAddress_.value(peer.address) < limits_.maxConnectionsPerAddress;
  if (peer.counted) ++perAddress_[peer.address];
  peers_.insert(socket, peer);
  socket->setReadBufferSize(kHttpReadBuffer);
  // Around Qt HTTP Server's own reading: before it, to count what came;
  // after it, to know what it left.
  connect(socket, &QIODevice::readyRead, this, [this, socket] { OnHttpBytes(socket, false); });
  connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
    ForgetPeer(socket);
    socket->deleteLater();
  });
}

void GameServer::OnHttpReady(QTcpSocket* socket) {
  const auto it = peers_.find(socket);
  if (it == peers_.end()) return;
  // Qt HTTP Server has connected its reader: ours goes after it. What TLS
  // read before is not the request; what came in plain is.
  connect(socket, &QIODevice::readyRead, this, [this, socket] { OnHttpBytes(socket, true); });
  it->arrived = it->left = socket->bytesAvailable();
  if (it->arrived > 0) {
    // It came before Qt HTTP Server listened.
    QMetaObject::invokeMethod(
        socket, [socket] { emit socket->readyRead(); }, Qt::QueuedConnection);
  }
}

void GameServer::OnHttpBytes(QTcpSocket* socket, bool parsed) {
  const auto it = peers_.find(socket);
  if (it == peers_.end()) return;
  if (parsed) {
    it->left = socket->bytesAvailable();
    return;
  }
  it->arrived += socket->bytesAvailable() - it->left;
  it->left = socket->bytesAvailable();
  if (it->arrived > kMaxRequestBytes) RefuseHttp(socket, 431, QByteArray(), "request-too-large");
}

bool GameServer::OnHttpRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  const auto it = peers_.find(socket);
  if (it == peers_.end()) {
    socket->abort();
    return true;
  }
  HttpPeer& peer = *it;
  const QByteArray method = MethodName(request.method());
  const bool upgrade = request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0 &&
                       HasToken(request.value("connection"), "upgrade");
  const QString path = request.url().path(QUrl::FullyEncoded);
  if (upgrade) {
    if (request.method() != QHttpServerRequest::Method::Get || path != QLatin1String("/")) {
      RefuseHttp(socket, 404, method);
    } else if (!WellFormedKey(request.value("sec-websocket-key"))) {
      RefuseHttp(socket, 400, method);
    } else {
      // See the top of this file.
      ForgetPeer(socket);
      socket->disconnect(this);
      socket->disconnect(http_);
      QObject::disconnect(socket, &QAbstractSocket::disconnected, socket, nullptr);
      socket->rollbackTransaction();
      socket->setReadBufferSize(0);
      if (auto* handOver = dynamic_cast<HandOver*>(socket)) {
        handOver->KeepOpenOnce();
        QObject::disconnect(socket, &QObject::destroyed, socket, nullptr);
        handOver->Adopt(request);
      }
      server_->handleConnection(socket);
    }
    return true;
  }
  // Bytes after this request belong to the next one.
  peer.arrived = socket->bytesAvailable();
  const bool get = request.method() == QHttpServerRequest::Method::Get;
  if (!get && request.method() != QHttpServerRequest::Method::Head) {
    RefuseHttp(socket, 405, method);
    return true;
  }
  if (!peer.counted || shuttingDown_) {
    RefuseHttp(socket, 503, method);
    return true;
  }
  // A peer that asks again and again without reading the answers.
  if (socket->bytesToWrite() > limits_.maxUnsentBytes) {
    RefuseHttp(socket, 429, method);
    return true;
  }
  const SiteFile* file = nullptr;
  if (path == QLatin1String("/")) {
    file = site_.contains(QStringLiteral("index.html")) ? &site_[QStringLiteral("index.html")] : nullptr;
  } else if (path.startsWith(QLatin1Char('/'))) {
    // By exact name: anything encoded, any slash or dot-dot finds nothing.
    const auto found = site_.constFind(path.mid(1));
    if (found != site_.constEnd()) file = &found.value();
  }
  const bool gzip = file != nullptr && !file->gzipped.isEmpty() && HasToken(request.value("accept-encoding"), "gzip");
  peer.answered = true;
  peer.deadline = Now() + kKeepAliveMs;
  Answer(request, socket, file != nullptr ? 200 : 404, file, gzip,
         HasToken(request.value("connection"), "close"));
  return true;
}

void GameServer::Answer(const QHttpServerRequest& request, QTcpSocket* socket, int status, const SiteFile* file,
                        bool gzip, bool close) {
  QHttpServerResponder responder = PageServer::makeResponder(request, socket);
  responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(status));
  responder.writeHeader("Content-Security-Policy", kPolicy);
  responder.writeHeader("X-Content-Type-Options", "nosniff");
  responder.writeHeader("Referrer-Policy", "no-referrer");
  const QByteArray& body = file == nullptr ? QByteArray() : gzip ? file->gzipped : file->body;
  if (file != nullptr) {
    responder.writeHeader("Content-Type", file->type);
    responder.writeHeader("Cache-Control", file->index ? "no-cache" : "public, max-age=31536000, immutable");
    if (!file->gzipped.isEmpty()) responder.writeHeader("Vary", "Accept-Encoding");
    if (gzip) responder.writeHeader("Content-Encoding", "gzip");
  } else {
    responder.writeHeader("Content-Type", "text/plain; charset=utf-8");
  }
  if (status == 405) responder.writeHeader("Allow", "GET, HEAD");
  if (close) responder.writeHeader("Connection", "close");
  responder.writeHeader("Content-Length", QByteArray::number(body.size()));
  responder.writeBody(request.method() == QHttpServerRequest::Method::Head ? QByteArray() : body);
  if (close) socket->disconnectFromHost();
}

void GameServer::RefuseHttp(QTcpSocket* socket, int status, const QByteArray& method, const char* why) {
  const auto it = peers_.constFind(socket);
  const QString address = it != peers_.constEnd() ? it->address : socket->peerAddress().toString();
  if (method.isEmpty()) {
    Log(QStringLiteral("http connection from %1 closed (%2)").arg(address, QLatin1String(why)));
  } else {
    Log(QStringLiteral("http request from %1 refused: %2 %3").arg(address, QLatin1String(method)).arg(status));
  }
  // Nothing more of this connection reaches the parser.
  socket->disconnect(http_);
  if (status > 0 && socket->state() == QAbstractSocket::ConnectedState) {
    // The responder needs a request only for its own bookkeeping; none
    // exists when the head never ended, so the answer is written here.
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " " +
                        (status == 400 ? "Bad Request" : status == 404 ? "Not Found"
                         : status == 405 ? "Method Not Allowed" : status == 429 ? "Too Many Requests"
                         : status == 431 ? "Request Header Fields Too Large" : "Service Unavailable") +
                        "\r\nContent-Security-Policy: " + kPolicy +
                        "\r\nX-Content-Type-Options: nosniff\r\nReferrer-Policy: no-referrer\r\n";
    if (status == 405) answer += "Allow: GET, HEAD\r\n";
    answer += "Content-Length: 0\r\nConnection: close\r\n\r\n";
    socket->write(answer);
  }
  ForgetPeer(socket);
  socket->disconnectFromHost();
}

void GameServer::ForgetPeer(QTcpSocket* socket) {
  const auto it = peers_.find(socket);
  if (it == peers_.end()) return;
  if (it->counted && --perAddress_[it->address] <= 0) perAddress_.remove(it->address);
  peers_.erase(it);
}

void GameServer::SweepHttp() {
  const qint64 now = Now();
  QList<QTcpSocket*> late;
  for (auto it = peers_.cbegin(); it != peers_.cend(); ++it) {
    if (now >= it->deadline) late.append(it.key());
  }
  for (QTcpSocket* socket : std::as_const(late)) {
    const HttpPeer peer = peers_.value(socket);
    if (peer.answered && peer.arrived == 0) {
      // An idle keep-alive connection: closed without a word.
      ForgetPeer(socket);
      socket->disconnect(http_);
      socket->disconnectFromHost();
    } else {
      RefuseHttp(socket, 0, QByteArray(), "slow-request");
    }
  }
}

// No new connection, and those that never became WebSockets go now: they
// are in no room.
void GameServer::CloseHttp() {
  if (front_ != nullptr) front_->close();
  const QList<QTcpSocket*> peers = peers_.keys();
  for (QTcpSocket* socket : peers) {
    ForgetPeer(socket);
    socket->disconnect(http_);
    socket->abort();
  }
}

void GameServer::InstallQuietHttpServer() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  previousFilter = QLoggingCategory::installFilter(QuietHttpServer);
}

}  // namespace brisko::net
