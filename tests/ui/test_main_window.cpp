// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window as built: caption, size, menu, the controls at their stored
// places, which square gets the mouse where squares overlap, timers, fonts.
#include <QAction>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "ui_test_support.h"
#include "window/app_font.h"
#include "window/brisko_application.h"

using namespace brisko::ui;
using namespace brisko::ui::test;

// Each test gets a newly shown window from init and loses it in cleanup, so no test sees the state
// that an earlier test left behind.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    form_ = ShownForm();
    // Waiting until the window is exposed means geometry, menu bar height and childAt all reflect
    // the laid-out window. Focus does not matter in these tests, so the window need not be active.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanup() { form_.reset(); }

  void windowIsCaptionedFixedAndSizedToItsClientArea() {
    QCOMPARE(form_->windowTitle(), QString("Brisko Qorva v1.0"));
    QCOMPARE(Client(*form_)->size(), QSize(640, 480));
    // Equal minimum and maximum sizes make the window fixed. The menu bar is added above the 640
    // by 480 client area, so the full height is 480 plus the bar's height.
    QCOMPARE(form_->minimumSize(), form_->maximumSize());
    QCOMPARE(form_->height(), 480 + form_->menuBar()->height());
    QCOMPARE(Client(*form_)->palette().color(QPalette::Window), QColor(128, 128, 0));
    QCOMPARE(form_->cursor().shape(), Qt::PointingHandCursor);
  }

  // The five commands of a game at one computer, then network play's one.
  void menuHoldsFiveCommandsInOrderThenNetwork() {
    // Each action is compared as objectName, a colon, then its text, so both order and mnemonic
    // count. For example, "Exit1:E&xit" gives Alt+X.
    const QList<QAction*> actions = form_->menuBar()->actions();
    const QStringList expected = {"NewGame1:&New Game", "Option1:&Option", "Help1:&Help", "About1:&About",
                                  "Exit1:E&xit", "Network1:Net&work"};
    QStringList actual;
    for (QAction* action : actions) {
      // Every top-level entry must act directly from the bar rather than open a sub-menu.
      QVERIFY2(action->menu() == nullptr, "menu items have no sub-menus");
      actual << action->objectName() + ":" + action->text();
    }
    QCOMPARE(actual, expected);
  }

  void controlsStandAtTheirStoredPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Geometries are in client-area coordinates. The 480-wide board and the 160-wide side bar
    // starting at x 480 together fill the 640-pixel client width.
    QTest::newRow("board") << "BackGround" << QRect(0, 0, 480, 480);
    QTest::newRow("side bar") << "bar" << QRect(480, 0, 160, 480);
    QTest::newRow("track") << "Image14" << QRect(134, 172, 43, 43);
    QTest::newRow("track, end of an arm") << "Image30" << QRect(419, 218, 43, 43);
    QTest::newRow("home") << "BluePlace2" << QRect(217, 94, 43, 43);
    QTest::newRow("yard") << "Yellow3" << QRect(374, 420, 43, 43);
    QTest::newRow("die") << "Dice2" << QRect(585, 298, 40, 40);
    QTest::newRow("turn marker") << "green" << QRect(486, 363, 25, 25);
    QTest::newRow("roll button") << "SpeedButton1" << QRect(492, 198, 136, 28);
    QTest::newRow("check box") << "AutoRoll" << QRect(504, 171, 14, 15);
  }
  void controlsStandAtTheirStoredPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QCOMPARE(Control(*form_, name.toLatin1().constData())->geometry(), geometry);
  }

  void labelsStandAtTheirPlacesWithTheirCaptionsAsPlainText_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QString>("caption");
    QTest::newRow("side bar") << "Label2" << QPoint(511, 311) << "Player2";
    QTest::newRow("board") << "Label8" << QPoint(381, 356) << "Player 4";
    QTest::newRow("caption of the box") << "Label9" << QPoint(521, 171) << "&Automatic Rolling";
  }
  void labelsStandAtTheirPlacesWithTheirCaptionsAsPlainText() {
    QFETCH(QString, name);
    QFETCH(QPoint, topLeft);
    QFETCH(QString, caption);
    auto* label = Control<QLabel>(*form_, name.toLatin1().constData());
    QCOMPARE(label->pos(), topLeft);
    QCOMPARE(label->text(), caption);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // The mnemonic ampersand is not drawn, so it is removed before measuring. "&Automatic Rolling"
    // is measured as "Automatic Rolling", and the label must be wide enough to show it unclipped.
    QVERIFY(label->width() >= QFontMetrics(label->font()).horizontalAdvance(caption.remove('&')));
  }

  // Where neighbouring squares overlap by a few pixels, the one created later
  // lies on top and gets the mouse.
  void laterCreatedSquareWinsWhereSquaresOverlap_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("expected");
    // Image14 spans x 134 to 176 (134 plus a width of 43, exclusive), so x 175 lies inside both it
    // and Image15, and Image14 wins.
    QTest::newRow("Image14 over Image15") << QPoint(175, 190) << "Image14";
    QTest::newRow("Image16 over Image15") << QPoint(190, 173) << "Image16";
    QTest::newRow("Image5 over Image4") << QPoint(190, 304) << "Image5";
    QTest::newRow("RedPlace1 over Image40") << QPoint(230, 421) << "RedPlace1";
    QTest::newRow("Image1 over Image2") << QPoint(190, 421) << "Image1";
    QTest::newRow("Image6 over Image5") << QPoint(174, 280) << "Image6";
    QTest::newRow("GreenPlace1 over Image10") << QPoint(57, 240) << "GreenPlace1";
    QTest::newRow("YellowPlace1 over Image30") << QPoint(421, 240) << "YellowPlace1";
    // Here x 177 is one pixel past Image14's right edge, so only Image15 covers the point.
    QTest::newRow("just outside the overlap") << QPoint(177, 190) << "Image15";
    // No square covers this point, so the hit falls through to the board's background control.
    QTest::newRow("between squares") << QPoint(110, 110) << "BackGround";
  }
  void laterCreatedSquareWinsWhereSquaresOverlap() {
    QFETCH(QPoint, point);
    QFETCH(QString, expected);
    // childAt returns the topmost child at the point. Among siblings that were never raised, the
    // topmost is the one created last.
    QWidget* hit = Client(*form_)->childAt(point);
    QVERIFY(hit != nullptr);
    QCOMPARE(hit->objectName(), expected);
  }

  void squaresStartBlankWithEmptyYards() {
    // Ids 1 to 72 cover every square. Path squares start with the Blank picture, and all others,
    // such as yards and homes, start with None.
    for (int id = 1; id <= 72; ++id) {
      const auto square = static_cast<brisko::Square>(id);
      const auto expected = brisko::IsPathSquare(square) ? brisko::Picture::Blank : brisko::Picture::None;
      QCOMPARE(form_->SquarePicture(square), expected);
    }
    // HasPicture tells the two starting states apart at the control level: an empty yard square
    // holds no picture, while a blank path square does.
    QVERIFY(!Control<ImageControl>(*form_, "Red1")->HasPicture());
    QVERIFY(Control<ImageControl>(*form_, "Image1")->HasPicture());
  }

  void timersAreSetAsStored() {
    auto* timer1 = Control<QTimer>(*form_, "Timer1");
    auto* timer2 = Control<QTimer>(*form_, "Timer2");
    // Timer1 waits stopped with an 80 ms interval, while Timer2 already runs every 500 ms as soon
    // as the window is shown.
    QCOMPARE(timer1->interval(), 80);
    QVERIFY(!timer1->isActive());
    QCOMPARE(timer2->interval(), 500);
    QVERIFY(timer2->isActive());
  }

  void rollControlsAreEnabledAndTheBoxUnchecked() {
    QVERIFY(Control(*form_, "SpeedButton1")->isEnabled());
    QCOMPARE(Control<QToolButton>(*form_, "SpeedButton1")->text(), QString("&Roll Dice"));
    QVERIFY(Control(*form_, "Label9")->isEnabled());
    QVERIFY(!Control<QCheckBox>(*form_, "AutoRoll")->isChecked());
  }

  void textsUseTahomaWhenItIsInstalled() {
    // The test skips rather than fails when that font file is absent. QFontInfo reports the family
    // actually resolved, not the one requested, so any font fallback would fail the comparison.
    if (!QFile::exists("/usr/share/wine/fonts/tahoma.ttf")) QSKIP("the Wine Tahoma is not installed");
    QCOMPARE(QFontInfo(Control(*form_, "Label5")->font()).family(), QString("Tahoma"));
    // The side bar label and Label1 use different point sizes, 8 and 10, so each one is checked
    // separately.
    QCOMPARE(Control(*form_, "Label5")->font().pointSize(), 8);
    QCOMPARE(Control(*form_, "Label1")->font().pointSize(), 10);
    QCOMPARE(QFontInfo(Control(*form_, "SpeedButton1")->font()).family(), QString("Tahoma"));
  }

 private:
  std::unique_ptr<TForm1> form_;
};

int main(int argc, char** argv) { return RunWindowTest<MainWindowTest>(argc, argv); }

#include "test_main_window.moc"
