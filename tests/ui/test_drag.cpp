// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Dragging pieces with the real mouse events on the real window: legal drops
// move, refused ones change nothing, and the cursor says which is which.
#include <QtTest>
#include <array>

#include "board/drag_controller.h"
#include "ui_test_support.h"
#include "window/app_font.h"
#include "window/brisko_application.h"

using namespace brisko;
using namespace brisko::ui;
using namespace brisko::ui::test;

// Each test drives a fresh window only through the mouse helpers and Escape, then checks the
// squares' pictures, the game's path tables, the drag state and the override cursor; init leaves
// Red on turn and Blue's piece on Image21, its cell 0.
class DragTest : public QObject {
  Q_OBJECT

 private slots:
  // Red and Blue, both persons. Red has a piece on Image11 (its cell 10) and
  // three in the yard (Red2..Red4); Blue a piece on Image21 and three at home.
  void init() {
    // A new window per test, so a drop or drag in one case cannot leak into the next; cleanup
    // destroys it.
    form_ = ShownForm();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    StartPersonsGame(*form_, {0, 1});
    PutPiece(*form_, 0, 10);
    PutPiece(*form_, 1, 0);
  }
  void cleanup() { form_.reset(); }

  // Rolled takes the die's value, one below its face: 2 is a three, so the piece on cell 10
  // (Image11) is due at cell 13 (Image14).
  void legalDropMovesThePiece() {
    Rolled(*form_, 0, 2);  // a three
    Press(*form_, CentreOf(*form_, "Image11"));
    // The pointer crosses Image12 before it reaches the destination, so the drag is under way when
    // it arrives there.
    MoveTo(*form_, CentreOf(*form_, "Image12"));
    MoveTo(*form_, CentreOf(*form_, "Image14"));
    QCOMPARE(OverrideShape(), Qt::DragMoveCursor);
    Release(*form_, CentreOf(*form_, "Image14"));

    QCOMPARE(form_->SquarePicture(SquareFromName("Image14")), Picture::Red);
    QCOMPARE(form_->SquarePicture(SquareFromName("Image11")), Picture::Empty);
    // The tables must follow the pictures: cell 13 now holds the piece and cell 10 is empty.
    QCOMPARE(form_->GameState().PathCells[0][13], 1);
    QCOMPARE(form_->GameState().PathCells[0][10], 0);
    QVERIFY(form_->Squares().IsDraggable(SquareFromName("Image14")));
    QVERIFY(!form_->Squares().IsDraggable(SquareFromName("Image11")));
    // A taken drop ends the move, so the game waits for the next roll.
    QVERIFY(form_->GameState().AwaitingRoll);
    QVERIFY(!form_->Drag().Dragging());
    // Once the drag ends, the cursor goes back to the hand.
    QCOMPARE(OverrideShape(), Qt::PointingHandCursor);
  }

  void pieceLeavesTheYardOnASixOntoTheEntrySquare() {
    // Value 5 is a six, the only face that lets a yard piece out onto Red's entry square, Image1.
    Rolled(*form_, 0, 5);
    Press(*form_, CentreOf(*form_, "Red2"));
    MoveTo(*form_, CentreOf(*form_, "Image1"));
    Release(*form_, CentreOf(*form_, "Image1"));
    QCOMPARE(form_->SquarePicture(SquareFromName("Image1")), Picture::Red);
    QCOMPARE(form_->SquarePicture(SquareFromName("Red2")), Picture::Empty);
    // The emptied yard square can no longer start a drag.
    QVERIFY(!form_->Squares().IsDraggable(SquareFromName("Red2")));
  }

  void refusedDropsChangeNothing_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QPoint>("dropAt");
    QTest::addColumn<int>("dieValue");
    // Fixed window points, one 39-pixel column apart, since the rows are built before init makes a
    // window to ask.
    const QPoint image13 = QRect(95, 172, 43, 43).center();
    const QPoint image15 = QRect(173, 172, 43, 43).center();
    const QPoint image14 = QRect(134, 172, 43, 43).center();
    QTest::newRow("one short") << "Image11" << image13 << 2;
    QTest::newRow("one too far") << "Image11" << image15 << 2;
    QTest::newRow("on the board between squares") << "Image11" << QPoint(110, 110) << 2;
    QTest::newRow("on the side bar") << "Image11" << QPoint(560, 100) << 2;
    QTest::newRow("on a name label") << "Image11" << QPoint(30, 362) << 2;
    QTest::newRow("back on its own square") << "Image11" << CentreOfImage11() << 2;
    // Value 3 is a four, one more than Image11 to Image14 needs.
    QTest::newRow("right square, wrong count") << "Image11" << image14 << 3;
    // Value 4 is a five, so the yard piece may not leave.
    QTest::newRow("yard piece without a six") << "Red2" << CentreOfImage1() << 4;
    QTest::newRow("onto another yard square") << "Red2" << QRect(15, 375, 43, 43).center() << 5;
    // Red is on turn in every row, so Blue's piece may not be dragged whatever the count.
    QTest::newRow("a piece of the colour not on turn") << "Image21" << QRect(263, 93, 43, 43).center() << 1;
  }
  void refusedDropsChangeNothing() {
    QFETCH(QString, source);
    QFETCH(QPoint, dropAt);
    QFETCH(int, dieValue);
    Rolled(*form_, 0, dieValue);
    // The whole state before the press is the reference; a refused drop must leave every part of
    // it as it was.
    const Snapshot before = Snapshot::Of(*form_);
    Press(*form_, CentreOf(*form_, source.toLatin1().constData()));
    MoveTo(*form_, dropAt);
    Release(*form_, dropAt);
    QVERIFY(Snapshot::Of(*form_) == before);
    QVERIFY(!form_->Drag().Dragging());
  }

  // The cursor over each kind of control, by whose piece it is and whether
  // its colour has rolled.
  void cursorTellsWhetherADropWouldBeTaken_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("over");
    QTest::addColumn<bool>("rolled");
    QTest::addColumn<int>("dieValue");
    QTest::addColumn<int>("cursor");
    // Three shapes are told apart: the move cursor where a drop would move the piece, the
    // forbidden cursor where it is refused, and the copy cursor in the rows that expect it, such
    // as Red's own track square after a roll and the bare board.
    const int multi = Qt::DragCopyCursor, drag = Qt::DragMoveCursor, no = Qt::ForbiddenCursor;
    QTest::newRow("own square, rolled") << "Image11" << "Image11" << true << 2 << multi;
    QTest::newRow("own square, not rolled") << "Image11" << "Image11" << false << 2 << no;
    QTest::newRow("destination, rolled") << "Image11" << "Image14" << true << 2 << drag;
    QTest::newRow("destination, not rolled") << "Image11" << "Image14" << false << 2 << no;
    QTest::newRow("other square") << "Image11" << "Image15" << true << 2 << no;
    QTest::newRow("board, rolled") << "Image11" << "BackGround" << true << 2 << multi;
    QTest::newRow("board, not rolled") << "Image11" << "BackGround" << false << 2 << multi;
    QTest::newRow("own yard square, rolled") << "Red2" << "Red2" << true << 5 << multi;
    QTest::newRow("own yard square, not rolled") << "Red2" << "Red2" << false << 5 << multi;
    QTest::newRow("entry square with a six") << "Red2" << "Image1" << true << 5 << drag;
    QTest::newRow("entry square without a six") << "Red2" << "Image1" << true << 4 << no;
    QTest::newRow("side bar") << "Image11" << "bar" << true << 2 << no;
    QTest::newRow("foreign piece, its square") << "Image21" << "Image21" << true << 2 << no;
    QTest::newRow("foreign piece, board") << "Image21" << "BackGround" << true << 2 << no;
    QTest::newRow("foreign yard piece, its square") << "Blue2" << "Blue2" << false << 2 << no;
  }
  void cursorTellsWhetherADropWouldBeTaken() {
    QFETCH(QString, source);
    QFETCH(QString, over);
    QFETCH(bool, rolled);
    QFETCH(int, dieValue);
    QFETCH(int, cursor);
    Rolled(*form_, 0, dieValue);
    // Setting AwaitingRoll after Rolled gives a die value while the game may still wait for the
    // roll, which is what the rows without a roll need.
    form_->GameState().AwaitingRoll = !rolled;
    Press(*form_, CentreOf(*form_, source.toLatin1().constData()));
    // The board has no centre of its own that is free of squares, so a point between squares
    // stands for it.
    const QPoint at = over == "BackGround" ? QPoint(110, 110) : CentreOf(*form_, over.toLatin1().constData());
    // The one-pixel step makes the move differ from the press point even when the pointer stays
    // over the source square.
    MoveTo(*form_, at + QPoint(1, 1));
    QCOMPARE(int(OverrideShape()), cursor);
    Release(*form_, at + QPoint(1, 1));
  }

  void noDragStartsFromASquareThatIsNotDraggable_data() {
    QTest::addColumn<QString>("square");
    QTest::newRow("empty track square") << "Image12";
    QTest::newRow("yard of a colour that does not play") << "Green1";
    QTest::newRow("home square") << "RedPlace1";
  }
  void noDragStartsFromASquareThatIsNotDraggable() {
    QFETCH(QString, square);
    // Value 0 is a one; even with a roll made, these squares hold no piece Red may drag.
    Rolled(*form_, 0, 0);
    const QPoint from = CentreOf(*form_, square.toLatin1().constData());
    Press(*form_, from);
    // A 20-pixel move from a square that cannot be dragged must not start a drag, and the cursor
    // must stay the hand.
    MoveTo(*form_, from + QPoint(20, 0));
    QVERIFY(!form_->Drag().Dragging());
    QCOMPARE(OverrideShape(), Qt::PointingHandCursor);
    Release(*form_, from + QPoint(20, 0));
  }

  void draggedPieceFollowsThePointerAndIsGoneAfterwards() {
    Rolled(*form_, 0, 2);
    auto* image = Control<ImageControl>(*form_, "DragImage");
    const QPoint grab = CentreOf(*form_, "Image11") + QPoint(3, -2);
    Press(*form_, grab);
    MoveTo(*form_, QPoint(330, 120));
    QVERIFY(image->isVisible());
    QVERIFY(image->HasPicture());
    // The picture keeps the grab's offset from the square's corner: its top-left is the pointer
    // minus (grab minus Image11's position).
    QCOMPARE(image->pos(), QPoint(330, 120) - (grab - Control(*form_, "Image11")->pos()));
    // The picture under the pointer must not hide the control below it.
    QCOMPARE(form_->Drag().SquareAt(QPoint(330, 120)), Square::BackGround);
    Release(*form_, QPoint(330, 120));
    QVERIFY(!image->isVisible());
  }

  void escapeCancelsTheDrag() {
    Rolled(*form_, 0, 2);
    const Snapshot before = Snapshot::Of(*form_);
    Press(*form_, CentreOf(*form_, "Image11"));
    MoveTo(*form_, CentreOf(*form_, "Image14"));
    // Escape comes while the button is still down; the release that follows over the destination
    // must then not drop the piece.
    QTest::keyClick(form_.get(), Qt::Key_Escape);
    QVERIFY(!form_->Drag().Dragging());
    Release(*form_, CentreOf(*form_, "Image14"));
    QVERIFY(Snapshot::Of(*form_) == before);
  }

  // A roll can end in the middle of a drag (the die keeps rolling while a
  // piece is held); the drag's cursor stays until the drag ends.
  void dragCursorWinsOverTheApplicationCursor() {
    Rolled(*form_, 0, 2);
    // The busy cursor is set before the press, and the drag's cursor must still show over it.
    form_->SetAppCursor(AppCursor::Busy);
    Press(*form_, CentreOf(*form_, "Image11"));
    MoveTo(*form_, CentreOf(*form_, "Image14"));
    QCOMPARE(OverrideShape(), Qt::DragMoveCursor);
    // An application cursor set during the drag must not replace the drag's cursor.
    form_->SetAppCursor(AppCursor::Hand);
    QCOMPARE(OverrideShape(), Qt::DragMoveCursor);
    // Image13 is one short of a three, so the cursor turns to forbidden.
    MoveTo(*form_, CentreOf(*form_, "Image13"));
    QCOMPARE(OverrideShape(), Qt::ForbiddenCursor);
    Release(*form_, CentreOf(*form_, "Image13"));
    QCOMPARE(OverrideShape(), Qt::PointingHandCursor);
    // Destroying the window must leave no override cursor on the application.
    form_.reset();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  }

 private:
  // The data rows are built with no window, so these centres come from Image11's and Image1's
  // fixed rectangles rather than from the controls.
  static QPoint CentreOfImage11() { return QRect(16, 172, 43, 43).center(); }
  static QPoint CentreOfImage1() { return QRect(172, 420, 43, 43).center(); }

  std::unique_ptr<TForm1> form_;
};

int main(int argc, char** argv) { return RunWindowTest<DragTest>(argc, argv); }

#include "test_drag.moc"
