// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The server's epoll event loop must serve Qt as Qt's own loop does: timers
// (single, repeating, stopped or restarted from a handler, inside a nested
// loop), events posted from other threads while it sleeps, and sockets,
// including a write larger than the kernel takes at once and a WebSocket
// conversation. The whole test runs on that loop.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <thread>

#include "server/epoll_dispatcher.h"

using brisko::net::EpollDispatcher;

class EpollDispatcherTest : public QObject {
  Q_OBJECT

 private slots:
  void theApplicationRunsOnIt() {
    QVERIFY(dynamic_cast<EpollDispatcher*>(QAbstractEventDispatcher::instance()) != nullptr);
  }

  void timersFireOnTimeAndStopWhenStopped() {
    QElapsedTimer clock;
    clock.start();
    qint64 singleAt = -1;
    int repeats = 0;
    QTimer::singleShot(30, this, [&] { singleAt = clock.elapsed(); });
    QTimer repeating;
    repeating.setInterval(5);
    connect(&repeating, &QTimer::timeout, this, [&] { ++repeats; });
    repeating.start();
    // One handler stops another timer due at the same moment: it must not fire.
    QTimer victim;
    victim.setSingleShot(true);
    bool victimFired = false;
    connect(&victim, &QTimer::timeout, this, [&] { victimFired = true; });
    QTimer killer;
    killer.setSingleShot(true);
    connect(&killer, &QTimer::timeout, this, [&] { victim.stop(); });
    killer.start(15);
    victim.start(15);
    QVERIFY(repeating.remainingTime() >= 0 && repeating.remainingTime() <= 5);
    QTRY_VERIFY(singleAt >= 0);
    QVERIFY2(singleAt >= 30 && singleAt < 200, qPrintable(QString::number(singleAt)));
    QTest::qWait(100);
    repeating.stop();
    const int stoppedAt = repeats;
    QTest::qWait(30);
    QCOMPARE(repeats, stoppedAt);
    QVERIFY2(repeats >= 10, qPrintable(QString::number(repeats)));
    QVERIFY(!victimFired);
    QCOMPARE(victim.remainingTime(), -1);
  }

  void aTimerRestartedFromItsOwnHandlerAndANestedLoopStayInStep() {
    int outer = 0;
    int inner = 0;
    QTimer ticking;
    ticking.setInterval(2);
    connect(&ticking, &QTimer::timeout, this, [&] { ++inner; });
    ticking.start();
    QTimer restarting;
    restarting.setSingleShot(true);
    connect(&restarting, &QTimer::timeout, this, [&] {
      if (++outer == 1) {
        // A nested loop inside a handler: other timers go on, this one does
        // not fire again inside itself.
        QEventLoop nested;
        QTimer::singleShot(20, &nested, &QEventLoop::quit);
        nested.exec();
      }
      if (outer < 3) restarting.start(1);
    });
    restarting.start(1);
    QTRY_COMPARE(outer, 3);
    QVERIFY2(inner >= 3, qPrintable(QString::number(inner)));
  }

  void anotherThreadWakesItFromSleep() {
    // No timer is due: the loop sleeps until the other thread posts.
    QElapsedTimer clock;
    clock.start();
    qint64 arrived = -1;
    QEventLoop loop;
    std::thread poster([&loop, &clock, &arrived] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      QMetaObject::invokeMethod(
          &loop,
          [&] {
            arrived = clock.elapsed();
            loop.quit();
          },
          Qt::QueuedConnection);
    });
    // A guard, so that a loop that is never woken still ends the test.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    poster.join();
    QVERIFY(arrived >= 50);
    QVERIFY2(arrived < 1000, qPrintable(QString::number(arrived)));
  }

  void aLargeWriteGoesOutWholeAndAClosedPeerIsSeen() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QTRY_VERIFY(server.hasPendingConnections());
    QTcpSocket* accepted = server.nextPendingConnection();
    QTRY_COMPARE(client.state(), QAbstractSocket::ConnectedState);
    // More than the kernel's buffers hold: the rest goes as the write
    // notifier says the socket has room again.
    QByteArray payload(8 * 1024 * 1024, '\0');
    for (int i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 31);
    accepted->write(payload);
    QByteArray received;
    connect(&client, &QTcpSocket::readyRead, this, [&] { received += client.readAll(); });
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), payload.size(), 20000);
    QCOMPARE(received, payload);
    QSignalSpy gone(&client, &QTcpSocket::disconnected);
    accepted->close();
    QTRY_COMPARE(gone.count(), 1);
  }

  void aWebSocketConversationRunsOnIt() {
    QWebSocketServer server(QStringLiteral("test"), QWebSocketServer::NonSecureMode);
    QVERIFY(server.listen(QHostAddress::LocalHost));
    connect(&server, &QWebSocketServer::newConnection, this, [&server] {
      QWebSocket* peer = server.nextPendingConnection();
      peer->setParent(&server);  // the caller owns what the server hands over
      connect(peer, &QWebSocket::textMessageReceived, peer,
              [peer](const QString& text) { peer->sendTextMessage(text.toUpper()); });
    });
    QWebSocket client;
    QStringList answers;
    connect(&client, &QWebSocket::textMessageReceived, this, [&answers](const QString& text) { answers << text; });
    connect(&client, &QWebSocket::connected, this, [&client] {
      for (int i = 0; i < 100; ++i) client.sendTextMessage(QStringLiteral("roll %1").arg(i));
    });
    client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort())));
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 100, 10000);
    QCOMPARE(answers.first(), QStringLiteral("ROLL 0"));
    QCOMPARE(answers.last(), QStringLiteral("ROLL 99"));
    client.close();
    QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
  }
};

int main(int argc, char* argv[]) {
  QCoreApplication::setEventDispatcher(new EpollDispatcher);
  QCoreApplication app(argc, argv);
  EpollDispatcherTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_epoll_dispatcher.moc"
