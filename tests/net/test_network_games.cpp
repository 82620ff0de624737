// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whole network games over the loopback interface: a server with a fresh
// self-signed certificate and headless clients that pin it, playing to the
// win with every die checked at the end.

#include <QFile>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include "client/bot_player.h"
#include "client/client_session.h"
#include "protocol/fair_dice.h"
#include "game.h"
#include "server/game_server.h"
#include "protocol/wire_position.h"
#include "client/replica.h"
#include "server/self_signed.h"

using namespace brisko;
using namespace brisko::net;

namespace {

// A server that shows roll 3 as another face than the one it committed to.
class LoadedDice : public DiceSource {
 public:
  int Face(const QByteArray& secret, const QByteArray& digest, std::uint64_t roll) override {
    const int fair = FairFace(secret, digest, roll);
    return roll == 3 ? fair % 6 + 1 : fair;
  }
};

}  // namespace

class NetworkGames : public QObject {
  Q_OBJECT

 private:
  Credentials credentials_ = MakeSelfSigned();
  std::unique_ptr<GameServer> server_;
  std::vector<std::unique_ptr<BotPlayer>> bots_;

  ServerLimits FastLimits() {
    ServerLimits limits;
    limits.room.dieTickMs = 2;  // the game's rhythm, sped up forty times
    limits.room.graceMs = 400;
    limits.messagesPerSecond = 2000;
    limits.messageBurst = 2000;
    return limits;
  }

  Invitation ServerAddress() const {
    Invitation where;
    where.host = QStringLiteral("127.0.0.1");
    where.port = server_->port();
    where.fingerprint = credentials_.Fingerprint();
    return where;
  }

  void StartServer(ServerLimits limits, GameServer::PlainToo plain = GameServer::PlainToo::Refused) {
    server_ = std::make_unique<GameServer>(limits);
    QString error;
    QVERIFY2(server_->Listen(QHostAddress::LocalHost, 0, credentials_.ServerConfiguration(), &error, plain),
             qPrintable(error));
  }

  // The status line the server answers "GET /" with, in plain or over TLS;
  // empty when it closes without an answer.
  QByteArray StatusOfPage(bool tls) {
    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    QByteArray got;
    bool gone = false;
    connect(&socket, &QIODevice::readyRead, this, [&] { got += socket.readAll(); });
    connect(&socket, &QAbstractSocket::disconnected, this, [&] { gone = true; });
    auto ask = [&] { socket.write("GET / HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n"); };
    if (tls) {
      connect(&socket, &QSslSocket::encrypted, this, ask);
      socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), server_->port());
    } else {
      connect(&socket, &QAbstractSocket::connected, this, ask);
      socket.connectToHost(QHostAddress::LocalHost, server_->port());
    }
    if (!QTest::qWaitFor([&] { return gone || got.contains("\r\n\r\n"); }, 8000)) return "still open";
    return got.left(got.indexOf("\r\n"));
  }

  // The host takes Red; one guest joins for every other colour in `colours`;
  // the host starts once everyone is in (retrying while a nonce is on its way).
  void OpenGame(int colours) {
    std::array<SeatRequest, kPlayers> seats{};
    seats[0] = {SeatKind::Host, QStringLiteral("Host")};
    for (int p = 1; p < colours; ++p) seats[p] = {SeatKind::Guest, {}};
    OpenGame(seats);
  }

  // The host takes the host seats, one guest joins each guest seat.
  void OpenGame(const std::array<SeatRequest, kPlayers>& seats) {
    bots_.push_back(std::make_unique<BotPlayer>(QStringLiteral("Host")));
    BotPlayer& host = *bots_[0];
    QSignalSpy hostWelcome(&host, &BotPlayer::welcomed);
    host.Host(ServerAddress(), seats);
    QVERIFY(hostWelcome.wait(5000));
    QVERIFY(!host.code().isEmpty());
    for (int p = 1; p < kPlayers; ++p) {
      if (seats[p].kind != SeatKind::Guest) continue;
      bots_.push_back(std::make_unique<BotPlayer>(QStringLiteral("Guest %1").arg(p)));
      QSignalSpy welcome(bots_.back().get(), &BotPlayer::welcomed);
      bots_.back()->Join(host.invitation());
      QVERIFY(welcome.wait(5000));
      QCOMPARE(bots_.back()->colours(), 1u << p);
    }
    host.Start();
  }

  void WaitForEnd(int timeoutMs) {
    for (const auto& bot : bots_) {
      connect(bot.get(), &BotPlayer::failed, this, [](const QString& why) { QFAIL(qPrintable(why)); });
    }
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(bots_.begin(), bots_.end(), [](const auto& b) { return b->finished(); }),
                             timeoutMs);
  }

  void CheckEveryDieAndTheFinalBoard(const std::vector<int>& which) {
    const Room* room = server_->FindRoom(bots_[0]->code());
    QVERIFY(room != nullptr);
    QVERIFY(room->game().CheckWinner() > 0);
    for (int i : which) {
      const BotPlayer& bot = *bots_[i];
      QVERIFY2(bot.verdict().verified, qPrintable(bot.verdict().problem));
      QVERIFY(bot.verdict().rollsChecked > 10);
      QVERIFY2(bot.replica().error().isEmpty(), qPrintable(bot.replica().error()));
      QCOMPARE(Capture(bot.game()), Capture(room->game()));
    }
  }

 private slots:
  void cleanup() {
    bots_.clear();
    server_.reset();
  }

  void fourPlayersFinishAGameAndVerifyEveryDie() {
    StartServer(FastLimits());
    OpenGame(4);
    WaitForEnd(120'000);
    CheckEveryDieAndTheFinalBoard({0, 1, 2, 3});
    // Everyone saw every event, in the same order.
    for (const auto& bot : bots_) QCOMPARE(bot->replica().seq(), bots_[0]->replica().seq());
  }

  void theServersStrongComputerIsFollowedByEveryCopy() {
    StartServer(FastLimits());
    std::array<SeatRequest, kPlayers> seats{};
    seats[0] = {SeatKind::Host, QStringLiteral("Host")};
    seats[1] = {SeatKind::Guest, {}};
    seats[2] = {SeatKind::Computer, QStringLiteral("Deep"), true};
    seats[3] = {SeatKind::Computer, QStringLiteral("Plain")};
    OpenGame(seats);
    WaitForEnd(120'000);
    CheckEveryDieAndTheFinalBoard({0, 1});
    const Room* room = server_->FindRoom(bots_[0]->code());
    QVERIFY(room->game().IsStrong[2] && !room->game().IsStrong[3]);
    for (const auto& bot : bots_) QCOMPARE(bot->game().IsStrong, room->game().IsStrong);
  }

  void aPlayerWhoDropsOutRejoinsAndFinishes() {
    ServerLimits limits = FastLimits();
    limits.room.graceMs = 60'000;
    StartServer(limits);
    OpenGame(3);
    QTRY_VERIFY_WITH_TIMEOUT(bots_[2]->eventsApplied() >= 20, 30'000);
    bots_[2]->Vanish();
    // The server notices; the others play on until its seat's turn, which
    // waits for it within the grace period.
    const Room* room = server_->FindRoom(bots_[0]->code());
    QTRY_COMPARE_WITH_TIMEOUT(room->ConnectedPeople(), 2, 5'000);
    QTest::qWait(300);
    QVERIFY(room->game().IsHuman[2]);
    QSignalSpy welcome(bots_[2].get(), &BotPlayer::welcomed);
    bots_[2]->Rejoin();
    QVERIFY(welcome.wait(5000));
    QVERIFY(bots_[2]->replica().started());
    WaitForEnd(120'000);
    CheckEveryDieAndTheFinalBoard({0, 1, 2});
    QVERIFY(room->game().IsHuman[2]);
  }

  // A program started again after a crash has only the pass its keyring
  // kept: the seat token, its own nonce and the server's first commitment.
  void aRestartedPlayerTakesItsSeatsBackWithItsPass_data() {
    QTest::addColumn<bool>("otherCommitment");
    QTest::newRow("the pass as kept") << false;
    QTest::newRow("a server that changed its commitment meanwhile") << true;
  }

  void aRestartedPlayerTakesItsSeatsBackWithItsPass() {
    QFETCH(bool, otherCommitment);
    ServerLimits limits = FastLimits();
    limits.room.graceMs = 60'000;
    StartServer(limits);
    OpenGame(3);
    QTRY_VERIFY_WITH_TIMEOUT(bots_[2]->eventsApplied() >= 20, 30'000);
    SeatPass pass = SeatPass::FromBytes(bots_[2]->session().Pass().ToBytes());
    QVERIFY(pass.IsValid());
    QCOMPARE(pass.nonce.size(), kNonceBytes);
    if (otherCommitment) pass.commitment = QByteArray(32, '\x5a');
    const Invitation invitation = bots_[2]->invitation();
    bots_[2]->Vanish();
    const Room* room = server_->FindRoom(bots_[0]->code());
    QTRY_COMPARE_WITH_TIMEOUT(room->ConnectedPeople(), 2, 5'000);

    // The new run knows nothing but the invitation and the pass.
    bots_[2] = std::make_unique<BotPlayer>(QStringLiteral("Guest 2"));
    QSignalSpy welcome(bots_[2].get(), &BotPlayer::welcomed);
    bots_[2]->session().Resume(invitation, pass);
    QVERIFY(welcome.wait(5000));
    QCOMPARE(bots_[2]->colours(), 1u << 2);
    QVERIFY(bots_[2]->replica().started());
    if (!otherCommitment) {
      WaitForEnd(120'000);
      CheckEveryDieAndTheFinalBoard({0, 1, 2});
      return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(bots_.begin(), bots_.end(), [](const auto& b) { return b->finished(); }),
                             120'000);
    QVERIFY(bots_[0]->verdict().verified);
    QVERIFY(!bots_[2]->verdict().verified);
    QVERIFY2(bots_[2]->verdict().problem.contains(QStringLiteral("commitment")),
             qPrintable(bots_[2]->verdict().problem));
  }

  // The pass comes back from the keyring as text anyone could have written.
  void aMalformedSeatPassIsNoPass_data() {
    QTest::addColumn<QByteArray>("text");
    const QByteArray token(32, 'a');
    const QByteArray nonce(64, 'b');
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("token=") + token;
    QTest::newRow("no token") << QByteArray("{\"nonce\":\"") + nonce + "\"}";
    QTest::newRow("short token") << QByteArray("{\"token\":\"abcd\"}");
    QTest::newRow("token not hex") << QByteArray("{\"token\":\"") + QByteArray(32, 'z') + "\"}";
    QTest::newRow("short nonce") << QByteArray("{\"token\":\"") + token + "\",\"nonce\":\"bbbb\"}";
    QTest::newRow("long commitment")
        << QByteArray("{\"token\":\"") + token + "\",\"commitment\":\"" + QByteArray(66, 'c') + "\"}";
    QTest::newRow("too long") << QByteArray("{\"token\":\"") + token + "\",\"x\":\"" + QByteArray(2000, 'x') + "\"}";
  }

  void aMalformedSeatPassIsNoPass() {
    QFETCH(QByteArray, text);
    QVERIFY(!SeatPass::FromBytes(text).IsValid());
    // The same shape with good fields is a pass, so the rows above fail for
    // the reason they name.
    const QByteArray good = QByteArray("{\"token\":\"") + QByteArray(32, 'a') + "\",\"nonce\":\"" +
                            QByteArray(64, 'b') + "\"}";
    QVERIFY(SeatPass::FromBytes(good).IsValid());
  }

  void aLostConnectionIsMendedByTheClientItself() {
    StartServer(FastLimits());
    OpenGame(2);
    QTRY_VERIFY_WITH_TIMEOUT(bots_[1]->eventsApplied() >= 10, 30'000);
    QSignalSpy lost(&bots_[1]->session(), &ClientSession::connectionLost);
    QSignalSpy welcome(bots_[1].get(), &BotPlayer::welcomed);
    bots_[1]->session().Abort();
    QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(welcome.count(), 1, 5000);
    WaitForEnd(120'000);
    CheckEveryDieAndTheFinalBoard({0, 1});
  }

  void theComputerTakesOverASeatLeftForGood() {
    StartServer(FastLimits());
    OpenGame(3);
    QTRY_VERIFY_WITH_TIMEOUT(bots_[1]->eventsApplied() >= 10, 30'000);
    bots_[1]->Vanish();
    const Room* room = server_->FindRoom(bots_[0]->code());
    QTRY_VERIFY_WITH_TIMEOUT(!room->game().IsHuman[1] || room->phase() != Room::Phase::Playing, 10'000);
    QTRY_VERIFY_WITH_TIMEOUT(bots_[0]->finished() && bots_[2]->finished(), 120'000);
    QVERIFY(room->game().CheckWinner() > 0);
    for (int i : {0, 2}) {
      QVERIFY2(bots_[i]->verdict().verified, qPrintable(bots_[i]->verdict().problem));
      QVERIFY(!bots_[i]->game().IsHuman[1]);
      QCOMPARE(Capture(bots_[i]->game()), Capture(room->game()));
    }
  }

  void aServerThatBendsADieIsCaught() {
    LoadedDice loaded;
    StartServer(FastLimits());
    server_->SetDiceSource(&loaded);
    OpenGame(2);
    QTRY_VERIFY_WITH_TIMEOUT(bots_[0]->finished() && bots_[1]->finished(), 120'000);
    for (const auto& bot : bots_) {
      QVERIFY(!bot->verdict().verified);
      QVERIFY2(bot->verdict().problem.contains("roll 3 "), qPrintable(bot->verdict().problem));
    }
  }

  // A home host may open its TLS port to plain connections too, for friends
  // whose browsers cannot trust its certificate: told apart by their first
  // byte, both kinds play in one room and get the page. Only when asked.
  void plainConnectionsBesideTlsOnlyWhenAsked_data() {
    QTest::addColumn<bool>("plainToo");
    QTest::newRow("plain accepted too") << true;
    QTest::newRow("TLS only") << false;
  }
  void plainConnectionsBesideTlsOnlyWhenAsked() {
    QFETCH(bool, plainToo);
    QTemporaryDir site;
    QFile index(site.filePath(QStringLiteral("index.html")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("<!doctype html><title>Fixture</title>\n");
    index.close();
    StartServer(FastLimits(), plainToo ? GameServer::PlainToo::Accepted : GameServer::PlainToo::Refused);
    QCOMPARE(server_->SetWebRoot(site.path()), 1);
    QVERIFY(server_->ServesPage());
    QVERIFY(server_->secure());
    QCOMPARE(StatusOfPage(true), QByteArray("HTTP/1.1 200 OK"));
    QCOMPARE(StatusOfPage(false), plainToo ? QByteArray("HTTP/1.1 200 OK") : QByteArray());

    std::array<SeatRequest, kPlayers> seats{};
    seats[0] = {SeatKind::Host, QStringLiteral("Host")};
    seats[1] = {SeatKind::Guest, {}};
    bots_.push_back(std::make_unique<BotPlayer>(QStringLiteral("Host")));
    BotPlayer& host = *bots_[0];
    QSignalSpy hostWelcome(&host, &BotPlayer::welcomed);
    host.Host(ServerAddress(), seats);
    QVERIFY(hostWelcome.wait(5000));
    Invitation plain = host.invitation();
    plain.tls = false;
    plain.fingerprint.clear();
    bots_.push_back(std::make_unique<BotPlayer>(QStringLiteral("Plain guest")));
    QSignalSpy welcome(bots_.back().get(), &BotPlayer::welcomed);
    QSignalSpy closed(bots_.back().get(), &BotPlayer::closed);
    bots_.back()->Join(plain);
    if (!plainToo) {
      QVERIFY(closed.wait(8000));
      QCOMPARE(welcome.count(), 0);
      QCOMPARE(server_->ConnectionCount(), 1);
      return;
    }
    QVERIFY(welcome.wait(5000));
    host.Start();
    WaitForEnd(60'000);
    CheckEveryDieAndTheFinalBoard({0, 1});
  }

  void aClientRefusesAServerWithAnotherCertificate() {
    StartServer(FastLimits());
    Invitation elsewhere = ServerAddress();
    elsewhere.fingerprint = MakeSelfSigned().Fingerprint();
    elsewhere.code = QStringLiteral("0000-0000-0000-0000");
    BotPlayer bot(QStringLiteral("Guest"));
    QSignalSpy welcome(&bot, &BotPlayer::welcomed);
    QSignalSpy closed(&bot, &BotPlayer::closed);
    bot.Join(elsewhere);
    QVERIFY(closed.wait(5000));
    QCOMPARE(closed.first().first().toString(), QStringLiteral("certificate-mismatch"));
    QCOMPARE(welcome.count(), 0);
    QCOMPARE(server_->ConnectionCount(), 0);
  }
};

QTEST_GUILESS_MAIN(NetworkGames)
#include "test_network_games.moc"
