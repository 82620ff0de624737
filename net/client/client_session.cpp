// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "client/client_session.h"

#include <QJsonDocument>
#include <QTimer>

#include <algorithm>

#include "protocol/fair_dice.h"
#include "game.h"
#include "protocol/hand_over.h"
#include "protocol/secure_random.h"

namespace brisko::net {

namespace {

// Close reasons after which there is no game to come back to.
bool Final(const QString& reason) {
  return reason == QLatin1String("room-ended") || reason == QLatin1String("server-shutdown") ||
         reason == QLatin1String("host-left") || reason == QLatin1String("game-over") ||
         reason == QLatin1String("replaced") || reason == QLatin1String("left") ||
         reason == QLatin1String("empty") || reason == QLatin1String("not-started");
}

constexpr int kMaxRetries = 4;

// Refusals of a join that no retry can mend.
bool JoinHopeless(const QString& reason) {
  return reason != QLatin1String("rate-limited");
}

}  // namespace

bool SeatPass::IsValid() const {
  return token.size() == kTokenBytes && (nonce.isEmpty() || nonce.size() == kNonceBytes) &&
         (commitment.isEmpty() || commitment.size() == 32);
}

QByteArray SeatPass::ToBytes() const {
  return QJsonDocument(QJsonObject{{"token", QString::fromLatin1(token.toHex())},
                                   {"nonce", QString::fromLatin1(nonce.toHex())},
                                   {"commitment", QString::fromLatin1(commitment.toHex())}})
      .toJson(QJsonDocument::Compact);
}

SeatPass SeatPass::FromBytes(const QByteArray& bytes) {
  if (bytes.size() > 1024) return {};
  const QJsonObject object = QJsonDocument::fromJson(bytes).object();
  // The nonce and the commitment may be missing (a pass taken before they
  // were known), the token not.
  auto field = [&object](const char* name, int size, bool optional) -> std::optional<QByteArray> {
    const QJsonValue value = object.value(QLatin1String(name));
    if (optional && value.toString().isEmpty()) return QByteArray();
    return ReadHex(value, size);
  };
  const auto token = field("token", kTokenBytes, false);
  const auto nonce = field("nonce", kNonceBytes, true);
  const auto commitment = field("commitment", 32, true);
  if (!token || !nonce || !commitment) return {};
  return SeatPass{*token, *nonce, *commitment};
}

ClientSession::ClientSession(Game& game, Window& window, ReplayRandom& random, QObject* parent)
    : QObject(parent), game_(game), random_(random), replica_(game, window, random) {
  retry_ = new QTimer(this);
  retry_->setSingleShot(true);
  connect(retry_, &QTimer::timeout, this, &ClientSession::Rejoin);
  connect(&connection_, &ClientConnection::opened, this, [this] { connection_.Send(hello_); });
  connect(&connection_, &ClientConnection::received, this, &ClientSession::OnMessage);
  connect(&connection_, &ClientConnection::closed, this, &ClientSession::OnClosed);
}

ClientSession::~ClientSession() = default;

void ClientSession::Host(const Invitation& server, const std::array<SeatRequest, kPlayers>& seats) {
  QJsonArray list;
  for (const SeatRequest& seat : seats) {
    QJsonObject s{{"kind", SeatKindName(seat.kind)}};
    if (seat.kind == SeatKind::Host || seat.kind == SeatKind::Computer) s.insert("name", seat.name);
    if (seat.kind == SeatKind::Computer && seat.strong) s.insert("strength", "strong");
    list.append(s);
  }
  invitation_ = server;
  hello_ = QJsonObject{{"type", "create"}, {"seats", list}};
  connection_.Open(server);
}

void ClientSession::Join(const Invitation& invitation, const QString& name, int colour) {
  invitation_ = invitation;
  hello_ = QJsonObject{{"type", "join"}, {"code", invitation.code}, {"name", name}};
  if (colour >= 0) hello_.insert("colour", QLatin1String(kColourNames[colour]));
  connection_.Open(invitation);
}

void ClientSession::Resume(const Invitation& invitation, const SeatPass& pass) {
  invitation_ = invitation;
  code_ = invitation.code;
  token_ = pass.token;
  nonce_ = pass.nonce;
  commitment_ = pass.commitment;
  if (!nonce_.isEmpty()) replica_.dice().SetOwnNonce(nonce_);
  resuming_ = true;
  Rejoin();
}

SeatPass ClientSession::Pass() const {
  if (!welcomed_) return SeatPass{};
  return SeatPass{token_, nonce_, commitment_};
}

void ClientSession::Rejoin() {
  if (token_.isEmpty()) return;
  over_ = false;
  endReason_.clear();
  hello_ = QJsonObject{{"type", "join"}, {"code", code_}, {"token", QString::fromLatin1(token_.toHex())}};
  welcomed_ = false;
  connection_.Open(invitation_);
}

void ClientSession::Start() {
  startRetries_ = 0;
  Send(QJsonObject{{"type", "start"}});
}

void ClientSession::Leave() {
  leaving_ = true;
  retry_->stop();
  Send(QJsonObject{{"type", "leave"}});
  // A close after the message, not an abort, which would drop it unsent.
  connection_.Close();
}

void ClientSession::Abort() {
  retry_->stop();
  connection_.Abort();
}

void ClientSession::Send(QJsonObject message) {
  message.insert("id", nextId_++);
  connection_.Send(message);
}

bool ClientSession::Owes(int player) const {
  if (!InGame() || !Holds(player) || !game_.IsHuman[player] || replica_.rolling()) return false;
  return OwingPlayer(game_) == player;
}

bool ClientSession::SendRoll() {
  if (!Connected()) return false;
  Send(QJsonObject{{"type", "roll"}});
  return true;
}

bool ClientSession::SendResume() {
  if (!Connected()) return false;
  Send(QJsonObject{{"type", "resume"}});
  return true;
}

bool ClientSession::SendDrop(Square from, Square to) {
  if (!Connected()) return false;
  Send(QJsonObject{{"type", "drop"},
                   {"from", QString::fromStdString(SquareName(from))},
                   {"to", QString::fromStdString(SquareName(to))}});
  return true;
}

void ClientSession::OnMessage(const QJsonObject& message) {
  // A player who left has handed the game back: what still comes is not
  // theirs to follow.
  if (leaving_) return;
  const QString type = message.value(QLatin1String("type")).toString();
  if (type == QLatin1String("event")) {
    if (!replica_.ApplyEvent(message)) {
      emit failed(replica_.error());
      return;
    }
    emit applied(message);
  } else if (type == QLatin1String("welcome")) {
    token_ = QByteArray::fromHex(message.value(QLatin1String("token")).toString().toLatin1());
    code_ = message.value(QLatin1String("code")).toString();
    invitation_.code = code_;
    host_ = message.value(QLatin1String("host")).toBool();
    colours_ = 0;
    for (const QJsonValue& colour : message.value(QLatin1String("colours")).toArray()) {
      const int p = ColourFromName(colour.toString());
      if (p >= 0) colours_ |= 1u << p;
    }
    seats_ = message.value(QLatin1String("seats")).toArray();
    if (!replica_.ApplyWelcome(message)) {
      emit failed(replica_.error());
      return;
    }
    // A server that commits to a new secret halfway through would roll
    // other dice than the ones it promised: the check holds it to the first.
    if (commitment_.isEmpty()) commitment_ = replica_.dice().commitment();
    replica_.dice().SetCommitment(commitment_);
    welcomed_ = true;
    retries_ = 0;
    if (message.value(QLatin1String("phase")).toString() == QLatin1String("lobby") && nonce_.isEmpty()) {
      nonce_ = SecureRandomBytes(kNonceBytes);
      replica_.dice().SetOwnNonce(nonce_);
      Send(QJsonObject{{"type", "nonce"}, {"hash", QString::fromLatin1(Commitment(nonce_).toHex())}});
    }
    emit welcomed();
    emit seatsChanged(seats_);
  } else if (type == QLatin1String("hurry")) {
    const int player = ColourFromName(message.value(QLatin1String("colour")).toString());
    const QJsonValue seconds = message.value(QLatin1String("seconds"));
    // Only a warning for one of this player's own seats, in a game under
    // way, with a sensible time, is worth a word.
    if (player >= 0 && Holds(player) && InGame() && seconds.isDouble() && seconds.toDouble() >= 1 &&
        seconds.toDouble() <= 600) {
      emit hurried(player, static_cast<int>(seconds.toDouble()));
    }
  } else if (type == QLatin1String("seats")) {
    seats_ = message.value(QLatin1String("seats")).toArray();
    emit seatsChanged(seats_);
  } else if (type == QLatin1String("commitments")) {
    // Everyone's commitment is fixed: now the nonce itself may be shown.
    bool mine = false;
    for (const QJsonValue& hash : message.value(QLatin1String("hashes")).toArray()) {
      mine = mine || hash.toString() == QString::fromLatin1(Commitment(nonce_).toHex());
    }
    if (mine && !nonce_.isEmpty()) Send(QJsonObject{{"type", "nonce"}, {"value", QString::fromLatin1(nonce_.toHex())}});
  } else if (type == QLatin1String("reveal")) {
    const QByteArray secret = QByteArray::fromHex(message.value(QLatin1String("secret")).toString().toLatin1());
    verdict_ = replica_.dice().Check(secret);
    emit verified(verdict_);
  } else if (type == QLatin1String("refused")) {
    const QString reason = message.value(QLatin1String("reason")).toString();
    const QString about = message.value(QLatin1String("for")).toString();
    // A guest's commitment may still be on its way; after ten seconds the
    // host is told.
    if (about == QLatin1String("start") && reason == QLatin1String("nonce-missing") && startRetries_ < 100) {
      ++startRetries_;
      QTimer::singleShot(100, this, [this] { Send(QJsonObject{{"type", "start"}}); });
      return;
    }
    if (about == QLatin1String("join") && !welcomed_ && JoinHopeless(reason)) {
      over_ = true;
      endReason_ = reason;
      connection_.Close();
    }
    emit refused(reason, about);
  } else if (type == QLatin1String("closing")) {
    const QString reason = message.value(QLatin1String("reason")).toString();
    if (Final(reason)) {
      over_ = true;
      endReason_ = reason;
    }
  }
}

void ClientSession::OnClosed(const QString& reason) {
  welcomed_ = false;
  if (over_ || leaving_ || token_.isEmpty() || !reconnect_) {
    over_ = true;
    emit ended(endReason_.isEmpty() ? reason : endReason_);
    return;
  }
  if (reason == QLatin1String("certificate-mismatch") || reason == QLatin1String("certificate-untrusted") ||
      reason == QLatin1String("unsupported-version")) {
    over_ = true;
    emit ended(reason);
    return;
  }
  // A server that cannot be reached again after 1 + 2 + 4 + 5 seconds is
  // gone (its host quit, or the machine went down); a seat would be kept a
  // minute for a player whose own network came back in time.
  if (retries_ >= kMaxRetries) {
    over_ = true;
    emit ended(QStringLiteral("server-gone"));
    return;
  }
  emit connectionLost(reason);
  retry_->start(std::min(5000, 1000 << std::min(retries_++, 3)));
}

}  // namespace brisko::net
