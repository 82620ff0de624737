// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// What a screen reader finds on the main window: every square named by its
// place and content, the dice by their faces, the side bar's controls by what
// they do, and the news of rolls, moves, hits, turns and a lifted piece.
// The offscreen platform has no accessibility bridge, so Qt sends no
// accessibility events here; the end-to-end tests watch those on the real
// bus.
#include <QAccessible>
#include <QCheckBox>
#include <QToolButton>
#include <QtTest>
#include <array>

#include "pictures/asset_pictures.h"
#include "accessibility/board_accessibility.h"
#include "window/game_log.h"
#include "pictures/image_control.h"
#include "board/focus_mark.h"
#include "keyboard_steps.h"

using namespace brisko;
using namespace brisko::ui;
using namespace brisko::ui::test;

namespace {

QAccessibleInterface* Accessible(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }
QString NameOf(QWidget* widget) { return Accessible(widget)->text(QAccessible::Name); }
QString DescriptionOf(QWidget* widget) { return Accessible(widget)->text(QAccessible::Description); }

// The place of each square in words, written out from the board's layout:
// Image1..Image40 are the track, then each colour's home column and yard.
QString PlaceWords(int id) {
  static const char* colours[] = {"Red", "Blue", "Green", "Yellow"};
  if (id <= 40) return QString("Track %1").arg(id);
  if (id <= 56) return QString("%1 home %2").arg(colours[(id - 41) / 4]).arg((id - 41) % 4 + 1);
  return QString("%1 yard %2").arg(colours[(id - 57) / 4]).arg((id - 57) % 4 + 1);
}

const char* const kColours[] = {"Red", "Blue", "Green", "Yellow"};
const char* const kDice[] = {"Dice1", "Dice2", "Dice3", "Dice4"};

QImage Pixels(const QPixmap& picture) { return picture.toImage().convertToFormat(QImage::Format_ARGB32); }

// The face a die shows on the screen, told from its pixels: 0 for the blank
// die, -1 for a picture that is no die at all.
int FaceOnScreen(TForm1& form, int player) {
  const QImage shown = Pixels(Control<ImageControl>(form, kDice[player])->Shown());
  for (int face = 0; face <= 6; ++face) {
    if (shown == Pixels(form.Pictures().ForDie(face))) return face;
  }
  // The window's own die picture, shown until the colour's first roll, has
  // one pip.
  return shown == Pixels(embedded::Die()) ? 1 : -1;
}

// What a square shows on the screen, told from its pixels, in the words of
// its name; "?" for a picture that is neither a piece nor an empty square.
QString ContentOnScreen(TForm1& form, Square square) {
  const QImage shown = Pixels(form.Squares().Control(square)->Shown());
  for (int p = 0; p < kPlayers; ++p) {
    if (shown == Pixels(KeyedOut(form.Pictures().ForSquare(PiecePicture(p))))) {
      return QString(kColours[p]).toLower() + " piece";
    }
  }
  for (Picture empty : {Picture::None, Picture::Blank, Picture::Empty}) {
    if (shown == Pixels(KeyedOut(form.Pictures().ForSquare(empty)))) return "empty";
  }
  return "?";
}

// Every die and square whose name is not what it shows on the screen.
QStringList NamesUnlikeTheScreen(TForm1& form) {
  QStringList wrong;
  for (int p = 0; p < kPlayers; ++p) {
    const int face = FaceOnScreen(form, p);
    const QString expected = QString("%1 die: %2").arg(kColours[p], face == 0 ? QString("blank") : QString::number(face));
    const QString name = NameOf(Control(form, kDice[p]));
    if (face < 0 || name != expected) wrong << QString("%1 shows %2, is named \"%3\"").arg(kDice[p]).arg(face).arg(name);
  }
  for (int id = 1; id <= 72; ++id) {
    const auto square = static_cast<Square>(id);
    const QString expected = PlaceWords(id) + ": " + ContentOnScreen(form, square);
    const QString name = NameOf(form.Squares().Control(square));
    if (name != expected) wrong << QString("%1 shows \"%2\", is named \"%3\"").arg(SquareName(square).c_str(), expected, name);
  }
  return wrong;
}

}  // namespace

class BoardAccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    auto form = ShownForm();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    arrows_ = LearnArrows(*form);
  }

  // Red and Blue, both persons: Red on Image11 with three in the yard, Blue
  // on Image21 with three in the yard.
  void init() {
    form_ = ShownForm();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    StartPersonsGame(*form_, {0, 1});
    PutPiece(*form_, 0, 10);
    PutPiece(*form_, 1, 0);
    QTest::qWait(0);
  }
  void cleanup() { form_.reset(); }

  // Every square against the position the diagnostic line gives, letter by
  // letter, and against the picture it shows.
  void everySquareSaysWhereItIsAndWhatItHolds() {
    const QString position = PositionLine(form_->GameState());
    const QString letters = position.section("squares=", 1);
    QCOMPARE(letters.size(), 72);
    const QMap<QChar, QString> content = {
        {'.', "empty"}, {'R', "red piece"}, {'B', "blue piece"}, {'G', "green piece"}, {'Y', "yellow piece"}};
    for (int id = 1; id <= 72; ++id) {
      const auto square = static_cast<Square>(id);
      QWidget* control = Control(*form_, SquareName(square).c_str());
      const QString expected = PlaceWords(id) + ": " + content.value(letters[id - 1]);
      QCOMPARE(NameOf(control), expected);
      const bool showsPiece = form_->SquarePicture(square) >= Picture::Red;
      QCOMPARE(!expected.endsWith("empty"), showsPiece);
      QCOMPARE(Accessible(control)->role(), QAccessible::Graphic);
      QVERIFY(Accessible(control)->state().focusable);
    }
    // The examples a player would hear.
    QCOMPARE(NameOf(Control(*form_, "Image11")), QString("Track 11: red piece"));
    QCOMPARE(NameOf(Control(*form_, "Image21")), QString("Track 21: blue piece"));
    QCOMPARE(NameOf(Control(*form_, "Red2")), QString("Red yard 2: red piece"));
    QCOMPARE(NameOf(Control(*form_, "Green1")), QString("Green yard 1: empty"));
    QCOMPARE(NameOf(Control(*form_, "BluePlace3")), QString("Blue home 3: empty"));
  }

  void sideBarControlsSayWhatTheyAre_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("roll box") << "AutoRoll" << "Automatic Rolling";
    QTest::newRow("its caption") << "Label9" << "Automatic Rolling";
    QTest::newRow("roll button") << "SpeedButton1" << "Roll Dice";
    // The turn has passed to Red, which blanks Red's die; Yellow's has never
    // rolled and shows the window's own die picture, with one pip.
    QTest::newRow("red die") << "Dice1" << "Red die: blank";
    QTest::newRow("yellow die") << "Dice4" << "Yellow die: 1";
    QTest::newRow("turn marker") << "blue" << "Blue's turn";
    QTest::newRow("board") << "BackGround" << "Board";
    QTest::newRow("side bar") << "bar" << "Side bar";
  }
  void sideBarControlsSayWhatTheyAre() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QCOMPARE(NameOf(Control(*form_, control.toLatin1().constData())), name);
  }

  void noNameOnTheWindowShowsAMnemonicMark() {
    for (QWidget* widget : Client(*form_)->findChildren<QWidget*>()) {
      QVERIFY2(!NameOf(widget).contains('&'), qPrintable(widget->objectName()));
    }
    QCOMPARE(Accessible(Control(*form_, "AutoRoll"))->role(), QAccessible::CheckBox);
  }

  void nameLabelsSayWhoseTheyAreAndWhoIsOnTurn() {
    form_->GameState().PlayerNames = {"Ann", "Bob", "", ""};
    StartPersonsGame(*form_, {0, 1});
    form_->GameState().ShowTurn(1);
    QCOMPARE(NameOf(Control(*form_, "Label2")), QString("Bob"));
    QCOMPARE(DescriptionOf(Control(*form_, "Label2")), QString("Blue player, on turn"));
    QCOMPARE(DescriptionOf(Control(*form_, "Label6")), QString("Blue player, on turn"));
    QCOMPARE(DescriptionOf(Control(*form_, "Label1")), QString("Red player"));
    QCOMPARE(DescriptionOf(Control(*form_, "BackGround")), QString("Blue's turn"));
    QVERIFY(Accessible(Control(*form_, "blue"))->state().invisible == false);
    QVERIFY(Accessible(Control(*form_, "red"))->state().invisible);
  }

  // A roll on the die timer: the die's name follows every face it shows and
  // the face it settles on is told.
  void theSettledFaceIsToldAndTheDieSaysIt() {
    Control<QTimer>(*form_, "Timer1")->setInterval(1);
    Game& game = form_->GameState();
    game.CurrentPlayer = 1;  // Red rolls next
    game.AwaitingRoll = true;
    QSignalSpy told(&form_->Accessibility(), &BoardAccessibility::Told);
    game.SpeedButton1Click();
    QTRY_VERIFY(!Control<QTimer>(*form_, "Timer1")->isActive());
    const int face = game.DieValue + 1;
    QCOMPARE(NameOf(Control(*form_, "Dice1")), QString("Red die: %1").arg(face));
    QTRY_VERIFY(form_->Accessibility().LastNews().startsWith(QString("Red rolled %1.").arg(face)));
    // Told once, and shown on the notification a screen reader speaks.
    QCOMPARE(told.count(), 1);
    QWidget* news = Control(*form_, "News");
    QCOMPARE(Accessible(news)->role(), QAccessible::Notification);
    QCOMPARE(NameOf(news), form_->Accessibility().LastNews());
    QVERIFY(news->isVisible());
  }

  // The dice and squares are named by what they show on the screen whatever
  // put it there: the window's own pictures, every frame of a roll, a turn
  // passing, and a new game started while the old game's die still rolls,
  // whose frames go on on the die of the new game's first colour.
  void everyDieAndSquareIsNamedByWhatItShows_data() {
    QTest::addColumn<QString>("when");
    QTest::newRow("a new window") << "window";
    QTest::newRow("the first game, Red a person and Blue the computer") << "first game";
    QTest::newRow("a new game while a roll is under way") << "new game mid-roll";
  }
  void everyDieAndSquareIsNamedByWhatItShows() {
    QFETCH(QString, when);
    form_ = ShownForm();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QCOMPARE(NamesUnlikeTheScreen(*form_), QStringList());
    if (when == "window") return;

    auto* timer = Control<QTimer>(*form_, "Timer1");
    timer->setInterval(1);
    QStringList wrong;
    int ticks = 0;
    // Connected after the window's own handler, so it looks after each tick.
    connect(timer, &QTimer::timeout, this, [&] {
      ++ticks;
      wrong << NamesUnlikeTheScreen(*form_);
    });
    Game& game = form_->GameState();
    game.IsActive = {true, true, false, false};
    game.IsHuman = {true, false, false, false};
    game.PlayerNames = {"Ann", "CPU", "", ""};
    // As the new-game dialog's OK starts it.
    form_->StartGame();
    QCOMPARE(NamesUnlikeTheScreen(*form_), QStringList());
    if (when == "new game mid-roll") {
      timer->setInterval(40);
      QVERIFY(QTest::qWaitFor([&] { return game.RollFrames >= 2; }));
      QVERIFY(timer->isActive());
      game.IsActive = {false, false, true, true};
      game.IsHuman = {true, true, true, true};
      form_->StartGame();
      QCOMPARE(game.CurrentPlayer, 2);
      QCOMPARE(NamesUnlikeTheScreen(*form_), QStringList());
    }
    QTRY_VERIFY(!timer->isActive());
    QVERIFY(ticks >= 3);
    QCOMPARE(wrong, QStringList());
    QCOMPARE(NamesUnlikeTheScreen(*form_), QStringList());
  }

  // A move by keys that hits: the squares' names change and the news tells
  // the move, the hit and the turn passing, in that order.
  void aMoveAHitAndTheTurnAreTold() {
    PutPiece(*form_, 0, 17);  // onto Image18, three short of Blue's piece
    Rolled(*form_, 0, 2);
    QTest::qWait(0);
    std::array<QString, 4> yardBefore;
    for (int k = 0; k < 4; ++k) yardBefore[k] = NameOf(Control(*form_, SquareName(YardSquare(1, k)).c_str()));
    QVERIFY(TabOntoBoard(*form_));
    QVERIFY(WalkTo(*form_, arrows_, SquareFromName("Image18")));
    Key(*form_, Qt::Key_Space);
    QVERIFY(WalkTo(*form_, arrows_, SquareFromName("Image21")));
    Key(*form_, Qt::Key_Space);
    QCOMPARE(NameOf(Control(*form_, "Image21")), QString("Track 21: red piece"));
    QCOMPARE(NameOf(Control(*form_, "Image18")), QString("Track 18: empty"));
    // Exactly one blue yard square changed: the one the piece went back to.
    Square back = Square::None;
    for (int k = 0; k < 4; ++k) {
      const QString now = NameOf(Control(*form_, SquareName(YardSquare(1, k)).c_str()));
      if (now == yardBefore[k]) continue;
      QCOMPARE(back, Square::None);
      QVERIFY(now.endsWith(": blue piece"));
      back = YardSquare(1, k);
    }
    QVERIFY(back != Square::None);
    const QString news = QString("Red moves from Track 18 to Track 21 and hits a blue piece. Blue piece back to %1. "
                                 "Blue's turn.")
                             .arg(NameOf(Control(*form_, SquareName(back).c_str())).section(':', 0, 0));
    QTRY_COMPARE(form_->Accessibility().LastNews(), news);
    QCOMPARE(NameOf(Control(*form_, "News")), news);
  }

  // While a piece is lifted the focused square's description says what a
  // drop there would do, and the square has the reader's focus.
  void theLiftedPieceIsDescribedWhereTheMarkIs_data() {
    QTest::addColumn<QString>("over");
    QTest::addColumn<QString>("description");
    QTest::newRow("the destination") << "Image14" << "Holding the red piece from Track 11: drop here to move";
    QTest::newRow("one short") << "Image13" << "Holding the red piece from Track 11: no drop here";
    QTest::newRow("its own square") << "Image11" << "Holding the red piece from Track 11: it stays where it is";
  }
  void theLiftedPieceIsDescribedWhereTheMarkIs() {
    QFETCH(QString, over);
    QFETCH(QString, description);
    Rolled(*form_, 0, 2);
    QVERIFY(TabOntoBoard(*form_));
    QVERIFY(WalkTo(*form_, arrows_, SquareFromName("Image11")));
    Key(*form_, Qt::Key_Space);
    QVERIFY(WalkTo(*form_, arrows_, SquareFromName("Image12")));
    QVERIFY(WalkTo(*form_, arrows_, SquareFromName(over.toStdString())));
    QWidget* square = Control(*form_, over.toLatin1().constData());
    QCOMPARE(DescriptionOf(square), description);
    QVERIFY(Accessible(square)->state().focused);
    // The square left behind says nothing more about the lift.
    QCOMPARE(DescriptionOf(Control(*form_, "Image12")), QString());
    Key(*form_, Qt::Key_Escape);
    QCOMPARE(DescriptionOf(square), QString());
  }

  // Over the one destination the drag-over rule takes the piece, so the mark
  // shows the move as the mouse's cursor does; but with a piece of the
  // mover's own colour standing there the drop does nothing, and the words
  // say that instead of offering the move.
  void aDropOntoTheMoversOwnPieceIsNotOfferedAsAMove_data() {
    QTest::addColumn<int>("player");
    QTest::addColumn<int>("dieValue");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("over");
    QTest::addColumn<QString>("description");
    QTest::newRow("out of the yard onto the entry square")
        << 1 << 5 << "Blue2" << "Image21"
        << "Holding the blue piece from Blue yard 2: a blue piece already stands here, a drop does nothing";
    QTest::newRow("along the track")
        << 0 << 2 << "Image11" << "Image14"
        << "Holding the red piece from Track 11: a red piece already stands here, a drop does nothing";
  }
  void aDropOntoTheMoversOwnPieceIsNotOfferedAsAMove() {
    QFETCH(int, player);
    QFETCH(int, dieValue);
    QFETCH(QString, from);
    QFETCH(QString, over);
    QFETCH(QString, description);
    PutPiece(*form_, 0, 13);  // a second red piece, on Image14
    Rolled(*form_, player, dieValue);
    QTest::qWait(0);
    const Snapshot before = Snapshot::Of(*form_);
    QVERIFY(TabOntoBoard(*form_));
    QVERIFY(WalkTo(*form_, arrows_, SquareFromName(from.toStdString())));
    Key(*form_, Qt::Key_Space);
    QVERIFY(form_->Keyboard().Lifting());
    QVERIFY(WalkTo(*form_, arrows_, SquareFromName(over.toStdString())));
    QCOMPARE(form_->Keyboard().Feedback(), Qt::DragMoveCursor);
    QCOMPARE(Control<FocusMark>(*form_, "FocusMark")->Shown(), FocusMark::Look::Move);
    QWidget* square = Control(*form_, over.toLatin1().constData());
    QCOMPARE(DescriptionOf(square), description);
    // And it is true: Return changes nothing.
    Key(*form_, Qt::Key_Return);
    QVERIFY(!form_->Keyboard().Lifting());
    QVERIFY(Snapshot::Of(*form_) == before);
    QCOMPARE(DescriptionOf(square), QString());
  }

 private:
  ArrowMap arrows_{};
  std::unique_ptr<TForm1> form_;
};

int main(int argc, char** argv) { return RunWindowTest<BoardAccessibilityTest>(argc, argv); }

#include "test_board_accessibility.moc"
