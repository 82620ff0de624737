// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "network_play.h"

#include <QDateTime>
#include <QHostAddress>
#include <QTimer>
#include <QUrl>

#include <exception>

#include "game.h"
#include "game_server.h"
#include "hand_over.h"
#include "seat_keyring.h"
#include "seat_news.h"
#include "self_signed.h"
#include "switch_random.h"

namespace brisko::ui {

QString EndText(const QString& reason) {
  if (reason == QLatin1String("server-shutdown")) return NetworkPlay::tr("The game's server has closed.");
  if (reason == QLatin1String("host-left") || reason == QLatin1String("server-gone")) {
    return NetworkPlay::tr("The host has left or the game's server cannot be reached any more.");
  }
  if (reason == QLatin1String("certificate-mismatch")) {
    return NetworkPlay::tr("The server's certificate does not match the invitation. Not connected.");
  }
  if (reason == QLatin1String("unsupported-version")) {
    return NetworkPlay::tr("The server speaks another version of the game. Not connected.");
  }
  if (reason == QLatin1String("no-such-room")) return NetworkPlay::tr("No game is open with this invitation's code.");
  if (reason == QLatin1String("room-full") || reason == QLatin1String("seat-taken")) {
    return NetworkPlay::tr("Every friend's seat in this game is taken.");
  }
  if (reason == QLatin1String("already-started")) return NetworkPlay::tr("This game has already started.");
  if (reason == QLatin1String("too-many-failures")) {
    return NetworkPlay::tr("Too many failed attempts from this computer. Try again in a few minutes.");
  }
  if (reason == QLatin1String("game-over") || reason == QLatin1String("room-ended")) {
    return NetworkPlay::tr("The network game is over.");
  }
  return NetworkPlay::tr("The network game has ended (%1).").arg(reason);
}

NetworkPlay::NetworkPlay(brisko::Game& game, brisko::Window& window, SwitchRandom& random, QObject* parent)
    : QObject(parent), game_(game), window_(window), random_(random) {
  countdown_ = new QTimer(this);
  countdown_->setSingleShot(true);
  connect(countdown_, &QTimer::timeout, this, &NetworkPlay::CountDown);
  Connect();
}

void NetworkPlay::Connect() {
  seatsBefore_ = QJsonArray();
  session_ = std::make_unique<net::ClientSession>(game_, window_, random_.replay());
  connect(session_.get(), &net::ClientSession::welcomed, this, [this] {
    // A host whose server runs inside this program has nothing to come
    // back to after a crash; anyone else may.
    const net::SeatPass pass = session_->Pass();
    if (!server_ && pass.IsValid()) SeatKeyring::Store(PassKey(), joinName_, pass.ToBytes());
    if (session_->InGame()) {
      emit status(tr("Connected."));
      if (lost_) emit windowNews(tr("Connected again: the game goes on."), false);
      lost_ = false;
    } else if (session_->IsHost()) {
      emit status(tr("The game is open: send the invitation to your friends, then press Start."));
    } else {
      emit status(tr("Waiting for the host to start the game."));
    }
    OnApplied();
  });
  connect(session_.get(), &net::ClientSession::seatsChanged, this, &NetworkPlay::OnSeatsChanged);
  connect(session_.get(), &net::ClientSession::hurried, this, &NetworkPlay::OnHurried);
  connect(session_.get(), &net::ClientSession::applied, this, &NetworkPlay::OnApplied);
  connect(session_.get(), &net::ClientSession::refused, this, [this](const QString& reason, const QString& about) {
    rollSent_ = false;
    if (about == QLatin1String("join") && session_->Resuming() && reason == QLatin1String("bad-token")) {
      // The seats of the earlier run are gone (it left, or the game is
      // another): join as anyone would.
      SeatKeyring::Forget(PassKey(), joinName_);
      const net::Invitation where = session_->invitation();
      ReplaceSession();
      session_->Join(where, joinName_);
      return;
    }
    if (about == QLatin1String("join") && !session_->InGame()) OnEnded(reason);
    emit turnChanged();
  });
  connect(session_.get(), &net::ClientSession::connectionLost, this, [this] {
    const QString text = tr("The connection is lost; trying again...");
    emit status(text);
    lost_ = true;
    if (Started()) emit windowNews(text, true);
  });
  connect(session_.get(), &net::ClientSession::ended, this, &NetworkPlay::OnEnded);
  connect(session_.get(), &net::ClientSession::failed, this, [this](const QString& why) {
    // A copy that no longer matches the server is of no use: start again
    // from the server's whole position.
    const QString text = tr("Out of step with the server (%1); joining again.").arg(why);
    emit status(text);
    lost_ = true;
    emit windowNews(text, true);
    session_->Abort();
  });
  connect(session_.get(), &net::ClientSession::verified, this, [this](const net::DiceCheck::Verdict& verdict) {
    const QString text =
        verdict.verified
            ? tr("Every die of this game (%n roll(s)) was checked against the server's commitment: all are fair.", "",
                 verdict.rollsChecked)
            : tr("WARNING: the dice of this game do not match the server's commitment: %1").arg(verdict.problem);
    verdict_ = text;
    emit status(text);
    emit windowNews(text, true);
    emit finished(text);
  });
}

NetworkPlay::~NetworkPlay() = default;

void NetworkPlay::ReplaceSession() {
  // The old session may still be on the call stack.
  session_->disconnect(this);
  session_->Abort();
  session_.release()->deleteLater();
  Connect();
}

QString NetworkPlay::PassKey() const {
  net::Invitation key = friends_;
  if (!session_->code().isEmpty()) key.code = session_->code();
  return key.ToText();
}

QString NetworkPlay::Begin() {
  random_.UseNetwork(true);
  active_ = true;
  rollSent_ = false;
  return QString();
}

QString NetworkPlay::HostHere(quint16 port, const QString& address, const std::array<net::SeatRequest, kPlayers>& seats,
                              const net::ServerLimits& limits) {
  try {
    credentials_ = std::make_unique<net::Credentials>(net::MakeSelfSigned());
  } catch (const std::exception& e) {
    return tr("Could not make a certificate: %1").arg(QString::fromLocal8Bit(e.what()));
  }
  server_ = std::make_unique<net::GameServer>(limits);
  QString error;
  if (!server_->Listen(QHostAddress::Any, port, credentials_->ServerConfiguration(), &error)) {
    server_.reset();
    return tr("Could not listen on port %1: %2").arg(port).arg(error);
  }
  friends_ = net::Invitation{};
  friends_.host = address;
  friends_.port = server_->port();
  friends_.fingerprint = credentials_->Fingerprint();
  net::Invitation here = friends_;
  here.host = QStringLiteral("127.0.0.1");
  session_->Host(here, seats);
  emit status(tr("Hosting on port %1.").arg(server_->port()));
  return Begin();
}

QString NetworkPlay::HostOn(const QString& server, const std::array<net::SeatRequest, kPlayers>& seats) {
  const auto where = net::ParseServerAddress(server);
  if (!where) return tr("That is not a server address (brisko-qorva://host:port, maybe with ?sha256=...).");
  friends_ = *where;
  // Should this program be started again, the host takes the seats back by
  // joining with the invitation and the first of their names.
  joinName_.clear();
  for (const net::SeatRequest& seat : seats) {
    if (seat.kind == net::SeatKind::Host && joinName_.isEmpty()) joinName_ = seat.name;
  }
  session_->Host(*where, seats);
  emit status(tr("Opening a game on %1.").arg(where->host));
  return Begin();
}

QString NetworkPlay::Join(const QString& invitation, const QString& name) {
  const auto where = net::ParseInvitation(invitation);
  if (!where) return tr("That is not an invitation. It looks like brisko-qorva://host:port/CODE?sha256=...");
  if (!net::IsAcceptableName(name)) return tr("A name has at most 32 characters and no control characters.");
  friends_ = *where;
  joinName_ = name;
  emit status(tr("Joining %1...").arg(where->host));
  const int generation = generation_;
  const net::Invitation game = *where;
  SeatKeyring::Find(game.ToText(), name, this, [this, generation, game, name](const QByteArray& pass) {
    if (generation == generation_ && active_) JoinWith(game, name, pass);
  });
  return Begin();
}

void NetworkPlay::JoinWith(const net::Invitation& where, const QString& name, const QByteArray& pass) {
  const net::SeatPass seats = net::SeatPass::FromBytes(pass);
  if (seats.IsValid()) {
    emit status(tr("Taking back your seats in this game..."));
    session_->Resume(where, seats);
  } else {
    session_->Join(where, name);
  }
}

void NetworkPlay::Start() { session_->Start(); }

void NetworkPlay::Stop() {
  if (!active_) return;
  if (!server_) SeatKeyring::Forget(PassKey(), joinName_);
  ++generation_;
  StopCountdown();
  emit seatBackOffered(false);
  active_ = false;
  lost_ = false;
  startTold_ = false;
  verdict_.clear();
  session_->Leave();
  if (server_) server_->Shutdown();
  // The server goes once its last words are out; a new game may host again.
  if (server_) {
    net::GameServer* old = server_.release();
    connect(old, &net::GameServer::stopped, old, &QObject::deleteLater);
  }
  // A fresh session for the next network game.
  ReplaceSession();
  random_.UseNetwork(false);
}

QString NetworkPlay::InvitationText() const {
  if (session_->code().isEmpty()) return QString();
  net::Invitation invitation = friends_;
  invitation.code = session_->code();
  return invitation.ToText();
}

QString NetworkPlay::SeatName(int colour) const {
  if (!active_) return QString();
  for (const QJsonValue& seat : session_->seats()) {
    const QJsonObject object = seat.toObject();
    if (object.value(QLatin1String("colour")).toString() == QLatin1String(kColourNames[colour])) {
      return object.value(QLatin1String("name")).toString();
    }
  }
  return QString();
}

bool NetworkPlay::MayRoll() const {
  if (!active_ || rollSent_ || !session_->Connected()) return false;
  // A roll also takes back a seat the computer plays for this player.
  if (SeatTakenOver()) return true;
  if (!game_.AwaitingRoll) return false;
  return session_->Owes(net::OwingPlayer(game_));
}

bool NetworkPlay::SeatTakenOver() const {
  return active_ && session_->InGame() && ComputerHoldsMine(session_->seats(), session_->colours());
}

void NetworkPlay::TakeSeatBack() {
  if (SeatTakenOver()) session_->SendResume();
}

void NetworkPlay::OnSeatsChanged() {
  const QJsonArray seats = session_->seats();
  const QStringList news = SeatNews(seatsBefore_, seats, session_->colours());
  seatsBefore_ = seats;
  if (!news.isEmpty()) {
    // A seat of this player's own that the computer took stays in view
    // until it is taken back.
    emit windowNews(news.join(QLatin1Char('\n')), SeatTakenOver());
  }
  StopCountdown();
  emit seatBackOffered(SeatTakenOver());
  emit seatsChanged();
  emit turnChanged();
}

void NetworkPlay::OnHurried(int player, int seconds) {
  hurryPlayer_ = player;
  hurryEnd_ = QDateTime::currentMSecsSinceEpoch() + qint64{seconds} * 1000;
  // Heard once; the line then counts down quietly.
  emit windowNews(CountdownText(), true);
  countdown_->start(UntilNextSecond());
}

QString NetworkPlay::CountdownText() const {
  const qint64 left = std::max<qint64>(0, hurryEnd_ - QDateTime::currentMSecsSinceEpoch());
  return tr("Your move with %1: the computer plays it in %n second(s) unless you act.", "",
            static_cast<int>((left + 999) / 1000))
      .arg(ColourText(hurryPlayer_));
}

int NetworkPlay::UntilNextSecond() const {
  // The number shown drops on the whole second, however late a tick comes.
  const qint64 left = hurryEnd_ - QDateTime::currentMSecsSinceEpoch();
  return static_cast<int>((left - 1) % 1000 + 1);
}

void NetworkPlay::CountDown() {
  if (QDateTime::currentMSecsSinceEpoch() >= hurryEnd_) return StopCountdown();
  emit countdown(CountdownText());
  countdown_->start(UntilNextSecond());
}

void NetworkPlay::StopCountdown() {
  if (!countdown_->isActive()) return;
  countdown_->stop();
  emit countdown(QString());
}

void NetworkPlay::Roll() {
  if (!MayRoll()) return;
  rollSent_ = session_->SendRoll();
  emit turnChanged();
}

bool NetworkPlay::MayLift(Square source) const {
  if (!active_ || !session_->Connected() || game_.AwaitingRoll) return false;
  const int player = game_.CurrentPlayer;
  if (!session_->Owes(player)) return false;
  return game_.HoldsPieceOf(source, player);
}

void NetworkPlay::Drop(Square sender, Square source) {
  if (MayLift(source)) session_->SendDrop(source, sender);
}

void NetworkPlay::AnimationTick() { session_->AnimationTick(); }

void NetworkPlay::AutoRollChanged(bool checked) {
  autoRoll_ = checked;
  RollIfAutomatic();
}

void NetworkPlay::RollIfAutomatic() {
  // Automatic rolling rolls for a player who plays; a seat the computer took
  // from a player who did not act comes back by the player's own act.
  if (autoRoll_ && !SeatTakenOver() && MayRoll()) Roll();
}

void NetworkPlay::OnApplied() {
  StopCountdown();
  if (!startTold_ && session_->InGame()) {
    startTold_ = true;
    emit status(tr("The game is under way."));
  }
  rollSent_ = false;
  emit turnChanged();
  RollIfAutomatic();
}

void NetworkPlay::OnEnded(const QString& reason) {
  if (!active_) return;
  if (!server_) SeatKeyring::Forget(PassKey(), joinName_);
  const QString text = EndText(reason);
  StopCountdown();
  emit seatBackOffered(false);
  emit status(text);
  // After a win the window keeps the dice's verdict in view; a game cut
  // short keeps it under the news of how it ended.
  if (game_.CheckWinner() == 0) emit windowNews(verdict_.isEmpty() ? text : text + QLatin1Char('\n') + verdict_, true);
  emit finished(text);
}

}  // namespace brisko::ui
