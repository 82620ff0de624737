// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the line over the board says when a seat changes hands, read from two
// seat lists as the server sends them.

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "network/seat_news.h"

using namespace brisko::ui;

namespace {

constexpr unsigned kRed = 1u << 0;

// Red (Ann, the host) and Blue (Bo, a friend) in a game under way; `blue`
// says how Blue's seat stands: "here", "lost", or "computer:WHY" with the
// player connected or not after a second colon ("computer:idle:here").
QJsonArray Seats(const QString& red, const QString& blue) {
  auto seat = [](const char* colour, const char* kind, const char* name, const QString& state) {
    const QStringList parts = state.split(QLatin1Char(':'));
    QJsonObject s{{"colour", colour}, {"kind", kind}, {"name", name}, {"taken", true}};
    const bool computer = parts[0] == QLatin1String("computer");
    s.insert("connected", computer ? parts.value(2) == QLatin1String("here") : parts[0] == QLatin1String("here"));
    s.insert("control", computer ? "computer" : "person");
    if (computer) s.insert("why", parts.value(1));
    return s;
  };
  return QJsonArray{seat("Red", "host", "Ann", red), seat("Blue", "guest", "Bo", blue),
                    QJsonObject{{"colour", "Green"}, {"kind", "computer"}, {"name", "Robo"}, {"control", "computer"}},
                    QJsonObject{{"colour", "Yellow"}, {"kind", "none"}, {"name", ""}}};
}

}  // namespace

class SeatNewsTest : public QObject {
  Q_OBJECT

 private slots:
  void eachChangeIsToldOnce_data() {
    QTest::addColumn<QString>("redBefore");
    QTest::addColumn<QString>("blueBefore");
    QTest::addColumn<QString>("redAfter");
    QTest::addColumn<QString>("blueAfter");
    QTest::addColumn<QString>("news");  // as Red's player reads it

    QTest::newRow("nothing changed") << "here" << "here" << "here" << "here" << "";
    QTest::newRow("a friend's connection lost")
        << "here" << "here" << "here" << "lost"
        << "Bo (Blue) has lost the connection. The computer plays Blue if Bo is not back soon.";
    QTest::newRow("back in time") << "here" << "lost" << "here" << "here" << "Bo (Blue) is back.";
    QTest::newRow("away past the grace")
        << "here" << "lost" << "here" << "computer:away"
        << "Bo is away: the computer plays Blue until Bo is back.";
    QTest::newRow("a friend idle")
        << "here" << "here" << "here" << "computer:idle:here"
        << "Bo did not move in time: the computer plays Blue until Bo is back.";
    QTest::newRow("a friend back from idle")
        << "here" << "computer:idle:here" << "here" << "here" << "Bo is back and plays Blue again.";
    QTest::newRow("a friend who left")
        << "here" << "here" << "here" << "computer:left"
        << "Bo has left the game: the computer plays Blue.";
    QTest::newRow("away, then left for good")
        << "here" << "computer:away" << "here" << "computer:left"
        << "Bo has left the game: the computer plays Blue.";
    QTest::newRow("my own seat idle")
        << "here" << "here" << "computer:idle:here" << "here"
        << "You did not move in time: the computer plays Red for you. Roll, or press Take my seat back, to play "
           "it again.";
    QTest::newRow("my own seat back") << "computer:idle:here" << "here" << "here" << "here" << "You play Red again.";
    QTest::newRow("two at once")
        << "here" << "here" << "computer:idle:here" << "lost"
        << "You did not move in time: the computer plays Red for you. Roll, or press Take my seat back, to play "
           "it again.\nBo (Blue) has lost the connection. The computer plays Blue if Bo is not back soon.";
  }

  void eachChangeIsToldOnce() {
    QFETCH(QString, redBefore);
    QFETCH(QString, blueBefore);
    QFETCH(QString, redAfter);
    QFETCH(QString, blueAfter);
    QFETCH(QString, news);
    const QJsonArray before = Seats(redBefore, blueBefore);
    const QJsonArray after = Seats(redAfter, blueAfter);
    QCOMPARE(SeatNews(before, after, kRed).join(QLatin1Char('\n')), news);
    // The same list again is no news.
    QVERIFY(SeatNews(after, after, kRed).isEmpty());
  }

  void onlyASeatTheComputerHoldsForAnAbsentPlayerIsOfferedBack() {
    QVERIFY(ComputerHoldsMine(Seats("computer:idle:here", "here"), kRed));
    QVERIFY(ComputerHoldsMine(Seats("computer:away:here", "here"), kRed));
    QVERIFY(!ComputerHoldsMine(Seats("computer:left", "here"), kRed));
    QVERIFY(!ComputerHoldsMine(Seats("here", "computer:idle:here"), kRed));
  }

  // The server's seats are untrusted: a list of the wrong shape, a seat of
  // another colour or a name with control characters says nothing.
  void malformedSeatsSayNothing() {
    const QJsonArray good = Seats("here", "here");
    QJsonArray shortList = Seats("here", "computer:idle:here");
    shortList.removeLast();
    QJsonArray swapped = Seats("here", "computer:idle:here");
    QJsonObject blue = swapped[1].toObject();
    blue.insert("colour", "Green");
    swapped[1] = blue;
    QJsonArray badName = Seats("here", "computer:idle:here");
    blue = badName[1].toObject();
    blue.insert("name", QStringLiteral("Bo\nRed has won"));
    badName[1] = blue;
    QJsonArray numberName = Seats("here", "computer:idle:here");
    blue = numberName[1].toObject();
    blue.insert("name", 7);
    numberName[1] = blue;
    for (const QJsonArray& bad : {shortList, swapped, badName, numberName}) {
      QVERIFY(SeatNews(good, bad, kRed).isEmpty());
      QVERIFY(!ComputerHoldsMine(bad, 1u << 1));
    }
  }

  // Before the start the dialog's list says who joined; the line says nothing.
  void theLobbyIsNoNews() {
    QJsonArray lobby = Seats("here", "here");
    QJsonArray gone = Seats("here", "lost");
    for (QJsonArray* list : {&lobby, &gone}) {
      for (int p = 0; p < list->size(); ++p) {
        QJsonObject seat = (*list)[p].toObject();
        seat.remove("control");
        seat.remove("why");
        (*list)[p] = seat;
      }
    }
    QVERIFY(SeatNews(lobby, gone, kRed).isEmpty());
  }
};

QTEST_GUILESS_MAIN(SeatNewsTest)
#include "test_seat_news.moc"
