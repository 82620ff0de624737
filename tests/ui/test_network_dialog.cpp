// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Network dialog as the players at the game window meet it: every way a
// network game can end (a join refused or never connected, a room closed
// before its game, a game lost for good, left, won or closed by its server)
// leaves hosting and joining open, says what happened in the player's words,
// and a host or a join in the same program then succeeds. Also the host's
// side of it: choices locked while the room stands, the invitation shown
// whole and copied, a dedicated server asked for by its address, and a host
// asked before Exit ends the game of friends on other computers. And friends
// in a browser: when they can join and by which link, and when they cannot,
// why; a friend joining with the game through such a link.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWebSocket>
#include <QWebSocketServer>

#include "accessibility/board_accessibility.h"
#include "client/bot_player.h"
#include "dialogs/application_end.h"
#include "server/game_server.h"
#include "network/network_dialog.h"
#include "network/network_play.h"
#include "network/network_texts.h"
#include "network/seat_list_text.h"
#include "server/self_signed.h"
#include "ui_test_support.h"

using namespace brisko;
using namespace brisko::ui;
using namespace brisko::ui::test;

namespace {

// Each value is one way a network game reaches its end. The data-driven test below has one switch
// case per value to bring that end about, and each row pairs it with the status text expected
// afterwards.
enum class Ending {
  AlreadyStarted,
  CertificateMismatch,
  NothingListens,
  CreateRefused,
  HostClosedLobby,
  ServerGone,
  LeftForNewGame,
  Won,
  ServerClosed,
};
// Sets what the same dialog does once the ending is told: open a new room on this computer (Host),
// or join a fresh room on a second test server (Join).
enum class Then { Host, Join };

// The test's servers: plain WebSocket on the loopback, a fast die, and a won
// game's room gone soon after the win.
net::ServerLimits FastLimits() {
  // Starts from default limits and changes only the two room timings, so every test server has
  // GameServer's own defaults for everything else.
  net::ServerLimits limits;
  // The fast die of the comment above; the Won row has two computer players play a whole game and
  // waits at most 60 seconds for a winner.
  limits.room.dieTickMs = 1;
  // A won room closes 300 ms after the win, so the Won row's "its room has closed" text arrives
  // well within the 20-second status wait.
  limits.room.finishedMs = 300;
  return limits;
}

// The default limits are built anew at each call, and without tls the server speaks plain
// WebSocket, which matches Where's tls = false.
std::unique_ptr<net::GameServer> Serve(const net::ServerLimits& limits = FastLimits(),
                                       const std::optional<QSslConfiguration>& tls = std::nullopt) {
  auto server = std::make_unique<net::GameServer>(limits);
  QString error;
  // Port 0 lets the system pick a free loopback port, read back through port(). Every test here
  // needs a server, so a failed Listen ends the whole run with the server's error text rather than
  // failing one row.
  if (!server->Listen(QHostAddress::LocalHost, 0, tls, &error)) qFatal("no test server: %s", qPrintable(error));
  return server;
}

// The default code is a new invitation code, made at each call, that no room on the server has.
// Callers joining a real room pass host->code(), and OpenRoom passes an empty code when it asks
// for a new room.
net::Invitation Where(quint16 port, const QString& code = net::NewInvitationCode()) {
  // Plain by default, like Serve without credentials; the rows that test certificates set tls (and
  // a fingerprint) on the returned copy.
  net::Invitation where;
  where.host = QStringLiteral("127.0.0.1");
  where.port = port;
  where.code = code;
  where.tls = false;
  return where;
}

// A port nothing listens on.
quint16 FreePort() {
  // Binding to port 0 makes the system choose an unused port; the port is read and the socket
  // closed, so the number names a port nothing listens on.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

// A room on `server` hosted by a headless player: Red is Ann's, Blue a
// friend's seat, Green the computer's.
std::unique_ptr<net::BotPlayer> OpenRoom(const net::GameServer& server) {
  // The headless host plays under the name Ann, which is what other players see in the seat list.
  auto host = std::make_unique<net::BotPlayer>(QStringLiteral("Ann"));
  // Value-initialised, so the fourth seat keeps a default SeatRequest; only the first three are
  // set below.
  std::array<net::SeatRequest, kPlayers> seats{};
  seats[0] = {net::SeatKind::Host, QStringLiteral("Ann")};
  // A guest seat with no name: the seat a joining friend takes, which makes the joiner in the
  // tests play Blue.
  seats[1] = {net::SeatKind::Guest, {}};
  seats[2] = {net::SeatKind::Computer, QStringLiteral("Cyd")};
  // An empty code instead of Where's default makes this a request for a new room; the server's
  // chosen code is then read from host->code().
  host->Host(Where(server.port(), {}), seats);
  // The code turns non-empty only once the server has made the room; without it no invitation can
  // be built, so a room that never opens within 5 seconds stops the whole run.
  if (!QTest::qWaitFor([&] { return !host->code().isEmpty(); }, 5000)) qFatal("the test room did not open");
  return host;
}

// Looks a control up by its objectName anywhere below the dialog (findChild searches recursively
// by default).
template <typename T>
T* In(NetworkDialog& dialog, const char* name) {
  T* control = dialog.findChild<T*>(QLatin1String(name));
  // A missing or renamed control aborts with its name instead of handing back a null pointer that
  // would crash later.
  if (control == nullptr) qFatal("no control named %s in the Network dialog", name);
  return control;
}

// Network1Click is the form's menu handler, which brings the dialog up; the dialog is then found
// among the form's children by its objectName, so the form owns it and the returned reference
// lives as long as the form.
NetworkDialog& OpenDialog(TForm1& form) {
  form.Network1Click();
  auto* dialog = form.findChild<NetworkDialog*>(QStringLiteral("NetworkDialog"));
  if (dialog == nullptr) qFatal("no Network dialog");
  return *dialog;
}

// The dialog's Status label carries every message the tests compare, so most checks go through
// this one read.
QString Status(NetworkDialog& dialog) { return In<QLabel>(dialog, "Status")->text(); }

// Fills the invitation and name and clicks Join, without waiting; each caller waits on the status
// or the session for the outcome.
void JoinThroughDialog(NetworkDialog& dialog, const QString& invitation, const QString& name) {
  In<QLineEdit>(dialog, "JoinInvitation")->setText(invitation);
  In<QLineEdit>(dialog, "JoinName")->setText(name);
  QTest::mouseClick(In<QPushButton>(dialog, "Join"), Qt::LeftButton);
}

// Red played here, Blue by a friend, on a server inside the program.
void HostThroughDialog(NetworkDialog& dialog) {
  // Index 0 is hosting on this computer, the choice that shows the port box and labels the address
  // as the one friends use (see aDedicatedServerIsGivenByItsAddressAlone).
  In<QComboBox>(dialog, "Server")->setCurrentIndex(0);
  // A fresh unused port each time, so a second host in the same test does not collide with the
  // first room's server.
  In<QSpinBox>(dialog, "Port")->setValue(FreePort());
  In<QLineEdit>(dialog, "Address")->setText(QStringLiteral("127.0.0.1"));
  // The click alone starts hosting; callers wait on the status for "The game is open".
  QTest::mouseClick(In<QPushButton>(dialog, "Host"), Qt::LeftButton);
}

// The choices that make a room, on both pages.
QList<QWidget*> Choices(NetworkDialog& dialog) {
  // Three controls for each colour in kColourNames (its Plays box, Name field and Seat box) plus
  // the five server and join fields; In aborts if any of them is missing.
  QList<QWidget*> choices;
  for (const char* colour : kColourNames) {
    for (const char* what : {"Plays", "Name", "Seat"}) {
      choices << In<QWidget>(dialog, (QByteArray(colour) + what).constData());
    }
  }
  for (const char* name : {"Server", "Port", "Address", "JoinInvitation", "JoinName"}) {
    choices << In<QWidget>(dialog, name);
  }
  return choices;
}

// The game's page as the program finds it, for as long as it lives: in a
// folder of its own, or nowhere.
class PageFolder {
 public:
  // The QTemporaryDir member exists before this body runs, so the folder is there to be filled and
  // named.
  explicit PageFolder(bool installed) {
    // Only an installed page gets an index.html; without one the variable still points at the
    // empty folder, so the program finds no page there.
    if (installed) {
      QFile index(folder_.filePath(QStringLiteral("index.html")));
      if (!index.open(QIODevice::WriteOnly) || index.write("<!doctype html>") < 0) qFatal("no page for the test");
    }
    // Set in both cases, so the program looks in the test's folder and the rows with and without a
    // page differ only in whether index.html exists.
    qputenv("BRISKO_WEB_ROOT", folder_.path().toLocal8Bit());
  }
  // The destructor body runs before the member folder is deleted, so the variable is cleared while
  // its folder still exists.
  ~PageFolder() { qunsetenv("BRISKO_WEB_ROOT"); }
  // One object owns both the folder and the variable; a copy would unset the variable, and delete
  // a folder, that the other still relies on.
  PageFolder(const PageFolder&) = delete;
  PageFolder& operator=(const PageFolder&) = delete;

 private:
  QTemporaryDir folder_;
};

// Whether the program could find an installed page of its own besides the
// test's, which would make "not installed" untrue here.
bool PageInstalledElsewhere() {
  // The variable is cleared first so that FindWebRoot searches only its other places; this must
  // run before a PageFolder sets the variable, as theHostIsToldWhetherBrowsersCanJoin calls it.
  qunsetenv("BRISKO_WEB_ROOT");
  return !FindWebRoot().isEmpty();
}

// True when each widget's enabled state equals `enabled`; an empty list would give true for either
// value.
bool AllEnabled(const QList<QWidget*>& widgets, bool enabled) {
  return std::all_of(widgets.begin(), widgets.end(), [enabled](QWidget* w) { return w->isEnabled() == enabled; });
}

}  // namespace

// Needed so that QTest::addColumn and QFETCH can carry these enums through the data rows.
Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(Then)

class NetworkDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row names an ending, a text the status must contain afterwards, and what the same program
  // does next.
  void everyEndingLeavesHostingAndJoiningOpen_data() {
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QString>("says");
    QTest::addColumn<Then>("then");
    // The text about no seat pass holds because main makes the keyring unreachable for the whole
    // run.
    QTest::newRow("a join refused: the game has started, and no keyring kept a seat pass")
        << Ending::AlreadyStarted
        << QStringLiteral("This game has already started; a new player cannot join it. If you played in it before: no "
                          "seat pass was kept on this computer (it has no keyring), so your seats cannot be taken "
                          "back, and the computer plays them.")
        << Then::Host;
    QTest::newRow("a join refused: the server's certificate is not the invitation's")
        << Ending::CertificateMismatch
        << QStringLiteral("Not connected: the server's certificate is not the one the invitation names")
        << Then::Join;
    // The %1 is filled with the chosen free port in the NothingListens case, since that port is
    // known only at run time.
    QTest::newRow("a join that never connects: nothing listens on the port")
        << Ending::NothingListens << QStringLiteral("Could not connect to 127.0.0.1:%1. Check the invitation's address "
                                                    "and port, and that the host is hosting the game now")
        << Then::Join;
    QTest::newRow("a host refused: the dedicated server holds no more games")
        << Ending::CreateRefused << QStringLiteral("The server holds as many games as it can. Try again later.")
        << Then::Host;
    QTest::newRow("a room closed before its game: the host left the lobby")
        << Ending::HostClosedLobby << QStringLiteral("The host closed the game before it started.") << Then::Join;
    QTest::newRow("a game lost for good: the server went away")
        << Ending::ServerGone << QStringLiteral("The host has left or the game's server cannot be reached any more.")
        << Then::Join;
    QTest::newRow("a game left: the player started a new game at this computer")
        << Ending::LeftForNewGame << QStringLiteral("You left the network game.") << Then::Host;
    // Only the beginning of the verdict is given, because the number of rolls in the game varies
    // and the check is contains().
    QTest::newRow("a game won, its room closed after the win")
        << Ending::Won << QStringLiteral("The game is over and its room has closed.\nEvery die of this game (")
        << Then::Host;
    QTest::newRow("a game the server closed") << Ending::ServerClosed << QStringLiteral("The game's server has closed.")
                                              << Then::Join;
  }

  // One window, one dialog and the same widget pointers from start to end, so the final checks
  // prove this very dialog recovers, not a new one.
  void everyEndingLeavesHostingAndJoiningOpen() {
    QFETCH(Ending, ending);
    QFETCH(QString, says);
    QFETCH(Then, then);

    // The other computers go after the window.
    std::unique_ptr<net::GameServer> server = Serve();
    // Filled only by the rows that need a second server, and by the Join continuation, which
    // replaces whatever it held.
    std::unique_ptr<net::GameServer> other;
    std::unique_ptr<net::BotPlayer> host;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ModalAnswerer answerer;
    // NetworkPlay holds the session the dialog drives; the tests read its state directly next to
    // what the dialog shows.
    NetworkPlay& network = form.Network();
    NetworkDialog& dialog = OpenDialog(form);
    auto* banner = form.findChild<QLabel*>(QStringLiteral("NetworkBanner"));
    QVERIFY(banner != nullptr);
    auto* rollButton = Control<QToolButton>(form, "SpeedButton1");
    // Taken while everything is enabled, so the same list is later checked locked and then
    // unlocked.
    const QList<QWidget*> choices = Choices(dialog);
    auto* hostButton = In<QPushButton>(dialog, "Host");
    auto* joinButton = In<QPushButton>(dialog, "Join");
    // Before any network play all choices and both buttons are open; the endings must bring the
    // dialog back to this state.
    QVERIFY(hostButton->isEnabled() && joinButton->isEnabled() && AllEnabled(choices, true));

    // Into a game and on to its end, as a player gets there.
    const auto joinStarted = [&] {
      // Assigns the outer host so the bot outlives the lambda; the joiner then waits until it is
      // connected and all kPlayers seats are listed, the point from which the room's choices must
      // be locked.
      host = OpenRoom(*server);
      JoinThroughDialog(dialog, Where(server->port(), host->code()).ToText(), QStringLiteral("Bo"));
      QTRY_VERIFY(network.Session().Connected() && network.Seats().size() == kPlayers);
      // From the join on, nothing of the room can change.
      QVERIFY(!hostButton->isEnabled() && !joinButton->isEnabled() && AllEnabled(choices, false));
      // The host starts only after the lock is checked, and the wait is for the joiner's own side
      // to see the game started, up to 10 seconds.
      host->Start();
      QTRY_VERIFY_WITH_TIMEOUT(network.Started(), 10000);
    };
    switch (ending) {
      case Ending::AlreadyStarted:
        // The room is started before the join is sent, and the wait on the host's replica makes
        // sure the join arrives after the start, so the server refuses it.
        host = OpenRoom(*server);
        host->Start();
        QTRY_VERIFY(host->replica().started());
        JoinThroughDialog(dialog, Where(server->port(), host->code()).ToText(), QStringLiteral("Bo"));
        break;
      case Ending::CertificateMismatch: {
        // A certificate made for this row alone serves a TLS server on the loopback.
        const net::Credentials credentials = net::MakeSelfSigned();
        other = Serve(FastLimits(), credentials.ServerConfiguration());
        net::Invitation where = Where(other->port());
        where.tls = true;
        where.fingerprint = QByteArray(32, '\x5a');
        JoinThroughDialog(dialog, where.ToText(), QStringLiteral("Bo"));
        break;
      }
      case Ending::NothingListens: {
        // Known unused, so the connection attempt finds nothing listening and fails.
        const quint16 port = FreePort();
        says = says.arg(port);
        JoinThroughDialog(dialog, Where(port).ToText(), QStringLiteral("Bo"));
        break;
      }
      case Ending::CreateRefused: {
        net::ServerLimits full = FastLimits();
        // With room for no games at all, the dedicated server turns down the host's request to
        // create one.
        full.maxRooms = 0;
        other = Serve(full);
        // Index 1 is the dedicated server choice; the plain scheme in the address matches the
        // second server, which has no TLS.
        In<QComboBox>(dialog, "Server")->setCurrentIndex(1);
        In<QLineEdit>(dialog, "Address")->setText(QStringLiteral("brisko-qorva+plain://127.0.0.1:%1").arg(other->port()));
        QTest::mouseClick(hostButton, Qt::LeftButton);
        break;
      }
      case Ending::HostClosedLobby:
        host = OpenRoom(*server);
        JoinThroughDialog(dialog, Where(server->port(), host->code()).ToText(), QStringLiteral("Bo"));
        // Waiting for the lobby message makes sure the joiner is seated before the host leaves;
        // leaving earlier would test a refused join instead.
        QTRY_VERIFY(Status(dialog).startsWith(QStringLiteral("Waiting for the host to start the game.")));
        host->Leave();
        break;
      case Ending::ServerGone:
        joinStarted();
        // Destroying the server cuts the joiner off without a farewell, unlike ServerClosed's
        // Shutdown below.
        server.reset();
        break;
      case Ending::LeftForNewGame:
        joinStarted();
        // A local new game at this computer is what makes the player leave the network game.
        form.StartGame();
        break;
      case Ending::Won: {
        // Two computers play; this window watches the game it hosts.
        std::array<net::SeatRequest, kPlayers> seats{};
        // Only two computer seats, no person, so the game plays itself out while this window
        // watches.
        seats[0] = {net::SeatKind::Computer, QStringLiteral("Cyd")};
        seats[1] = {net::SeatKind::Computer, QStringLiteral("Dee")};
        // Port 0 lets the system pick; an empty returned string means hosting here succeeded.
        QCOMPARE(network.HostHere(0, QStringLiteral("127.0.0.1"), seats, FastLimits()), QString());
        auto* start = In<QPushButton>(dialog, "Start");
        // Start becomes usable once the room stands; the choices must already be locked at that
        // point.
        QTRY_VERIFY(start->isEnabled());
        QVERIFY(!hostButton->isEnabled() && AllEnabled(choices, false));
        QTest::mouseClick(start, Qt::LeftButton);
        // A game between computers may take long, hence the one-minute wait for CheckWinner to
        // report a winner.
        QTRY_VERIFY_WITH_TIMEOUT(form.GameState().CheckWinner() > 0, 60000);
        // Won: hosting and joining are open before the room closes, and the
        // verdict goes up over the board.
        QTRY_VERIFY(Status(dialog).contains(QStringLiteral("all are fair.")));
        // Checked right after the verdict is shown, while the room may still be open for its 300
        // ms, so the dialog opens as soon as the game is won, not only when the room closes.
        QVERIFY(hostButton->isEnabled() && joinButton->isEnabled() && AllEnabled(choices, true));
        QTRY_VERIFY(banner->isVisible() && banner->text().contains(QStringLiteral("all are fair.")));
        break;
      }
      case Ending::ServerClosed:
        joinStarted();
        // A shutdown the server announces, which the joiner hears as the server closing rather
        // than as a lost connection.
        server->Shutdown();
        break;
    }

    // Told in the player's words.
    QTRY_VERIFY2_WITH_TIMEOUT(Status(dialog).contains(says), qPrintable(Status(dialog)), 20000);
    // Hosting and joining are offered again, with every choice.
    QTRY_VERIFY(hostButton->isEnabled());
    // Host and Join open together; the QTRY above already waited for the first of them.
    QVERIFY(joinButton->isEnabled());
    QVERIFY(AllEnabled(choices, true));
    if (ending == Ending::Won) {
      // The won game stays in view, the verdict over it, and its Roll Dice
      // looks as the server answers a roll: refused.
      QVERIFY(form.GameState().CheckWinner() > 0);
      QVERIFY(banner->isVisible() && banner->text().contains(QStringLiteral("all are fair.")));
      // Rolling is refused by the server after the win, so the button stays disabled.
      QVERIFY(!rollButton->isEnabled());
    }

    // Then the same program hosts, or joins, as if nothing had happened.
    if (then == Then::Host) {
      // The same helper as a first host, on a fresh port, so nothing of the ended game may block
      // it.
      HostThroughDialog(dialog);
      QTRY_VERIFY_WITH_TIMEOUT(
          Status(dialog) ==
              QStringLiteral("The game is open: send the invitation to your friends, then press Start. You play Red."),
          10000);
      // A non-empty invitation shows the new room really stands.
      QVERIFY(!In<QPlainTextEdit>(dialog, "Invitation")->toPlainText().isEmpty());
    } else {
      // A new server replaces any second server held so far, including this row's TLS one.
      other = Serve();
      auto next = OpenRoom(*other);
      QStringList news;
      // Collects every sentence the accessibility object tells, to prove the screen reader hears
      // the colour too.
      connect(&form.Accessibility(), &BoardAccessibility::Told, this, [&news](const QString& text) { news << text; });
      JoinThroughDialog(dialog, Where(other->port(), next->code()).ToText(), QStringLiteral("Bo"));
      // The friend is told which colour they play: in the dialog, over the
      // board and to the screen reader.
      QTRY_VERIFY_WITH_TIMEOUT(Status(dialog) == QStringLiteral("Waiting for the host to start the game. You play Blue."),
                               10000);
      QTRY_VERIFY(banner->isVisible() && banner->text() == QStringLiteral("You play Blue."));
      QTRY_VERIFY(news.contains(QStringLiteral("You play Blue.")));
      // A bit mask of the colours this session plays: only bit 1, the second seat, which OpenRoom
      // made the guest seat.
      QCOMPARE(network.Session().colours(), 1u << 1);
      // The room's host is destroyed here, before this side stops, while the joiner's locked state
      // is checked next.
      next.reset();
    }
    // In a new room, host or join, everything locks again just as in the first.
    QVERIFY(!hostButton->isEnabled() && !joinButton->isEnabled() && AllEnabled(choices, false));
    // The old verdict must not linger over the new room's banner.
    if (ending == Ending::Won) QVERIFY(!banner->text().contains(QStringLiteral("all are fair.")));
    // Stopping the new session must unlock the choices once more, closing the loop.
    network.Stop();
    QVERIFY(hostButton->isEnabled() && AllEnabled(choices, true));
  }

  // A count of 1 and a count of 57 must pick the singular and the plural form.
  void textsThatCountSayOneRollAndManyRolls() {
    // Qt takes the singular and the plural from the English translation the
    // program loads at start-up.
    QCOMPARE(VerdictText({true, 1, {}}),
             QStringLiteral("Every die of this game (1 roll) was checked against the server's commitment: all are fair."));
    QCOMPARE(VerdictText({true, 57, {}}),
             QStringLiteral("Every die of this game (57 rolls) was checked against the server's commitment: all are "
                            "fair."));
  }

  void thePlayersListSaysWhoPlaysEachColourNow_data() {
    QTest::addColumn<QString>("seat");
    QTest::addColumn<QString>("line");
    // The line is the colour, a colon and the player's name, for a seat taken and connected.
    QTest::newRow("the host") << R"({"colour":"Red","kind":"host","name":"Ann","taken":true,"connected":true})"
                              << "Red: Ann";
    QTest::newRow("a friend's seat nobody took yet")
        << R"({"colour":"Blue","kind":"guest","name":"","taken":false,"connected":false})"
        << "Blue: waiting for a friend";
    // A person's seat that is taken but not connected is marked as a lost connection, without
    // handing it to the computer.
    QTest::newRow("a friend whose connection is lost")
        << R"({"colour":"Blue","kind":"guest","name":"Bo","taken":true,"connected":false,"control":"person"})"
        << "Blue: Bo (connection lost)";
    QTest::newRow("the computer") << R"({"colour":"Green","kind":"computer","name":"Cyd","control":"computer"})"
                                  << "Green: Cyd (computer)";
    QTest::newRow("the strong computer")
        << R"({"colour":"Green","kind":"computer","name":"Cyd","control":"computer","strength":"strong"})"
        << "Green: Cyd (strong computer)";
    // Why the computer plays decides the wording: "away" waits for the player's return, "idle" for
    // their next move, "left" is final.
    QTest::newRow("a friend away for a minute")
        << R"({"colour":"Blue","kind":"guest","name":"Bo","taken":true,"connected":false,"control":"computer","why":"away"})"
        << "Blue: Bo — the computer plays until Bo returns (away)";
    QTest::newRow("a friend who did not play in time")
        << R"({"colour":"Blue","kind":"guest","name":"Bo","taken":true,"connected":true,"control":"computer","why":"idle"})"
        << "Blue: Bo — the computer plays until Bo plays again (did not play in time)";
    QTest::newRow("a friend who left")
        << R"({"colour":"Blue","kind":"guest","name":"Bo","taken":true,"connected":false,"control":"computer","why":"left"})"
        << "Blue: Bo left; the computer plays on";
    // An untaken friend's seat that the computer plays says no friend joined, and uses no name.
    QTest::newRow("a friend's seat nobody took, the game started")
        << R"({"colour":"Yellow","kind":"guest","name":"Player 4","taken":false,"connected":false,"control":"computer"})"
        << "Yellow: the computer plays (no friend joined)";
    QTest::newRow("the host's seat handed over, no reason given")
        << R"({"colour":"Red","kind":"host","name":"Ann","taken":true,"connected":true,"control":"computer"})"
        << "Red: Ann — the computer plays for now";
    // A colour that does not play gives an empty string, no line.
    QTest::newRow("a colour that does not play") << R"({"colour":"Yellow","kind":"none","name":""})" << "";
    // A name with a line break would forge a second line in the list, so the name is replaced, not
    // shown.
    QTest::newRow("a name that would make a line of its own is not shown")
        << R"({"colour":"Blue","kind":"guest","name":"Bo\nYellow: Eve","taken":true,"connected":true})"
        << "Blue: a player without a name";
    // Only the four colours give lines; any other colour is dropped even with a name and a kind.
    QTest::newRow("a colour that is none of the four") << R"({"colour":"Purple","kind":"host","name":"Ann"})" << "";
  }

  void thePlayersListSaysWhoPlaysEachColourNow() {
    QFETCH(QString, seat);
    QFETCH(QString, line);
    // Each row's JSON is parsed to an object and handed to SeatLine alone, without a dialog.
    QCOMPARE(SeatLine(QJsonDocument::fromJson(seat.toUtf8()).object()), line);
  }

  void theHostsInvitationIsShownWholeAndCopyCopiesIt() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    NetworkDialog& dialog = OpenDialog(form);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QStringList news;
    connect(&form.Accessibility(), &BoardAccessibility::Told, this, [&news](const QString& text) { news << text; });
    HostThroughDialog(dialog);
    auto* invitation = In<QPlainTextEdit>(dialog, "Invitation");
    // The invitation appears only once the room stands, hence the wait.
    QTRY_VERIFY(!invitation->toPlainText().isEmpty());
    // The line with its fingerprint, all of it in view.
    QCOMPARE(invitation->toPlainText(), form.Network().InvitationText());
    // More than 120 characters, the long form with its fingerprint, so the two scroll-bar checks
    // below test a text that must wrap.
    QVERIFY2(invitation->toPlainText().size() > 120, qPrintable(invitation->toPlainText()));
    // A scroll-bar maximum of 0 in both directions means the whole text is in view without
    // scrolling.
    QCOMPARE(invitation->verticalScrollBar()->maximum(), 0);
    QCOMPARE(invitation->horizontalScrollBar()->maximum(), 0);

    QTest::mouseClick(In<QPushButton>(dialog, "Copy"), Qt::LeftButton);
    // The clipboard must hold exactly the session's invitation text, not only what the box shows.
    QCOMPARE(QApplication::clipboard()->text(), form.Network().InvitationText());
    // The status says so at once, while the screen reader may hear it later, hence QTRY below.
    QCOMPARE(Status(dialog), QStringLiteral("The invitation is copied."));
    QTRY_VERIFY(news.contains(QStringLiteral("The invitation is copied.")));
    form.Network().Stop();
  }

  void aDedicatedServerIsGivenByItsAddressAlone() {
    TForm1 form;
    form.show();
    NetworkDialog& dialog = OpenDialog(form);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* server = In<QComboBox>(dialog, "Server");
    auto* port = In<QSpinBox>(dialog, "Port");
    auto* address = In<QLineEdit>(dialog, "Address");
    // Finds the label whose buddy is the address field, since the label's text changes with the
    // server choice.
    const auto addressLabel = [&] {
      for (QLabel* l : dialog.findChildren<QLabel*>()) {
        if (l->buddy() == address) return l->text();
      }
      return QString();
    };
    QCOMPARE(addressLabel(), QStringLiteral("&Address friends use:"));
    QVERIFY(port->isVisible());
    server->setCurrentIndex(1);
    QCOMPARE(addressLabel(), QStringLiteral("Server &address:"));
    // Choosing a dedicated server puts the scheme into the field for the address to be typed
    // after.
    QCOMPARE(address->text(), QStringLiteral("brisko-qorva://"));
    // A dedicated server's port is part of its address, so the port box is hidden.
    QVERIFY(!port->isVisible());
    // Going back to hosting here must restore the label and the port box.
    server->setCurrentIndex(0);
    QCOMPARE(addressLabel(), QStringLiteral("&Address friends use:"));
    QVERIFY(port->isVisible());
  }

  void theSeatBoxAsksTheServerForWhoPlaysEachColour() {
    // A stand-in for the server that keeps the room the game asks for.
    QWebSocketServer server(QStringLiteral("stand-in"), QWebSocketServer::NonSecureMode);
    // The game asks for this subprotocol, and without it the handshake would not be accepted.
    server.setSupportedSubprotocols({QStringLiteral("brisko-qorva.v1")});
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    // Keeps the last text message the game sends, parsed as JSON: the request to create the room.
    QJsonObject create;
    connect(&server, &QWebSocketServer::newConnection, this, [&] {
      QWebSocket* socket = server.nextPendingConnection();
      // The server hands its sockets over: this one goes with it.
      socket->setParent(&server);
      connect(socket, &QWebSocket::textMessageReceived, this,
              [&create](const QString& text) { create = QJsonDocument::fromJson(text.toUtf8()).object(); });
    });

    TForm1 form;
    NetworkDialog& dialog = OpenDialog(form);
    // Picks a seat kind by its displayed text and ticks the colour's Plays box, so all four
    // colours take part.
    const auto choose = [&](const char* colour, const QString& choice) {
      auto* box = In<QComboBox>(dialog, (QByteArray(colour) + "Seat").constData());
      box->setCurrentIndex(box->findText(choice));
      QCOMPARE(box->currentText(), choice);
      In<QCheckBox>(dialog, (QByteArray(colour) + "Plays").constData())->setChecked(true);
    };
    choose("Red", QStringLiteral("Here"));
    choose("Blue", QStringLiteral("Computer"));
    choose("Green", QStringLiteral("Strong computer"));
    choose("Yellow", QStringLiteral("Friend"));
    In<QComboBox>(dialog, "Server")->setCurrentIndex(1);
    In<QLineEdit>(dialog, "Address")->setText(QStringLiteral("brisko-qorva+plain://127.0.0.1:%1").arg(server.serverPort()));
    QTest::mouseClick(In<QPushButton>(dialog, "Host"), Qt::LeftButton);
    // The create request arrives over the socket after the click, so the test waits for it.
    QTRY_VERIFY(!create.isEmpty());
    const QJsonArray seats = create.value(QLatin1String("seats")).toArray();
    QCOMPARE(seats.size(), kPlayers);
    QCOMPARE(seats[0].toObject().value("kind").toString(), QStringLiteral("host"));
    QCOMPARE(seats[1].toObject().value("kind").toString(), QStringLiteral("computer"));
    // A plain computer seat carries no strength key; only the strong one says "strong".
    QVERIFY(!seats[1].toObject().contains("strength"));
    QCOMPARE(seats[2].toObject().value("kind").toString(), QStringLiteral("computer"));
    QCOMPARE(seats[2].toObject().value("strength").toString(), QStringLiteral("strong"));
    // The Friend choice is sent as a guest seat.
    QCOMPARE(seats[3].toObject().value("kind").toString(), QStringLiteral("guest"));
    form.Network().Stop();
  }

  // What the host is told of friends in a browser, for each way of hosting,
  // as the room is made and once it stands: the words, whether the choice
  // of no encryption is offered, and the invitation shown.
  void theHostIsToldWhetherBrowsersCanJoin_data() {
    QTest::addColumn<bool>("here");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("page");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QString>("invitation");  // how the invitation shown begins, once the room stands
    // The hex form of 32 bytes, 64 digits, the length of a sha256 fingerprint in an address.
    const QString pin = QString::fromLatin1(QByteArray(32, '\x5a').toHex());
    // A dedicated server without a fingerprint: its certificate is trusted as a browser trusts it,
    // so the text offers the link.
    QTest::newRow("a dedicated server with a certificate from an authority: the link")
        << false << QStringLiteral("brisko-qorva://games.example.org:7000") << false << false << false
        << QStringLiteral("Friends in a browser can join too, if the server serves the game's page: the invitation "
                          "is then a link they open.")
        << QString();
    QTest::newRow("a dedicated server given by its page's address: the link")
        << false << QStringLiteral("https://games.example.org:7000/") << false << false << false
        << QStringLiteral("Friends in a browser can join too, if the server serves the game's page") << QString();
    // With a fingerprint the certificate is the server's own, and browsers cannot use it.
    QTest::newRow("a dedicated server with a self-signed certificate: it needs one from an authority")
        << false << QStringLiteral("brisko-qorva://games.example.org:7000?sha256=") + pin << true << false << false
        << QStringLiteral("Friends in a browser cannot join on this server: its certificate is its own, named by the "
                          "fingerprint in its address, and browsers trust only certificates from a public "
                          "certificate authority. The server needs a certificate from a public authority (the README "
                          "shows how); its address then needs no fingerprint.")
        << QString();
    QTest::newRow("this computer, on the local network: browsers cannot trust it, the choice is offered")
        << true << QStringLiteral("127.0.0.1") << true << false << true
        << QStringLiteral("Friends in a browser cannot join yet: this computer's certificate is made for this game "
                          "alone, which only the game can check, so browsers do not trust it. To let browsers on your "
                          "local network join, choose \"Let browsers on this network join without encryption\".")
        << QStringLiteral("brisko-qorva://127.0.0.1:%1/");
    // Ticked and offered: the warning replaces the explanation, and the invitation becomes an http
    // link with the code after '#'.
    QTest::newRow("this computer, on the local network, open without encryption: the http link")
        << true << QStringLiteral("127.0.0.1") << true << true << true
        << QStringLiteral("The connection is not private: anyone on this network can read the game's messages and "
                          "change them.")
        << QStringLiteral("http://127.0.0.1:%1/#");
    // A public address takes away the no-encryption choice even when it was ticked, and the
    // invitation keeps its own scheme.
    QTest::newRow("this computer at a public address: no choice without encryption, even if it was ticked")
        << true << QStringLiteral("192.0.2.7") << true << true << false
        << QStringLiteral("Friends in a browser cannot join: this computer's certificate is made for this game alone, "
                          "which only the game can check, so browsers do not trust it. They can join on a dedicated "
                          "server with a certificate from a public certificate authority, or, with an address of your "
                          "local network as the address friends use, without encryption.")
        << QStringLiteral("brisko-qorva://192.0.2.7:%1/");
    QTest::newRow("this computer by a name: no choice without encryption")
        << true << QStringLiteral("home.example.org") << true << false << false
        << QStringLiteral("They can join on a dedicated server") << QStringLiteral("brisko-qorva://home.example.org:%1/");
    // Without the page no browser link is possible, so the choice is hidden even though ticked.
    QTest::newRow("this computer without the page: install the server's package")
        << true << QStringLiteral("127.0.0.1") << false << true << false
        << QStringLiteral("Friends in a browser cannot join from this computer: the game's page is not installed on "
                          "it. Install the brisko-qorva-server package on this computer, then host again.")
        << QStringLiteral("brisko-qorva://127.0.0.1:%1/");
  }

  void theHostIsToldWhetherBrowsersCanJoin() {
    QFETCH(bool, here);
    QFETCH(QString, address);
    QFETCH(bool, page);
    QFETCH(bool, plain);
    QFETCH(bool, offered);
    QFETCH(QString, says);
    QFETCH(QString, invitation);
    // A page installed elsewhere would make the "not installed" row untrue; this check clears the
    // variable, so it must come before PageFolder sets it.
    if (here && !page && PageInstalledElsewhere()) QSKIP("the game's page is installed on this computer");
    // Lives to the end of the function, so the page's presence holds while the room is hosted.
    const PageFolder folder(page);

    TForm1 form;
    form.show();
    NetworkDialog& dialog = OpenDialog(form);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* browsers = In<QLabel>(dialog, "Browsers");
    auto* choice = In<QCheckBox>(dialog, "PlainForBrowsers");
    In<QComboBox>(dialog, "Server")->setCurrentIndex(here ? 0 : 1);
    In<QLineEdit>(dialog, "Address")->setText(address);
    // Ticked whether or not it is shown, to prove a hidden choice has no effect.
    choice->setChecked(plain);
    QVERIFY2(browsers->text().contains(says), qPrintable(browsers->text()));
    QVERIFY(browsers->isVisible());
    QCOMPARE(choice->isVisible(), offered);
    // The warning about no encryption goes with the choice itself as its tooltip.
    if (offered) QCOMPARE(choice->toolTip(), PlainForBrowsersWarning());
    // Dedicated servers end here; only hosting on this computer opens a room in the test.
    if (!here) return;

    In<QSpinBox>(dialog, "Port")->setValue(FreePort());
    QTest::mouseClick(In<QPushButton>(dialog, "Host"), Qt::LeftButton);
    auto* shown = In<QPlainTextEdit>(dialog, "Invitation");
    QTRY_VERIFY_WITH_TIMEOUT(!shown->toPlainText().isEmpty(), 10000);
    // The port is read from the server that actually listens, for the expected invitation and the
    // probe below.
    const quint16 port = form.Network().Server()->port();
    QVERIFY2(shown->toPlainText().startsWith(invitation.arg(port)), qPrintable(shown->toPlainText()));
    // The host's own game is in the room it opened, whichever the invitation.
    QTRY_VERIFY(Status(dialog).startsWith(QStringLiteral("The game is open")));
    // While the room stands the words are the room's, and the choice as made.
    QVERIFY2(browsers->text().contains(says), qPrintable(browsers->text()));
    QVERIFY(!choice->isEnabled());
    QCOMPARE(choice->isVisible(), offered);
    // Whatever is shown, a desktop friend's game reads it as this room.
    const auto read = net::ParseInvitation(shown->toPlainText());
    QVERIFY(read);
    QCOMPARE(read->port, port);
    QCOMPARE(read->code, form.Network().Session().code());
    // Only an offered and ticked choice drops encryption, and only then is the fingerprint absent.
    QCOMPARE(read->tls, !(offered && plain));
    QCOMPARE(read->fingerprint.isEmpty(), offered && plain);
    if (offered && plain) QCOMPARE(shown->toPlainText(), QStringLiteral("http://127.0.0.1:%1/#%2").arg(port).arg(read->code));
    // Open without encryption, the server listens on the local network's
    // address alone: this computer's other addresses do not reach it.
    const QString other = NetworkDialog::LocalAddress();
    if (other != QLatin1String("127.0.0.1")) {
      QTcpSocket probe;
      probe.connectToHost(other, port);
      // Without encryption the connection must fail, since only the loopback is bound; otherwise
      // it must succeed.
      QCOMPARE(probe.waitForConnected(3000), !(offered && plain));
    }
    // Each row hosts its own room, which is stopped before the PageFolder goes.
    form.Network().Stop();
  }

  // Once the room stands on a dedicated server, the invitation is the link
  // where browsers can use it, and the line with its fingerprint where not.
  void theInvitationOfADedicatedServerIsALinkWhereBrowsersCanUseIt_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("says");
    const QString pin = QString::fromLatin1(QByteArray(32, '\x5a').toHex());
    // A certificate from an authority gives an https link with the room code after '#'.
    QTest::newRow("a certificate from an authority")
        << "brisko-qorva://games.example.org:7000"
        << "https://games.example.org:7000/#7KQ3-M9XD-2PWA-H4TE"
        << "Friends in a browser join by opening the invitation, https://games.example.org:7000/#7KQ3-M9XD-2PWA-H4TE, "
           "if the server serves the game's page; friends with the game paste it into Join a game.";
    // An IPv6 host keeps its brackets in the link.
    QTest::newRow("an IPv6 server") << "brisko-qorva://[2001:db8::7]:7000"
                                    << "https://[2001:db8::7]:7000/#7KQ3-M9XD-2PWA-H4TE"
                                    << "https://[2001:db8::7]:7000/#7KQ3-M9XD-2PWA-H4TE";
    // No link is given where browsers cannot use it, and the text says why.
    QTest::newRow("a self-signed certificate") << "brisko-qorva://games.example.org:7000?sha256=" + pin << ""
                                               << "The server needs a certificate from a public authority";
    QTest::newRow("no encryption") << "brisko-qorva+plain://127.0.0.1:7000" << ""
                                   << "it has no encryption, which is for tests";
  }

  void theInvitationOfADedicatedServerIsALinkWhereBrowsersCanUseIt() {
    QFETCH(QString, server);
    QFETCH(QString, link);
    QFETCH(QString, says);
    // Parses the server address as the dedicated-server field would, then gives it a fixed code to
    // build links from.
    auto friends = net::ParseServerAddress(server);
    QVERIFY(friends);
    friends->code = QStringLiteral("7KQ3-M9XD-2PWA-H4TE");
    const BrowserSituation browsers = BrowsersFor(*friends, false, false, false);
    // An empty expected link means no link at all for that row.
    QCOMPARE(browsers.link, link);
    QVERIFY2(BrowserText(browsers).contains(says), qPrintable(BrowserText(browsers)));
    if (!link.isEmpty()) {
      // The link takes a desktop friend's game to the same server, trusted
      // as a browser trusts it.
      const auto read = net::ParseInvitation(link);
      QVERIFY(read);
      // The parsed link must lead to the same server address, with TLS and no fingerprint, so the
      // desktop game checks the certificate against authorities as a browser does.
      QCOMPARE(read->Url(), friends->Url());
      QVERIFY(read->tls && read->fingerprint.isEmpty());
    }
  }

  void onlyAddressesOfTheLocalNetworkAreLocal_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("local");
    // Private IPv4 ranges, link-local, loopback, private IPv6 (with or without brackets) and an
    // IPv4-mapped private address all count as local.
    for (const char* local : {"10.0.0.1", "10.255.255.255", "172.16.0.1", "172.31.255.254", "192.168.1.20",
                              "169.254.3.4", "127.0.0.1", "fd00::2", "fc00::1", "[fd12:3456::1]", "::1",
                              "::ffff:192.168.1.20"}) {
      QTest::newRow(local) << QString::fromLatin1(local) << true;
    }
    // Addresses just outside each private range, public ones, IPv6 link-local, unspecified
    // addresses, partial addresses, host names, an empty string, trailing text and a bracketed
    // IPv4 address are all refused.
    for (const char* other : {"9.255.255.255", "11.0.0.1", "172.15.255.255", "172.32.0.1", "192.169.0.1",
                              "192.0.2.7", "8.8.8.8", "2001:db8::7", "fe80::1", "fe00::1", "::", "0.0.0.0",
                              "::ffff:8.8.8.8", "10", "10.1", "localhost", "router.local", "",
                              "192.168.1.20 extra", "[192.168.1.20]"}) {
      QTest::newRow(other) << QString::fromLatin1(other) << false;
    }
  }

  void onlyAddressesOfTheLocalNetworkAreLocal() {
    QFETCH(QString, host);
    QFETCH(bool, local);
    // A plain function of the text, tested without any dialog.
    QCOMPARE(IsLocalNetworkAddress(host), local);
  }

  // A friend with the game joins through the link a browser would open, and
  // is trusted as a browser trusts: a certificate that no authority vouches
  // for is refused, with words that say so.
  void aFriendJoinsThroughALink() {
    std::unique_ptr<net::GameServer> server = Serve();
    auto host = OpenRoom(*server);
    TForm1 form;
    form.show();
    NetworkDialog& dialog = OpenDialog(form);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Text that is not an invitation is refused at once, with an example of each accepted form.
    JoinThroughDialog(dialog, QStringLiteral("not a link"), QStringLiteral("Bo"));
    QCOMPARE(Status(dialog), QStringLiteral("That is not an invitation. One looks like https://host:port/#CODE or "
                                            "brisko-qorva://host:port/CODE?sha256=..."));
    // A link with user information before the host is not taken as an invitation either.
    JoinThroughDialog(dialog, QStringLiteral("https://ann@127.0.0.1:%1/#%2").arg(server->port()).arg(host->code()),
                      QStringLiteral("Bo"));
    QVERIFY(Status(dialog).startsWith(QStringLiteral("That is not an invitation.")));
    // Neither refusal may start a session.
    QVERIFY(!form.Network().Active());

    // A plain invitation turns into an http link, which the dialog must accept like the other
    // form.
    const QString link = Where(server->port(), host->code()).ToLink();
    QVERIFY(link.startsWith(QStringLiteral("http://127.0.0.1:")));
    JoinThroughDialog(dialog, link, QStringLiteral("Bo"));
    // Joining through the link seats the friend in the guest seat, Blue.
    QTRY_VERIFY_WITH_TIMEOUT(Status(dialog) == QStringLiteral("Waiting for the host to start the game. You play Blue."),
                             10000);
    // Stops the first join so the dialog is free for the TLS attempt.
    form.Network().Stop();

    // The same server's certificate, as a home host's game makes it: no
    // authority vouches for it, and a link has no pin to forgive that.
    const net::Credentials credentials = net::MakeSelfSigned();
    // A self-signed certificate is what hosting on one's own computer produces.
    std::unique_ptr<net::GameServer> secure = Serve(FastLimits(), credentials.ServerConfiguration());
    net::Invitation where = Where(secure->port());
    where.tls = true;
    // A TLS link carries no fingerprint, so the certificate must be vouched for by an authority,
    // and this one is not.
    JoinThroughDialog(dialog, where.ToLink(), QStringLiteral("Bo"));
    QTRY_VERIFY2_WITH_TIMEOUT(
        Status(dialog).startsWith(QStringLiteral("Not connected to 127.0.0.1:%1: no certificate authority this "
                                                 "computer trusts vouches for the server's certificate")
                                      .arg(secure->port())),
        qPrintable(Status(dialog)), 10000);
    // After the refusal Join is offered again.
    QTRY_VERIFY(In<QPushButton>(dialog, "Join")->isEnabled());
    // The refused connection created no room on the server.
    QCOMPARE(secure->RoomCount(), 0);
  }

  // Each row says whether this computer hosts, whether a friend is connected, how Exit is asked
  // for, which button answers, whether a question must appear and whether the program ends.
  void aHostIsAskedBeforeExitEndsTheGameOfFriends_data() {
    QTest::addColumn<bool>("hosting");
    QTest::addColumn<bool>("friendConnected");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("ends");
    // Without friends connected nothing is asked: the program ends at once.
    QTest::newRow("a game at one computer: Exit ends it at once")
        << false << false << "Exit" << "" << false << true;
    QTest::newRow("a game at one computer: closing the window ends it at once")
        << false << false << "window" << "" << false << true;
    QTest::newRow("hosting, no friend connected: Exit ends it at once")
        << true << false << "Exit" << "" << false << true;
    // Only a connected friend makes the question appear, and Stay keeps the program running.
    QTest::newRow("hosting, a friend connected: Exit asks, Stay keeps the game")
        << true << true << "Exit" << "Stay" << true << false;
    QTest::newRow("hosting, a friend connected: closing the window asks, Exit ends")
        << true << true << "window" << "Exit" << true << true;
    // The new-game dialog's Exit is exercised through TerminateApplication.
    QTest::newRow("hosting, a friend connected: the new-game dialog's Exit asks, Stay keeps the game")
        << true << true << "new-game dialog" << "Stay" << true << false;
  }

  void aHostIsAskedBeforeExitEndsTheGameOfFriends() {
    QFETCH(bool, hosting);
    QFETCH(bool, friendConnected);
    QFETCH(QString, how);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(bool, ends);

    // Declared before the form, so it is destroyed after the form.
    std::unique_ptr<net::BotPlayer> friendOnAnotherComputer;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    NetworkPlay& network = form.Network();
    if (hosting) {
      std::array<net::SeatRequest, kPlayers> seats{};
      seats[0] = {net::SeatKind::Host, QStringLiteral("Ann")};
      seats[1] = {net::SeatKind::Guest, {}};
      // Port 0 lets the system pick; the empty string means hosting succeeded.
      QCOMPARE(network.HostHere(0, QStringLiteral("127.0.0.1"), seats, FastLimits()), QString());
      QTRY_VERIFY(!network.InvitationText().isEmpty());
    }
    if (friendConnected) {
      friendOnAnotherComputer = std::make_unique<net::BotPlayer>(QStringLiteral("Bo"));
      // The bot friend joins with the invitation the host shows, as a friend on another computer
      // would.
      friendOnAnotherComputer->Join(*net::ParseInvitation(network.InvitationText()));
      // The second seat must be reported connected before Exit is tried, or no question would be
      // due.
      QTRY_VERIFY(network.Seats().size() == kPlayers &&
                  network.Seats()[1].toObject().value("connected").toBool());
    }

    QStringList questions;
    QTimer answering;
    answering.setInterval(20);
    // Polls every 20 ms for the exit question, records its text and clicks the button whose text,
    // without its '&', equals the row's answer; with no answer nothing is clicked.
    connect(&answering, &QTimer::timeout, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // Only the box named ExitQuestion counts; other modal widgets are left alone.
      if (box == nullptr || box->objectName() != QLatin1String("ExitQuestion")) return;
      questions << box->text();
      for (QAbstractButton* button : box->buttons()) {
        if (button->text().remove(QLatin1Char('&')) == answer) button->click();
      }
    });
    answering.start();
    QTimer trigger;
    trigger.setSingleShot(true);
    // Runs inside the event loop started below, since each of these ways may open a modal question
    // and needs the loop.
    connect(&trigger, &QTimer::timeout, this, [&] {
      if (how == QLatin1String("Exit")) {
        form.Exit1Click();
      } else if (how == QLatin1String("window")) {
        form.close();
      } else {
        TerminateApplication();
      }
    });
    // A zero single shot fires once exec is running.
    trigger.start(0);
    // A program that goes on is ended here, with another code.
    QTimer goesOn;
    goesOn.setSingleShot(true);
    // An exit code of 99 marks a program that did not end itself within 3 seconds, so only the
    // program's own end yields 0.
    connect(&goesOn, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    goesOn.start(3000);
    QStringList friendTold;
    if (friendOnAnotherComputer) {
      // Records the reason the friend's connection was closed with.
      connect(friendOnAnotherComputer.get(), &net::BotPlayer::closed, this,
              [&friendTold](const QString& reason) { friendTold << reason; });
    }
    // The event loop runs until the program ends itself or the 3-second timer ends it.
    const int code = QApplication::exec();
    goesOn.stop();
    answering.stop();

    // Code 0 only when the program ended by its own Exit.
    QCOMPARE(code == 0, ends);
    // Exactly one question when a friend is connected, none otherwise.
    QCOMPARE(questions.size(), asked ? 1 : 0);
    if (asked) {
      QCOMPARE(questions[0], QStringLiteral("Friends are connected to the game that this computer serves: exiting "
                                            "ends it for them too.\n\nExit anyway?"));
    }
    if (friendConnected && ends) {
      // The friend was told by the server before the program went, not left
      // to find a host that does not answer. (The friend here shares this
      // process, so it may read its socket only after the program's loop.)
      QTRY_COMPARE(friendTold, QStringList{QStringLiteral("server-shutdown")});
      QVERIFY(!form.isVisible());
    }
    if (!ends) {
      // A kept game leaves the window shown and the session live.
      QVERIFY(form.isVisible());
      QVERIFY(network.Live());
    }
    // Ends any hosting the row left open.
    network.Stop();
  }
};

// Pointing the session bus at a path that does not exist keeps any keyring out of reach for every
// test in the run.
int main(int argc, char** argv) {
  // No keyring on this desktop: a restarted player has no seat pass.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brisko-qorva-test-bus");
  // Set before RunWindowTest, so the application and every test see it from the start.
  return RunWindowTest<NetworkDialogTest>(argc, argv);
}
#include "test_network_dialog.moc"
