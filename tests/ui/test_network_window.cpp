// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A network game in the game window: the window hosts with the server inside
// the program, a friend on "another computer" (a headless player over
// loopback TLS) joins, and a computer seat plays too. The window's player
// rolls with the roll button and moves with the mouse; the window's board
// follows the server after every event, refuses the friend's pieces, and
// says at the end that every die was checked.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>
#include <QToolButton>

#include "accessibility/board_accessibility.h"
#include "client/bot_player.h"
#include "server/game_server.h"
#include "protocol/hand_over.h"
#include "network/network_play.h"
#include "protocol/wire_position.h"
#include "client/replica.h"
#include "loopback_server.h"
#include "ui_test_support.h"

using namespace brisko;
using namespace brisko::ui;
using namespace brisko::ui::test;

class NetworkWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void theMenuGainsOneCommandAfterTheFive() {
    TForm1 form;
    const QList<QAction*> actions = form.menuBar()->actions();
    QCOMPARE(actions.size(), 6);
    QStringList names;
    for (const QAction* action : actions) names << action->objectName();
    QCOMPARE(names, QStringList({"NewGame1", "Option1", "Help1", "About1", "Exit1", "Network1"}));
    QCOMPARE(actions.last()->text(), QStringLiteral("Net&work"));
  }

  void aHostedGameIsPlayedToTheEndWithAFriendAndTheComputer() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ModalAnswerer answerer;
    NetworkPlay& network = form.Network();
    QStringList finished;
    connect(&network, &NetworkPlay::finished, this, [&finished](const QString& text) { finished << text; });

    std::array<net::SeatRequest, kPlayers> seats{};
    seats[0] = {net::SeatKind::Host, QStringLiteral("Ann")};
    seats[1] = {net::SeatKind::Guest, {}};
    seats[2] = {net::SeatKind::Computer, QStringLiteral("Cyd")};
    net::ServerLimits limits;
    limits.room.dieTickMs = 2;
    QCOMPARE(network.HostHere(0, QStringLiteral("127.0.0.1"), seats, limits), QString());
    QTRY_VERIFY(!network.InvitationText().isEmpty());

    net::BotPlayer friendOnAnotherComputer(QStringLiteral("Bo"));
    QSignalSpy welcomed(&friendOnAnotherComputer, &net::BotPlayer::welcomed);
    friendOnAnotherComputer.Join(*net::ParseInvitation(network.InvitationText()));
    QVERIFY(welcomed.wait(5000));
    QTRY_VERIFY(network.Seats().size() == kPlayers && network.Seats()[1].toObject().value("taken").toBool());
    network.Start();

    Game& game = form.GameState();
    const net::Room* room = nullptr;
    QTRY_VERIFY((room = network.Server()->FindRoom(network.Session().code())) != nullptr &&
                room->phase() != net::Room::Phase::Lobby);
    QCOMPARE(game.PlayerNames[2], std::string("Cyd"));
    QCOMPARE(game.PlayerNames[1], std::string("Bo"));

    auto* rollButton = Control<QToolButton>(form, "SpeedButton1");
    int clicks = 0, drags = 0, refusedLifts = 0;
    for (int step = 0; step < 20000 && !network.Session().Over() && finished.isEmpty(); ++step) {
      const int owing = net::OwingPlayer(game);
      if (owing == 0 && network.MayRoll()) {
        QVERIFY(rollButton->isEnabled());
        QTest::mouseClick(rollButton, Qt::LeftButton);
        ++clicks;
      } else if (owing == 0 && !game.AwaitingRoll && network.Session().Owes(0)) {
        const auto [source, target] = LegalMove(form);
        if (source == Square::None) {
          QTest::qWait(2);
          continue;
        }
        Press(form, CentreOfSquare(form, source));
        MoveTo(form, CentreOfSquare(form, target));
        Release(form, CentreOfSquare(form, target));
        ++drags;
        QTRY_VERIFY_WITH_TIMEOUT(!network.Session().Owes(0) || game.AwaitingRoll || network.Session().Over(), 5000);
      } else {
        if (owing == 1 && !game.AwaitingRoll) {
          // The friend's pieces are not this window's to lift.
          for (int slot = 0; slot < kYardSize; ++slot) refusedLifts += network.MayLift(game.YardLists[1][slot]) ? 0 : 1;
          QVERIFY(!rollButton->isEnabled() || game.AwaitingRoll);
        }
        QTest::qWait(2);
      }
    }
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
    QVERIFY2(finished.last().contains("all are fair"), qPrintable(finished.last()));
    QVERIFY(game.CheckWinner() > 0);
    QVERIFY2(network.Session().replica().error().isEmpty(), qPrintable(network.Session().replica().error()));
    QCOMPARE(net::Capture(game), net::Capture(room->game()));
    QTRY_VERIFY(friendOnAnotherComputer.finished());
    QCOMPARE(net::Capture(friendOnAnotherComputer.game()), net::Capture(room->game()));
    QVERIFY(friendOnAnotherComputer.verdict().verified);
    QVERIFY(clicks > 5);
    QVERIFY(drags > 0);
    QVERIFY(refusedLifts > 0);
    // The congratulation came, as at one computer.
    QTRY_VERIFY(answerer.texts.filter("Won The Game!").size() == 1);
    // The verdict stays in view on the board.
    auto* banner = form.findChild<QLabel*>(QStringLiteral("NetworkBanner"));
    QVERIFY(banner != nullptr);
    QTRY_VERIFY(banner->isVisible() && banner->text() == finished.last());
    // The server refuses every roll after the win, whoever's turn would be
    // next: Roll Dice looks so.
    QVERIFY(!network.MayRoll());
    QVERIFY(!rollButton->isEnabled());
  }

  void aJoinedWindowIsToldOfALostConnectionAndOfTheServersEndWithoutBeingBlocked() {
    net::GameServer server(FastDie());
    const auto listening = ListenOnLoopback(server);
    QVERIFY(listening);
    const net::Invitation where = *listening;

    net::BotPlayer host(QStringLiteral("Ann"));
    std::array<net::SeatRequest, kPlayers> seats{};
    seats[0] = {net::SeatKind::Host, QStringLiteral("Ann")};
    seats[1] = {net::SeatKind::Guest, {}};
    seats[2] = {net::SeatKind::Computer, QStringLiteral("Cyd")};
    host.Host(where, seats);
    QTRY_VERIFY(!host.code().isEmpty());

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ModalAnswerer answerer;
    NetworkPlay& network = form.Network();
    QStringList news;
    connect(&form.Accessibility(), &BoardAccessibility::Told, this, [&news](const QString& text) { news << text; });
    net::Invitation invitation = where;
    invitation.code = host.code();
    QCOMPARE(network.Join(invitation.ToText(), QStringLiteral("Bo")), QString());
    QTRY_VERIFY(network.Seats().size() == kPlayers && network.Seats()[1].toObject().value("taken").toBool());
    host.Start();
    QTRY_VERIFY(network.Started());

    // The news names the friends at the other computers, not only colours.
    QTRY_VERIFY(!news.filter(QStringLiteral("Red (Ann) rolled")).isEmpty());
    auto* banner = form.findChild<QLabel*>(QStringLiteral("NetworkBanner"));
    QVERIFY(banner != nullptr);
    // The friend is told the colour they play, over the board and aloud.
    QTRY_VERIFY(banner->text() == QStringLiteral("The game is under way. You play Blue."));
    QVERIFY(!news.filter(QStringLiteral("The game is under way. You play Blue.")).isEmpty());

    // The network goes, as a pulled cable would take it.
    const_cast<net::ClientSession&>(network.Session()).Abort();
    QTRY_VERIFY(banner->isVisible() && banner->text() == QStringLiteral("The connection is lost; trying again..."));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QTRY_VERIFY(!news.filter(QStringLiteral("The connection is lost")).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(banner->text() == QStringLiteral("Connected again: the game goes on."), 15000);
    QTRY_VERIFY(network.Session().Connected());

    server.Shutdown();
    // Told how it ended, and that the dice of the game so far were checked.
    QTRY_VERIFY_WITH_TIMEOUT(banner->text().startsWith(QStringLiteral("The game's server has closed.\n")), 5000);
    QVERIFY2(banner->text().contains(QStringLiteral("all are fair")), qPrintable(banner->text()));
    QVERIFY(banner->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(answerer.texts.isEmpty());

    // The window is still the player's: a new game is a game at this computer.
    form.StartGame();
    QVERIFY(!network.Active());
    QVERIFY(!banner->isVisible());
    QVERIFY(network.SeatName(0).isEmpty());
  }

};

int main(int argc, char** argv) { return RunWindowTest<NetworkWindowTest>(argc, argv); }
#include "test_network_window.moc"
