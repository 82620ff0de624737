// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Playing with the keys alone on the real window: the board in the tab chain,
// the arrow keys over the squares, and lifting and dropping pieces with the
// same answers and the same moves as the mouse gives for the same squares.
#include <QCheckBox>
#include <QToolButton>
#include <QtTest>
#include <array>

#include "board/drag_controller.h"
#include "board/focus_mark.h"
#include "keyboard_steps.h"

using namespace brisko;
using namespace brisko::ui;
using namespace brisko::ui::test;

namespace {

Square Named(const QString& name) { return SquareFromName(name.toStdString()); }

FocusMark::Look LookFor(int cursor) {
  switch (cursor) {
    case Qt::DragMoveCursor: return FocusMark::Look::Move;
    case Qt::DragCopyCursor: return FocusMark::Look::Stay;
    default: return FocusMark::Look::Refused;
  }
}

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    auto form = NewForm();
    arrows_ = LearnArrows(*form);
  }

  // Red and Blue, both persons, as in the mouse's tests: Red has a piece on
  // Image11 and three in the yard, Blue one on Image21.
  void init() { form_ = NewForm(); }
  void cleanup() { form_.reset(); }

  void tabOrderKeepsTheRollBoxFirstAndThenTheBoard() {
    // A window that opens on a game under way gives the box the focus.
    form_.reset();
    form_ = std::make_unique<TForm1>();
    StartPersonsGame(*form_, {0, 1});
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    auto* box = Control<QCheckBox>(*form_, "AutoRoll");
    QCOMPARE(QApplication::focusWidget(), box);
    QVERIFY(!Control<FocusMark>(*form_, "FocusMark")->isVisible());
    Key(*form_, Qt::Key_Tab);
    const Square square = form_->Keyboard().Current();
    QVERIFY(IsBoardSquare(square));
    QCOMPARE(QApplication::focusWidget(), Control(*form_, SquareName(square).c_str()));
    auto* mark = Control<FocusMark>(*form_, "FocusMark");
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->geometry(), Control(*form_, SquareName(square).c_str())->geometry());
    QCOMPARE(mark->Shown(), FocusMark::Look::Resting);

    Key(*form_, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box);
    QVERIFY(!mark->isVisible());
    Key(*form_, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(form_->Keyboard().Current(), square);
    QVERIFY(mark->isVisible());
    Key(*form_, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), box);
    QVERIFY(!mark->isVisible());
  }

  // The first visit lands on the first piece of the colour on turn.
  void theBoardOpensOnAPieceOfTheColourOnTurn() {
    Rolled(*form_, 1, 2);
    QVERIFY(TabOntoBoard(*form_));
    const Game& game = form_->GameState();
    Square firstInYard = Square::None;
    for (Square s : game.YardLists[1]) {
      if (firstInYard == Square::None && form_->SquarePicture(s) == Picture::Blue) firstInYard = s;
    }
    QCOMPARE(form_->Keyboard().Current(), firstInYard);
  }

  void arrowsFollowTheSquaresOnTheScreen_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::newRow("along a row") << "Image9" << int(Qt::Key_Right) << "Image8";
    QTest::newRow("round the arm's end") << "Image10" << int(Qt::Key_Up) << "Image11";
    QTest::newRow("into a home column") << "Image10" << int(Qt::Key_Right) << "GreenPlace1";
    QTest::newRow("across the centre, down") << "BluePlace4" << int(Qt::Key_Down) << "RedPlace4";
    QTest::newRow("across the centre, right") << "GreenPlace4" << int(Qt::Key_Right) << "YellowPlace4";
    QTest::newRow("from the yard to the track") << "Red4" << int(Qt::Key_Up) << "Image9";
    QTest::newRow("from the track to a yard") << "Image19" << int(Qt::Key_Left) << "Green4";
    QTest::newRow("within a yard") << "Red1" << int(Qt::Key_Right) << "Red2";
    QTest::newRow("the board's edge stops it") << "Green3" << int(Qt::Key_Up) << "Green3";
    QTest::newRow("the board's right edge") << "Blue1" << int(Qt::Key_Right) << "Blue1";
  }
  void arrowsFollowTheSquaresOnTheScreen() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    QVERIFY(TabOntoBoard(*form_));
    QVERIFY(WalkTo(*form_, arrows_, Named(from)));
    Key(*form_, Qt::Key(key));
    QCOMPARE(QString::fromStdString(SquareName(form_->Keyboard().Current())), to);
    QCOMPARE(Control<FocusMark>(*form_, "FocusMark")->geometry(), Control(*form_, to.toLatin1().constData())->geometry());
  }

  // From any square the arrows reach every other one.
  void everySquareCanBeReachedFromEverySquare() {
    for (int from = 1; from <= 72; ++from) {
      for (int to = 1; to <= 72; ++to) {
        if (from == to) continue;
        QVERIFY2(!ArrowsBetween(arrows_, static_cast<Square>(from), static_cast<Square>(to)).empty(),
                 qPrintable(QString("%1 to %2").arg(QString::fromStdString(SquareName(static_cast<Square>(from))),
                                                    QString::fromStdString(SquareName(static_cast<Square>(to))))));
      }
    }
  }

  void homeEndAndPagesGoThroughThePiecesOfTheColourOnTurn() {
    Rolled(*form_, 0, 2);
    PutPiece(*form_, 0, 20);
    Rolled(*form_, 0, 2);
    QVERIFY(TabOntoBoard(*form_));
    const Game& game = form_->GameState();
    // Red now has two yard pieces, one on cell 10 and one on cell 20.
    std::vector<Square> expected;
    for (Square s : game.YardLists[0]) {
      if (form_->SquarePicture(s) == Picture::Red) expected.push_back(s);
    }
    expected.push_back(game.PathLists[0][10]);
    expected.push_back(game.PathLists[0][20]);
    QCOMPARE(int(expected.size()), 4);

    Key(*form_, Qt::Key_End);
    QCOMPARE(form_->Keyboard().Current(), expected.back());
    Key(*form_, Qt::Key_Home);
    QCOMPARE(form_->Keyboard().Current(), expected.front());
    for (std::size_t i = 1; i <= expected.size(); ++i) {
      Key(*form_, Qt::Key_PageDown);
      QCOMPARE(form_->Keyboard().Current(), expected[i % expected.size()]);
    }
    Key(*form_, Qt::Key_PageUp);
    QCOMPARE(form_->Keyboard().Current(), expected.back());
  }

  // Between a move and the next roll the rules still name the colour that
  // moved, while the side bar already marks the colour that rolls next: the
  // keys serve the colour the marker shows, and from the roll on the colour
  // that rolled. Red moves from Image11 with the die given; Blue may roll.
  void theColourOnTurnIsTheOneTheSideBarShows_data() {
    QTest::addColumn<int>("dieValue");
    QTest::addColumn<bool>("blueRolls");
    QTest::addColumn<int>("colour");
    QTest::newRow("Red moved without a six: Blue's turn") << 2 << false << 1;
    QTest::newRow("Red moved with a six: Red rolls again") << 5 << false << 0;
    QTest::newRow("Blue's roll after Red's move") << 2 << true << 1;
  }
  void theColourOnTurnIsTheOneTheSideBarShows() {
    QFETCH(int, dieValue);
    QFETCH(bool, blueRolls);
    QFETCH(int, colour);
    Game& game = form_->GameState();
    game.ShowTurn(0);  // the side bar marks Red, whose roll it is
    Rolled(*form_, 0, dieValue);
    game.MovePiece(Named("Image11"), game.PathLists[0][10 + dieValue + 1]);
    QVERIFY(game.AwaitingRoll);
    QCOMPARE(game.CurrentPlayer, 0);
    if (blueRolls) {
      Control<QTimer>(*form_, "Timer1")->setInterval(1);
      game.SpeedButton1Click();
      QTRY_VERIFY(!Control<QTimer>(*form_, "Timer1")->isActive());
      // Blue's piece on Image21 can always move: the move is pending.
      QVERIFY(!game.AwaitingRoll);
      QCOMPARE(game.CurrentPlayer, 1);
    }
    static const char* markers[] = {"red", "blue", "green", "yellow"};
    for (int p = 0; p < kPlayers; ++p) QCOMPARE(Control(*form_, markers[p])->isVisible(), p == colour);

    std::vector<Square> pieces;
    for (Square s : game.YardLists[colour]) {
      if (form_->SquarePicture(s) == PiecePicture(colour)) pieces.push_back(s);
    }
    for (Square s : game.PathLists[colour]) {
      if (form_->SquarePicture(s) == PiecePicture(colour)) pieces.push_back(s);
    }
    QCOMPARE(int(pieces.size()), 4);
    // The first visit to the board lands on the first of them.
    QVERIFY(TabOntoBoard(*form_));
    QCOMPARE(form_->Keyboard().Current(), pieces.front());
    Key(*form_, Qt::Key_End);
    QCOMPARE(form_->Keyboard().Current(), pieces.back());
    Key(*form_, Qt::Key_Home);
    QCOMPARE(form_->Keyboard().Current(), pieces.front());
    Key(*form_, Qt::Key_PageDown);
    QCOMPARE(form_->Keyboard().Current(), pieces[1]);
    Key(*form_, Qt::Key_PageUp);
    Key(*form_, Qt::Key_PageUp);
    QCOMPARE(form_->Keyboard().Current(), pieces.back());
  }

  // The rows of the mouse's tables whose source and destination are squares:
  // the mark tells what the cursor tells, and the drop does what the mouse's
  // release does.
  void keysGiveTheMouseAnswers_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("over");
    QTest::addColumn<bool>("rolled");
    QTest::addColumn<int>("dieValue");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("moves");
    const int multi = Qt::DragCopyCursor, drag = Qt::DragMoveCursor, no = Qt::ForbiddenCursor;
    QTest::newRow("own square, rolled") << "Image11" << "Image11" << true << 2 << multi << false;
    QTest::newRow("own square, not rolled") << "Image11" << "Image11" << false << 2 << no << false;
    QTest::newRow("destination, rolled") << "Image11" << "Image14" << true << 2 << drag << true;
    QTest::newRow("destination, not rolled") << "Image11" << "Image14" << false << 2 << no << false;
    QTest::newRow("one short") << "Image11" << "Image13" << true << 2 << no << false;
    QTest::newRow("one too far") << "Image11" << "Image15" << true << 2 << no << false;
    QTest::newRow("right square, wrong count") << "Image11" << "Image14" << true << 3 << no << false;
    QTest::newRow("own yard square, rolled") << "Red2" << "Red2" << true << 5 << multi << false;
    QTest::newRow("own yard square, not rolled") << "Red2" << "Red2" << false << 5 << multi << false;
    QTest::newRow("entry square with a six") << "Red2" << "Image1" << true << 5 << drag << true;
    QTest::newRow("entry square without a six") << "Red2" << "Image1" << true << 4 << no << false;
    QTest::newRow("onto another yard square") << "Red2" << "Red4" << true << 5 << no << false;
    QTest::newRow("foreign piece, its square") << "Image21" << "Image21" << true << 2 << no << false;
    QTest::newRow("foreign piece, a square ahead") << "Image21" << "Image23" << true << 1 << no << false;
    QTest::newRow("foreign yard piece, its square") << "Blue2" << "Blue2" << false << 2 << no << false;
  }
  void keysGiveTheMouseAnswers() {
    QFETCH(QString, source);
    QFETCH(QString, over);
    QFETCH(bool, rolled);
    QFETCH(int, dieValue);
    QFETCH(int, cursor);
    QFETCH(bool, moves);

    // The mouse first, on a window of its own.
    Prepare(*form_, dieValue, rolled);
    const Snapshot start = Snapshot::Of(*form_);
    Press(*form_, CentreOf(*form_, source.toLatin1().constData()));
    MoveTo(*form_, CentreOf(*form_, over.toLatin1().constData()) + QPoint(1, 1));
    QCOMPARE(int(OverrideShape()), cursor);
    Release(*form_, CentreOf(*form_, over.toLatin1().constData()) + QPoint(1, 1));
    const Snapshot byMouse = Snapshot::Of(*form_);
    QCOMPARE(byMouse == start, !moves);

    form_ = NewForm();
    Prepare(*form_, dieValue, rolled);
    QVERIFY(Snapshot::Of(*form_) == start);
    QVERIFY(TabOntoBoard(*form_));
    QVERIFY(WalkTo(*form_, arrows_, Named(source)));
    Key(*form_, Qt::Key_Space);
    QCOMPARE(form_->Keyboard().Lifted(), Named(source));
    QVERIFY(WalkTo(*form_, arrows_, Named(over)));
    QCOMPARE(int(form_->Keyboard().Feedback()), cursor);
    QCOMPARE(Control<FocusMark>(*form_, "FocusMark")->Shown(), LookFor(cursor));
    // Lifting touches nothing on the board.
    QVERIFY(Snapshot::Of(*form_) == start);
    Key(*form_, Qt::Key_Return);
    QVERIFY(!form_->Keyboard().Lifting());
    QVERIFY(Snapshot::Of(*form_) == byMouse);
    QCOMPARE(Control<FocusMark>(*form_, "FocusMark")->Shown(), FocusMark::Look::Resting);
    // The mouse cursor was never the keyboard's to change.
    QCOMPARE(OverrideShape(), Qt::PointingHandCursor);
  }

  void nothingIsLiftedFromASquareAMouseCannotDragFrom_data() {
    QTest::addColumn<QString>("square");
    QTest::newRow("empty track square") << "Image12";
    QTest::newRow("yard of a colour that does not play") << "Green1";
    QTest::newRow("home square") << "RedPlace1";
  }
  void nothingIsLiftedFromASquareAMouseCannotDragFrom() {
    QFETCH(QString, square);
    Rolled(*form_, 0, 0);
    QVERIFY(TabOntoBoard(*form_));
    QVERIFY(WalkTo(*form_, arrows_, Named(square)));
    Key(*form_, Qt::Key_Space);
    QVERIFY(!form_->Keyboard().Lifting());
    QCOMPARE(Control<FocusMark>(*form_, "FocusMark")->Shown(), FocusMark::Look::Resting);
  }

  // Escape, leaving the board, a box opening or the mouse taking over all put
  // the piece back untouched.
  void aLiftedPieceGoesBack_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Tab away") << "tab";
    QTest::newRow("a message box") << "message";
    QTest::newRow("a mouse press") << "mouse";
  }
  void aLiftedPieceGoesBack() {
    QFETCH(QString, how);
    Rolled(*form_, 0, 2);
    const Snapshot before = Snapshot::Of(*form_);
    QVERIFY(TabOntoBoard(*form_));
    QVERIFY(WalkTo(*form_, arrows_, Named("Image11")));
    Key(*form_, Qt::Key_Space);
    QVERIFY(WalkTo(*form_, arrows_, Named("Image14")));
    QVERIFY(form_->Keyboard().Lifting());
    if (how == "escape") {
      Key(*form_, Qt::Key_Escape);
      QCOMPARE(form_->Keyboard().Current(), Named("Image14"));
    } else if (how == "tab") {
      Key(*form_, Qt::Key_Tab);
    } else if (how == "message") {
      ModalAnswerer answerer;
      form_->ShowMessage("Player 1 have to move 3 steps.");
    } else {
      Press(*form_, CentreOf(*form_, "Image11"));
      QVERIFY(!form_->Keyboard().Lifting());
      QVERIFY(form_->Drag().Dragging());
      Release(*form_, CentreOf(*form_, "Image11"));
    }
    QVERIFY(!form_->Keyboard().Lifting());
    QVERIFY(Snapshot::Of(*form_) == before);
  }

  // The mouse alone never shows the mark or moves the keyboard's focus.
  void theMouseLeavesTheFocusAlone() {
    Rolled(*form_, 0, 2);
    auto* box = Control<QCheckBox>(*form_, "AutoRoll");
    box->setFocus(Qt::ActiveWindowFocusReason);
    Press(*form_, CentreOf(*form_, "Image11"));
    MoveTo(*form_, CentreOf(*form_, "Image14"));
    Release(*form_, CentreOf(*form_, "Image14"));
    QCOMPARE(form_->SquarePicture(Named("Image14")), Picture::Red);
    QCOMPARE(QApplication::focusWidget(), box);
    QVERIFY(!Control<FocusMark>(*form_, "FocusMark")->isVisible());
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, InWindow(*form_, QPoint(110, 110)));
    QCOMPARE(QApplication::focusWidget(), box);
  }

  // A whole game between two persons with nothing but keys: Alt+R to roll,
  // later the automatic rolling ticked from the keyboard, and each move made
  // by trying the player's own pieces with Page Down until one takes it.
  void twoPersonsPlayToAWinWithTheKeysAlone() {
    form_.reset();
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    ModalAnswerer answerer;
    Game& game = StartWholeTwoPersonGame(form);
    QVERIFY(TabOntoBoard(form));
    QSignalSpy clicked(Control<QToolButton>(form, "SpeedButton1"), &QToolButton::clicked);

    auto* autoRoll = Control<QCheckBox>(form, "AutoRoll");
    int rolls = 0;
    int moves = 0;
    for (int step = 0; step < 20000 && game.CheckWinner() == 0; ++step) {
      if (Control<QTimer>(form, "Timer1")->isActive() || (autoRoll->isChecked() && game.AwaitingRoll)) {
        QTest::qWait(2);
      } else if (game.AwaitingRoll && rolls < 12) {
        // The shortcut clicks the button the way the mouse does, a moment
        // after the key.
        Key(form, Qt::Key_R, Qt::AltModifier);
        ++rolls;
        QTRY_COMPARE(clicked.count(), rolls);
      } else if (game.AwaitingRoll) {
        // The rest of the game rolls by itself: the box ticked with Space,
        // reached from the board with Shift+Tab, and back with Tab.
        Key(form, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), autoRoll);
        Key(form, Qt::Key_Space);
        QVERIFY(autoRoll->isChecked());
        Key(form, Qt::Key_Tab);
        QVERIFY(IsBoardSquare(form.Keyboard().Current()));
      } else {
        QVERIFY2(MoveSomePiece(form), "a move is pending but no piece of the colour on turn takes one");
        ++moves;
      }
    }
    const int winner = game.CheckWinner();
    QVERIFY(winner == 1 || winner == 2);
    QTRY_VERIFY(!answerer.texts.isEmpty());
    QCOMPARE(answerer.texts.last(),
             QString("Congratulation!!  %1 Won The Game!").arg(winner == 1 ? "Ann" : "Bob"));
    QCOMPARE(answerer.texts.size(), 1);
    QCOMPARE(rolls, 12);
    QVERIFY(moves >= 4);
  }

 private:
  static std::unique_ptr<TForm1> NewForm() {
    auto form = ShownForm();
    if (!QTest::qWaitForWindowActive(form.get())) qFatal("the window never became active");
    StartPersonsGame(*form, {0, 1});
    PutPiece(*form, 0, 10);
    PutPiece(*form, 1, 0);
    return form;
  }

  static void Prepare(TForm1& form, int dieValue, bool rolled) {
    Rolled(form, 0, dieValue);
    form.GameState().AwaitingRoll = !rolled;
  }

  // Tries the pieces of the colour on turn one after the other: lifts each
  // and walks to where the die would take it; drops where the mark shows a
  // move, puts it back otherwise.
  bool MoveSomePiece(TForm1& form) {
    const Game& game = form.GameState();
    const int player = game.CurrentPlayer;
    Key(form, Qt::Key_Home);
    const Square first = form.Keyboard().Current();
    do {
      const Square piece = form.Keyboard().Current();
      Square target = Square::None;
      if (game.YardIndex(player, piece) >= 0) {
        target = game.PathLists[player][0];
      } else {
        const int cell = game.PathIndex(player, piece) + game.DieValue + 1;
        if (cell < kPathLength) target = game.PathLists[player][cell];
      }
      // A drop onto its own colour is taken by the drag-over rule and then
      // does nothing, for the mouse as for the keys.
      if (target != Square::None && form.SquarePicture(target) != PiecePicture(player)) {
        Key(form, Qt::Key_Space);
        if (!form.Keyboard().Lifting() || !WalkTo(form, arrows_, target)) return false;
        if (form.Keyboard().Feedback() == Qt::DragMoveCursor) {
          Key(form, Qt::Key_Space);
          return true;
        }
        Key(form, Qt::Key_Escape);
        if (!WalkTo(form, arrows_, piece)) return false;
      }
      Key(form, Qt::Key_PageDown);
    } while (form.Keyboard().Current() != first);
    return false;
  }

  ArrowMap arrows_{};
  std::unique_ptr<TForm1> form_;
};

int main(int argc, char** argv) { return RunWindowTest<KeyboardTest>(argc, argv); }

#include "test_keyboard.moc"
