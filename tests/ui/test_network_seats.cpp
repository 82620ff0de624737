// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Seats changing hands in a network game, as the game window shows them: the
// window's player who does not act is warned with a countdown, loses the
// seat to the computer, is told so, and takes it back with the roll button
// or the button on the line; a friend whose program goes shows on the board
// as lost, then away, then back. Nothing of it blocks the window.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include "accessibility/board_accessibility.h"
#include "client/bot_player.h"
#include "server/game_server.h"
#include "network/network_play.h"
#include "loopback_server.h"
#include "ui_test_support.h"

using namespace brisko;
using namespace brisko::ui;
using namespace brisko::ui::test;

class NetworkSeatsTest : public QObject {
  Q_OBJECT

  // The window hosts Red, a headless friend joins Blue, the game starts.
  struct Table {
    TForm1 form;
    ModalAnswerer answerer;
    QStringList told;  // what a screen reader heard
    std::unique_ptr<net::BotPlayer> bo;

    explicit Table(const net::RoomLimits& room) {
      form.show();
      QObject::connect(&form.Accessibility(), &BoardAccessibility::Told, &form,
                       [this](const QString& text) { told << text; });
      std::array<net::SeatRequest, kPlayers> seats{};
      seats[0] = {net::SeatKind::Host, QStringLiteral("Ann")};
      seats[1] = {net::SeatKind::Guest, {}};
      net::ServerLimits limits;
      limits.room = room;
      NetworkPlay& network = form.Network();
      QCOMPARE(network.HostHere(0, QStringLiteral("127.0.0.1"), seats, limits), QString());
      QTRY_VERIFY(!network.InvitationText().isEmpty());
      bo = std::make_unique<net::BotPlayer>(QStringLiteral("Bo"));
      QSignalSpy welcomed(bo.get(), &net::BotPlayer::welcomed);
      bo->Join(*net::ParseInvitation(network.InvitationText()));
      QVERIFY(welcomed.wait(5000));
      QTRY_VERIFY(network.Seats().size() == kPlayers && network.Seats()[1].toObject().value("taken").toBool());
      network.Start();
      QTRY_VERIFY(network.Session().InGame());
    }
    QLabel* Banner() { return form.findChild<QLabel*>(QStringLiteral("NetworkBanner")); }
    QPushButton* TakeBack() { return form.findChild<QPushButton*>(QStringLiteral("TakeSeatBack")); }
    QToolButton* RollButton() { return Control<QToolButton>(form, "SpeedButton1"); }
  };

 private slots:
  void aPlayerWhoDoesNotActIsWarnedReplacedAndTakesTheSeatBack_data() {
    QTest::addColumn<bool>("byTheLine");
    QTest::addColumn<bool>("automaticRolling");
    QTest::newRow("by rolling") << false << false;
    QTest::newRow("by the button on the line") << true << false;
    // Automatic rolling rolls for a player who plays: it never takes the
    // seat back by itself.
    QTest::newRow("by rolling, with automatic rolling ticked") << false << true;
  }

  void aPlayerWhoDoesNotActIsWarnedReplacedAndTakesTheSeatBack() {
    QFETCH(bool, byTheLine);
    QFETCH(bool, automaticRolling);
    net::RoomLimits room;
    room.turnLimitMs = 3500;
    room.hurryMs = 3000;
    // Slow enough that the computer has not finished the game for Red before
    // the player is back.
    room.dieTickMs = 20;
    Table table(room);
    NetworkPlay& network = table.form.Network();
    Game& game = table.form.GameState();
    QSignalSpy countdown(&network, &NetworkPlay::countdown);

    // Red rolls first, then owes a roll or a move; the window's player does
    // nothing.
    QTRY_VERIFY2_WITH_TIMEOUT(table.Banner()->isVisible() &&
                                  table.Banner()->text().startsWith(QStringLiteral("Your move with Red: the computer "
                                                                                   "plays it in ")),
                              qPrintable(table.Banner()->text()), 5000);
    QCOMPARE(table.told.filter(QStringLiteral("Your move with Red")).size(), 1);
    // The line counts down without being read out again.
    QTRY_VERIFY_WITH_TIMEOUT(table.Banner()->text() ==
                                 QStringLiteral("Your move with Red: the computer plays it in 1 second unless you act."),
                             4000);
    QVERIFY(!countdown.isEmpty());
    QCOMPARE(table.told.filter(QStringLiteral("Your move with Red")).size(), 1);

    // Past the limit the computer plays Red, and says so.
    const QString replaced = QStringLiteral(
        "You did not move in time: the computer plays Red for you. Roll, or press Take my seat back, to play it "
        "again.");
    QTRY_VERIFY_WITH_TIMEOUT(table.Banner()->text() == replaced, 5000);
    // The line as a screen reader reads it again: the label's name says
    // what it is, its description what it says.
    QCOMPARE(table.Banner()->accessibleName(), QStringLiteral("Network game"));
    QCOMPARE(table.Banner()->accessibleDescription(), replaced);
    QCOMPARE(table.told.filter(replaced).size(), 1);
    QVERIFY(!game.IsHuman[0]);
    QTRY_VERIFY(table.TakeBack()->isVisible());
    QVERIFY(table.RollButton()->isEnabled());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    if (automaticRolling) {
      QSignalSpy events(&network, &NetworkPlay::turnChanged);
      Control<QCheckBox>(table.form, "AutoRoll")->setChecked(true);
      // The game goes on with the computer's steps for Red and Bo's.
      QTRY_VERIFY_WITH_TIMEOUT(events.count() >= 4, 5000);
      QVERIFY(network.SeatTakenOver());
      QVERIFY(!game.IsHuman[0]);
      QCOMPARE(table.Banner()->text(), replaced);
    }

    if (byTheLine) {
      QTest::mouseClick(table.TakeBack(), Qt::LeftButton);
    } else {
      QTest::mouseClick(table.RollButton(), Qt::LeftButton);
    }
    QTRY_VERIFY_WITH_TIMEOUT(table.Banner()->text() == QStringLiteral("You play Red again."), 5000);
    QTRY_VERIFY(game.IsHuman[0]);
    QVERIFY(!table.TakeBack()->isVisible());
    QVERIFY(!network.SeatTakenOver());
  }

  void aFriendWhoseProgramGoesShowsOnTheBoardUntilBack() {
    net::RoomLimits room;
    room.graceMs = 1000;
    room.dieTickMs = 2;
    Table table(room);
    QLabel* banner = table.Banner();
    table.bo->Vanish();
    QTRY_VERIFY_WITH_TIMEOUT(
        banner->text() ==
            QStringLiteral("Bo (Blue) has lost the connection. The computer plays Blue if Bo is not back soon."),
        5000);
    QTRY_VERIFY_WITH_TIMEOUT(
        banner->text() == QStringLiteral("Bo is away: the computer plays Blue until Bo is back."), 5000);
    QVERIFY(!table.form.GameState().IsHuman[1]);
    // Nothing is offered to this window's player: the seat is not theirs.
    QVERIFY(!table.TakeBack()->isVisible());
    table.bo->Rejoin();
    QTRY_VERIFY_WITH_TIMEOUT(banner->text() == QStringLiteral("Bo is back and plays Blue again."), 5000);
    for (const QString& line :
         {QStringLiteral("Bo (Blue) has lost the connection"), QStringLiteral("Bo is away"),
          QStringLiteral("Bo is back and plays")}) {
      QCOMPARE(table.told.filter(line).size(), 1);
    }
  }

  // A friend who starts a game at their own computer leaves the network
  // game at once: the others see the computer take the seat for good, not a
  // minute later as for a lost connection.
  void aFriendWhoStartsANewGameLeavesAtOnce() {
    net::GameServer server(FastDie());
    const auto listening = ListenOnLoopback(server);
    QVERIFY(listening);
    net::Invitation where = *listening;
    net::BotPlayer ann(QStringLiteral("Ann"));
    std::array<net::SeatRequest, kPlayers> seats{};
    seats[0] = {net::SeatKind::Host, QStringLiteral("Ann")};
    seats[1] = {net::SeatKind::Guest, {}};
    ann.Host(where, seats);
    QTRY_VERIFY(!ann.code().isEmpty());

    TForm1 form;
    form.show();
    ModalAnswerer answerer;
    NetworkPlay& network = form.Network();
    where.code = ann.code();
    QCOMPARE(network.Join(where.ToText(), QStringLiteral("Bo")), QString());
    QTRY_VERIFY(network.Seats().size() == kPlayers && network.Seats()[1].toObject().value("taken").toBool());
    ann.Start();
    QTRY_VERIFY(network.Session().InGame());

    form.StartGame();
    QVERIFY(!network.Active());
    const net::Room* room = server.FindRoom(ann.code());
    QVERIFY(room != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!room->game().IsHuman[1], 2000);
    QTRY_COMPARE(ann.session().seats()[1].toObject().value("why").toString(), QStringLiteral("left"));
    // The window plays its own game now, untouched by the network one.
    QVERIFY(form.GameState().IsActive[0]);
  }
};

int main(int argc, char** argv) { return RunWindowTest<NetworkSeatsTest>(argc, argv); }
#include "test_network_seats.moc"
