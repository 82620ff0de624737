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

#include "board_accessibility.h"
#include "game_log.h"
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
    QTest::newRow("red die") << "Dice1" << "Red die: blank";
    QTest::newRow("yellow die") << "Dice4" << "Yellow die: blank";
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

 private:
  ArrowMap arrows_{};
  std::unique_ptr<TForm1> form_;
};

int main(int argc, char** argv) { return RunWindowTest<BoardAccessibilityTest>(argc, argv); }

#include "test_board_accessibility.moc"
