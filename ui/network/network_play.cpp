// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "network_play.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QTimer>
#include <QUrl>

#include <exception>

#include "game.h"
#include "server/game_server.h"
#include "protocol/hand_over.h"
#include "seat_keyring.h"
#include "seat_news.h"
#include "server/self_signed.h"
#include "switch_random.h"

namespace brisko::ui {

namespace {

QString HostAndPort(const net::Invitation& where) {
  const QString host = where.host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(where.host) : where.host;
  return QStringLiteral("%1:%2").arg(host).arg(where.port);
}

}  // namespace

bool IsLocalNetworkAddress(const QString& host) {
  QString literal = host.trimmed();
  if (literal.startsWith(QLatin1Char('[')) && literal.endsWith(QLatin1Char(']'))) {
    // Brackets hold an IPv6 address, nothing else.
    literal = literal.mid(1).chopped(1);
    if (!literal.contains(QLatin1Char(':'))) return false;
  }
  QHostAddress address;
  // Only a whole dotted quad: the short forms ("10", "10.1") the parser
  // takes would read as other addresses than the one meant.
  if (!address.setAddress(literal)) return false;
  if (address.protocol() == QAbstractSocket::IPv4Protocol && literal.count(QLatin1Char('.')) != 3) return false;
  bool isV4 = false;
  const quint32 v4 = address.toIPv4Address(&isV4);
  if (isV4) {
    const auto in = [v4](quint32 net, int bits) { return (v4 >> (32 - bits)) == (net >> (32 - bits)); };
    return in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) || in(0xA9FE0000, 16) || in(0x7F000000, 8);
  }
  // IPv6 link-local (fe80::/10) is left out: it means nothing in a link
  // without the interface's name, which browsers do not take.
  if (address.protocol() != QAbstractSocket::IPv6Protocol) return false;
  return address.isLoopback() || (address.toIPv6Address()[0] & 0xFE) == 0xFC;
}

QString FindWebRoot() {
  QStringList candidates;
  const QString chosen = qEnvironmentVariable("BRISKO_WEB_ROOT");
  if (!chosen.isEmpty()) candidates << chosen;
  candidates << QStringLiteral("/usr/share/brisko-qorva/web")
             << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("web/site"));
  for (const QString& folder : candidates) {
    const QFileInfo index(QDir(folder).filePath(QStringLiteral("index.html")));
    if (index.isFile() && index.isReadable()) return QDir(folder).absolutePath();
  }
  return QString();
}

BrowserSituation BrowsersFor(const net::Invitation& friends, bool hostedHere, bool servesPage, bool plainOnNetwork) {
  BrowserSituation browsers;
  net::Invitation link = friends;
  if (hostedHere) {
    browsers.localNetwork = IsLocalNetworkAddress(friends.host);
    if (!servesPage) {
      browsers.reach = BrowserReach::NoPage;
    } else if (plainOnNetwork && browsers.localNetwork) {
      browsers.reach = BrowserReach::OpenOnNetwork;
      // Desktop friends join through the same link, without encryption
      // too: a browser could not check the fingerprint.
      link.tls = false;
      link.fingerprint.clear();
      browsers.link = link.ToLink();
    } else {
      browsers.reach = BrowserReach::SelfSigned;
    }
  } else if (!friends.tls) {
    browsers.reach = BrowserReach::PlainServer;
  } else if (!friends.fingerprint.isEmpty()) {
    browsers.reach = BrowserReach::PinnedServer;
  } else {
    browsers.reach = BrowserReach::AuthorityServer;
    browsers.link = link.ToLink();
  }
  return browsers;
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
    const bool first = !welcomed_;
    welcomed_ = true;
    const QString colours = YouPlayText(session_->colours());
    if (session_->InGame()) {
      emit status(tr("Connected.") + QLatin1Char(' ') + colours);
      if (lost_) {
        emit windowNews(tr("Connected again: the game goes on."), false);
      } else if (first && session_->Resuming()) {
        emit windowNews(tr("Your seats are yours again. %1").arg(colours), false);
      }
      lost_ = false;
    } else if (first) {
      const QString text = session_->IsHost()
                               ? tr("The game is open: send the invitation to your friends, then press Start.")
                               : tr("Waiting for the host to start the game.");
      emit status(text + QLatin1Char(' ') + colours);
      emit windowNews(colours, false);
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
      keptPass_ = KeptPass::Outdated;
      const net::Invitation where = session_->invitation();
      ReplaceSession();
      session_->Join(where, joinName_);
      return;
    }
    if ((about == QLatin1String("join") && !session_->InGame()) || about == QLatin1String("create")) {
      OnEnded(reason);
    } else if (about == QLatin1String("start") && reason == QLatin1String("nonce-missing")) {
      emit status(tr("A friend's game has not sent its share of the dice yet. Press Start again in a moment."));
    }
    emit turnChanged();
  });
  connect(session_.get(), &net::ClientSession::connectionLost, this, [this] {
    const QString text = tr("The connection is lost; trying again...");
    emit status(text);
    lost_ = true;
    if (Started()) emit windowNews(text, true);
    // Nothing can be rolled until the connection is back.
    emit turnChanged();
  });
  connect(session_.get(), &net::ClientSession::ended, this, &NetworkPlay::OnEnded);
  connect(session_.get(), &net::ClientSession::failed, this, [this](const QString& why) {
    // A copy that no longer matches the server is of no use: start again
    // from the server's whole position.
    qWarning("Out of step with the server: %s", qPrintable(why));
    const QString text = tr("This board went out of step with the server; joining again to catch up...");
    emit status(text);
    lost_ = true;
    emit windowNews(text, true);
    session_->Abort();
  });
  connect(session_.get(), &net::ClientSession::verified, this, [this](const net::DiceCheck::Verdict& verdict) {
    const QString text = VerdictText(verdict);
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
  net::ClientSession* old = session_.release();
  if (old->Leaving()) {
    // Its leave is on its way: it goes once its connection has closed, or
    // after a few seconds if the server does not answer (or with this
    // object, whichever comes first).
    old->setParent(this);
    connect(old, &net::ClientSession::ended, old, &QObject::deleteLater);
    QTimer::singleShot(3000, old, [old] {
      old->Abort();
      old->deleteLater();
    });
  } else {
    old->Abort();
    old->deleteLater();
  }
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
  ended_ = false;
  welcomed_ = false;
  rollSent_ = false;
  emit engagedChanged();
  return QString();
}

void NetworkPlay::Drop() {
  ++generation_;
  StopCountdown();
  emit seatBackOffered(false);
  active_ = false;
  ended_ = false;
  welcomed_ = false;
  lost_ = false;
  startTold_ = false;
  verdict_.clear();
  CloseServer();
  // A fresh session for the next network game.
  ReplaceSession();
  random_.UseNetwork(false);
  emit engagedChanged();
}

void NetworkPlay::CloseServer() {
  if (!server_) return;
  server_->Shutdown();
  // The server goes once its last words are out; a new game may host again.
  net::GameServer* old = server_.release();
  connect(old, &net::GameServer::stopped, old, &QObject::deleteLater);
}

bool NetworkPlay::Live() const {
  if (!active_ || ended_) return false;
  return !(session_->replica().started() && game_.CheckWinner() != 0);
}

EndSituation NetworkPlay::Situation() const {
  EndSituation situation;
  situation.welcomed = welcomed_;
  situation.hosting = opensRoom_;
  situation.dedicated = !server_;
  situation.where = HostAndPort(session_->invitation());
  situation.name = joinName_;
  situation.pass = keptPass_;
  return situation;
}

QString NetworkPlay::HostHere(quint16 port, const QString& address, const std::array<net::SeatRequest, kPlayers>& seats,
                              const net::ServerLimits& limits, bool plainOnNetwork) {
  Stop();
  try {
    credentials_ = std::make_unique<net::Credentials>(net::MakeSelfSigned());
  } catch (const std::exception& e) {
    return tr("Could not make a certificate: %1").arg(QString::fromLocal8Bit(e.what()));
  }
  server_ = std::make_unique<net::GameServer>(limits);
  const QString webRoot = FindWebRoot();
  if (!webRoot.isEmpty()) server_->SetWebRoot(webRoot);
  // Without encryption the server listens on the local network's address
  // alone, never on one the internet reaches.
  QHostAddress listen(QHostAddress::Any);
  QString bare = address;
  if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']'))) bare = bare.mid(1).chopped(1);
  plainOnNetwork = plainOnNetwork && !webRoot.isEmpty() && IsLocalNetworkAddress(bare);
  if (plainOnNetwork) listen = QHostAddress(bare);
  QString error;
  if (!server_->Listen(listen, port, credentials_->ServerConfiguration(), &error,
                       plainOnNetwork ? net::GameServer::PlainToo::Accepted : net::GameServer::PlainToo::Refused)) {
    server_.reset();
    return tr("Could not listen on port %1 (%2). Choose another port, or end the program that uses this one.")
        .arg(port)
        .arg(error);
  }
  opensRoom_ = true;
  hostedHere_ = true;
  servesPage_ = server_->ServesPage();
  plainOnNetwork_ = plainOnNetwork;
  keptPass_ = KeptPass::NotAsked;
  friends_ = net::Invitation{};
  friends_.host = address;
  friends_.port = server_->port();
  friends_.fingerprint = credentials_->Fingerprint();
  net::Invitation here = friends_;
  here.host = plainOnNetwork ? listen.toString() : QStringLiteral("127.0.0.1");
  session_->Host(here, seats);
  emit status(tr("Hosting on port %1.").arg(server_->port()));
  return Begin();
}

QString NetworkPlay::HostOn(const QString& server, const std::array<net::SeatRequest, kPlayers>& seats) {
  const auto where = net::ParseServerAddress(server);
  if (!where) {
    return tr("That is not a server address. One looks like brisko-qorva://host:port, followed by ?sha256= and the "
              "fingerprint the server names when no certificate authority signed its certificate.");
  }
  Stop();
  opensRoom_ = true;
  hostedHere_ = false;
  keptPass_ = KeptPass::NotAsked;
  friends_ = *where;
  // Should this program be started again, the host takes the seats back by
  // joining with the invitation and the first of their names.
  joinName_.clear();
  for (const net::SeatRequest& seat : seats) {
    if (seat.kind == net::SeatKind::Host && joinName_.isEmpty()) joinName_ = seat.name;
  }
  session_->Host(*where, seats);
  emit status(tr("Opening a game on the server at %1...").arg(where->host));
  return Begin();
}

QString NetworkPlay::Join(const QString& invitation, const QString& name) {
  const auto where = net::ParseInvitation(invitation);
  if (!where) {
    return tr("That is not an invitation. One looks like https://host:port/#CODE or "
              "brisko-qorva://host:port/CODE?sha256=...");
  }
  if (!net::IsAcceptableName(name)) return tr("A name has at most 32 characters and no control characters.");
  Stop();
  opensRoom_ = false;
  hostedHere_ = false;
  friends_ = *where;
  joinName_ = name;
  emit status(tr("Joining the game at %1...").arg(where->host));
  const int generation = generation_;
  const net::Invitation game = *where;
  SeatKeyring::Find(game.ToText(), name, this, [this, generation, game, name](const QByteArray& pass, bool keyring) {
    if (generation == generation_ && active_) JoinWith(game, name, pass, keyring);
  });
  return Begin();
}

void NetworkPlay::JoinWith(const net::Invitation& where, const QString& name, const QByteArray& pass,
                           bool keyring) {
  const net::SeatPass seats = net::SeatPass::FromBytes(pass);
  keptPass_ = keyring ? KeptPass::None : KeptPass::NoKeyring;
  if (seats.IsValid()) {
    emit status(tr("Taking back your seats in this game..."));
    session_->Resume(where, seats);
  } else {
    session_->Join(where, name);
  }
}

void NetworkPlay::Start() { session_->Start(); }

void NetworkPlay::Stop(const std::function<void()>& then) {
  if (!active_) {
    if (then) then();
    return;
  }
  if (!server_) SeatKeyring::Forget(PassKey(), joinName_);
  session_->Leave();
  if (server_ && then) connect(server_.get(), &net::GameServer::stopped, this, then);
  const bool waits = server_ && then;
  Drop();
  emit status(tr("You left the network game."));
  if (then && !waits) then();
}

QString NetworkPlay::InvitationText() const {
  if (session_->code().isEmpty()) return QString();
  const BrowserSituation browsers = Browsers();
  if (!browsers.link.isEmpty()) return browsers.link;
  net::Invitation invitation = friends_;
  invitation.code = session_->code();
  return invitation.ToText();
}

BrowserSituation NetworkPlay::Browsers() const {
  net::Invitation friends = friends_;
  friends.code = session_->code();
  return BrowsersFor(friends, hostedHere_, servesPage_, plainOnNetwork_);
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
  // After the win the server refuses every roll.
  if (!active_ || rollSent_ || !session_->Connected() || game_.CheckWinner() != 0) return false;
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
    const QString colours = YouPlayText(session_->colours());
    emit status(tr("The game is under way.") + QLatin1Char(' ') + colours);
    emit windowNews(tr("The game is under way. %1").arg(colours), false);
  }
  rollSent_ = false;
  emit turnChanged();
  RollIfAutomatic();
}

void NetworkPlay::OnEnded(const QString& reason) {
  if (!active_ || ended_) return;
  if (!server_) SeatKeyring::Forget(PassKey(), joinName_);
  StopCountdown();
  emit seatBackOffered(false);
  const QString text = EndText(reason, Situation());
  if (!session_->replica().started()) {
    // Nothing of it reached the board: the window goes back to the game it
    // had, and the news goes after a while.
    Drop();
    emit status(text);
    emit windowNews(text, false);
    emit finished(text);
    return;
  }
  ended_ = true;
  CloseServer();
  // How it ended, and whether the dice were fair, which stays worth knowing.
  const QString told = verdict_.isEmpty() ? text : text + QLatin1Char('\n') + verdict_;
  emit status(told);
  // After a win the window keeps the dice's verdict in view; a game cut
  // short keeps it under the news of how it ended.
  if (game_.CheckWinner() == 0) emit windowNews(told, true);
  emit finished(text);
}

QString NetworkPlay::ExitQuestion() const {
  if (!Live()) return QString();
  bool friends = false;
  for (const QJsonValue& value : session_->seats()) {
    const QJsonObject seat = value.toObject();
    friends = friends || (seat.value(QLatin1String("kind")).toString() == QLatin1String("guest") &&
                          seat.value(QLatin1String("taken")).toBool() && seat.value(QLatin1String("connected")).toBool());
  }
  if (!friends) return QString();
  if (server_) {
    return tr("Friends are connected to the game that this computer serves: exiting ends it for them too.\n\n"
              "Exit anyway?");
  }
  if (session_->IsHost() && !Started()) {
    return tr("Friends are waiting for you to start the game, and it cannot start without you.\n\nExit anyway?");
  }
  return QString();
}

}  // namespace brisko::ui
