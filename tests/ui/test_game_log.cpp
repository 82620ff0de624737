// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The diagnostic lines that watching tools read: silent by default; when
// enabled, one line per new game, roll start, roll result and win, carrying
// the right colour, face and counts.
#include <QLoggingCategory>
#include <QTimer>
#include <QtTest>

#include "headless_window.h"
#include "sound/media_player.h"
#include "ui_test_support.h"
#include "window/brisko_application.h"
#include "window/game_log.h"

using namespace brisko;
using namespace brisko::ui;
using namespace brisko::ui::test;

namespace {

QStringList captured;

void Capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
  if (context.category != nullptr && QByteArray(context.category).startsWith("brisko.")) {
    captured << QString::fromLatin1(context.category) + ": " + message;
  }
}

QStringList Lines(const QString& prefix) {
  QStringList lines;
  for (const QString& line : captured) {
    if (line.startsWith(prefix)) lines << line;
  }
  return lines;
}

// A game on a window without a screen, where `player` has brought all four
// pieces home through MovePiece.
struct WonGame {
  HeadlessWindow window;
  Game game{window};

  explicit WonGame(int player) {
    window.Attach(&game);
    game.IsActive = {true, true, true, true};
    game.IsHuman = {true, true, true, true};
    game.PlayerNames = {"Ann", "Bob", "Cid", "Dee"};
    game.StartGame();
    game.EndRoll();
    for (int k = 0; k < kYardSize; ++k) {
      game.CurrentPlayer = player;
      game.MovePiece(game.YardLists[player][k], game.PathLists[player][40 + k]);
    }
  }
};

}  // namespace

class GameLogTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    captured.clear();
    qInstallMessageHandler(Capture);
  }
  void cleanup() {
    qInstallMessageHandler(nullptr);
    QLoggingCategory::setFilterRules(QString());
  }

  void winLineNamesTheWinnerAndWhereItsPiecesAre_data() {
    QTest::addColumn<int>("player");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Red") << 0 << "win colour=Red home=4 track=0 yard=0 shown=4";
    QTest::newRow("Yellow") << 3 << "win colour=Yellow home=4 track=0 yard=0 shown=4";
  }
  void winLineNamesTheWinnerAndWhereItsPiecesAre() {
    QFETCH(int, player);
    QFETCH(QString, expected);
    WonGame won(player);
    const auto line = WinLine(won.game, won.window, Game::WinText(won.game.PlayerNames[player]));
    QVERIFY(line.has_value());
    QCOMPARE(*line, expected);
  }

  // What the window shows is counted apart from the tables, so a home square
  // that lost its piece on the screen shows up in the line.
  void winLineCountsTheHomeSquaresTheWindowShows() {
    WonGame won(1);
    won.window.ShowSquarePicture(HomeSquare(1, 2), Picture::Empty);
    QCOMPARE(WinLine(won.game, won.window, Game::WinText("Bob")).value_or(QString()),
             QString("win colour=Blue home=4 track=0 yard=0 shown=3"));
  }

  // Only the congratulation for the colour that has won makes a line: not the
  // reminder to move, nor the name of another player, nor a board without a
  // winner.
  void otherMessagesMakeNoWinLine() {
    WonGame won(2);
    QVERIFY(!WinLine(won.game, won.window, "Player 3 have to move 6 steps.").has_value());
    QVERIFY(!WinLine(won.game, won.window, Game::WinText("Ann")).has_value());
    HeadlessWindow window;
    Game fresh(window);
    fresh.PlayerNames = {"Ann", "Bob", "Cid", "Dee"};
    QVERIFY(!WinLine(fresh, window, Game::WinText("Ann")).has_value());
  }

  void newGameLineGivesEachSeat() {
    HeadlessWindow window;
    Game game(window);
    game.IsActive = {true, false, true, true};
    game.IsHuman = {false, true, true, false};
    QCOMPARE(NewGameLine(game), QString("new-game Red=CPU Blue=- Green=Human Yellow=CPU"));
    // The strong player's seats, in one word; a person's seat stays Human.
    game.IsStrong = {false, true, true, true};
    QCOMPARE(NewGameLine(game), QString("new-game Red=CPU Blue=- Green=Human Yellow=Strong"));
  }

  // The game at rest: whose step it is, by the same choice the roll request
  // makes (an extra roll stays, otherwise the die passes to the next playing
  // colour), or nobody when no colour plays.
  void waitLineSaysWhoMustActNext_data() {
    QTest::addColumn<bool>("awaitingRoll");
    QTest::addColumn<bool>("extraTurn");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("autoRoll");
    QTest::addColumn<bool>("anyActive");
    QTest::addColumn<QString>("expected");
    QTest::newRow("roll passes on, skipping Blue") << true << false << 0 << false << true
                                                   << "wait for=roll colour=Green seat=CPU auto=off";
    QTest::newRow("roll passes round to Red") << true << false << 3 << true << true
                                              << "wait for=roll colour=Red seat=Human auto=on";
    QTest::newRow("extra roll stays") << true << true << 3 << false << true
                                      << "wait for=roll colour=Yellow seat=Human auto=off";
    QTest::newRow("a move by the colour on turn") << false << false << 2 << false << true
                                                  << "wait for=move colour=Green seat=CPU auto=off";
    QTest::newRow("no colour plays") << true << false << 0 << false << false
                                     << "wait for=roll colour=- seat=- auto=off";
  }
  void waitLineSaysWhoMustActNext() {
    QFETCH(bool, awaitingRoll);
    QFETCH(bool, extraTurn);
    QFETCH(int, current);
    QFETCH(bool, autoRoll);
    QFETCH(bool, anyActive);
    QFETCH(QString, expected);
    HeadlessWindow window;
    Game game(window);
    game.IsActive = {anyActive, false, anyActive, anyActive};
    game.IsHuman = {true, true, false, true};
    game.AwaitingRoll = awaitingRoll;
    game.ExtraTurn = extraTurn;
    game.CurrentPlayer = current;
    QCOMPARE(WaitLine(game, autoRoll), expected);
  }

  // Each board square's letter comes from the tables: yards full at the start
  // of a game for the colours that play, then a piece on its entry square and
  // a hit piece back in its yard.
  void positionLineGivesEverySquareFromTheTables() {
    HeadlessWindow window;
    Game game(window);
    window.Attach(&game);
    game.IsActive = {true, false, true, false};
    game.IsHuman = {true, true, true, true};
    game.StartGame();
    game.EndRoll();
    game.CurrentPlayer = 0;
    const QString empty40(40, '.');
    const QString emptyHomes(16, '.');
    QCOMPARE(PositionLine(game),
             "position turn=Red squares=" + empty40 + emptyHomes + "RRRR....GGGG....");

    game.CurrentPlayer = 0;
    game.DieValue = 5;
    game.MovePiece(game.YardLists[0][1], game.PathLists[0][0]);
    game.CurrentPlayer = 2;
    game.MovePiece(game.YardLists[2][0], game.PathLists[2][0]);
    QString track = empty40;
    track[SquareId(game.PathLists[0][0]) - 1] = 'R';
    track[SquareId(game.PathLists[2][0]) - 1] = 'G';
    QCOMPARE(PositionLine(game),
             "position turn=Green squares=" + track + emptyHomes + "R.RR.....GGG....");
  }

  // Without rules that enable them the categories stay silent, so standard
  // error carries only what the program has always written there.
  void windowIsSilentByDefault() {
    QVERIFY(!lcGame().isInfoEnabled());
    QVERIFY(!lcTiming().isInfoEnabled());
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->GameState().IsActive = {true, true, false, false};
    form->GameState().IsHuman = {true, true, true, true};
    form->StartGame();
    QTRY_VERIFY_WITH_TIMEOUT(form->GameState().RollFrames == 0 && !Control<QTimer>(*form, "Timer1")->isActive(),
                             3000);
    QCOMPARE(captured, QStringList());
  }

  // The window's lines over a new game, one roll and a win.
  void windowLogsNewGameRollAndWin() {
    QLoggingCategory::setFilterRules(QStringLiteral("brisko.*.info=true"));
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_COMPARE(Lines("brisko.timing: first-paint t=").size(), 1);

    Game& game = form->GameState();
    game.IsActive = {true, true, false, false};
    game.IsHuman = {true, true, true, true};
    game.PlayerNames = {"Ann", "Bob", "", ""};
    form->StartGame();  // as the new-game dialog's OK does
    QCOMPARE(Lines("brisko.game: new-game"), QStringList{"brisko.game: new-game Red=Human Blue=Human Green=- Yellow=-"});
    QCOMPARE(Lines("brisko.timing: roll-start").size(), 1);
    QVERIFY(Lines("brisko.timing: roll-start").first().startsWith("brisko.timing: roll-start colour=Red t="));
    QCOMPARE(Lines("brisko.game: position"), QStringList{"brisko.game: " + PositionLine(game)});
    QCOMPARE(Lines("brisko.timing: sound").size(), 1);
    QVERIFY(Lines("brisko.timing: sound").first().startsWith("brisko.timing: sound name=SDice started t="));

    // Two persons without automatic rolling: Red's roll is the only one.
    QTRY_VERIFY_WITH_TIMEOUT(!Control<QTimer>(*form, "Timer1")->isActive(), 3000);
    QCOMPARE(Lines("brisko.timing: roll-start").size(), 1);
    const QStringList results = Lines("brisko.timing: roll-result");
    QCOMPARE(results.size(), 1);
    QVERIFY2(results.first().startsWith(
                 QString("brisko.timing: roll-result colour=Red face=%1 t=").arg(game.DieValue + 1)),
             qPrintable(results.first()));
    // The game rests with a person to act: Red to move its piece out after a
    // six, otherwise Blue to roll.
    QCOMPARE(Lines("brisko.game: wait"),
             QStringList{game.DieValue == 5 ? "brisko.game: wait for=move colour=Red seat=Human auto=off"
                                            : "brisko.game: wait for=roll colour=Blue seat=Human auto=off"});

    ModalAnswerer answerer;
    for (int k = 0; k < kYardSize; ++k) {
      game.CurrentPlayer = 1;
      game.DieValue = 0;
      game.MovePiece(game.YardLists[1][k], game.PathLists[1][40 + k]);
    }
    QCOMPARE(answerer.texts, QStringList{"Congratulation!!  Bob Won The Game!"});
    QCOMPARE(Lines("brisko.game: win"), QStringList{"brisko.game: win colour=Blue home=4 track=0 yard=0 shown=4"});
    QVERIFY(Lines("brisko.timing: sound").last().startsWith("brisko.timing: sound name=SWin started t="));
  }

  // An effect asked for again while it plays is not started again, and the
  // line says so; once it has ended, the next request starts it.
  void soundLineTellsAStartFromAnEffectStillPlaying() {
    QLoggingCategory::setFilterRules(QStringLiteral("brisko.*.info=true"));
    auto form = ShownForm();
    form->PlaySound(Sound::Hit);
    form->PlaySound(Sound::Hit);
    QTRY_VERIFY_WITH_TIMEOUT(!form->SoundPlayer(Sound::Hit).IsPlaying(), 3000);
    form->PlaySound(Sound::Hit);
    QStringList states;
    for (const QString& line : Lines("brisko.timing: sound")) states << line.section(QLatin1Char(' '), 2, 3);
    QCOMPARE(states, (QStringList{"name=SHit started", "name=SHit still-playing", "name=SHit started"}));
  }
};

int main(int argc, char** argv) { return RunWindowTest<GameLogTest>(argc, argv); }

#include "test_game_log.moc"
