// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The new-game dialog as a player meets it: what it shows, what each way of
// leaving it does at the first showing and later, the two-player check, and
// how it copes with a game that goes on behind it.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>
#include <array>

#include "application_end.h"
#include "fake_dialog_host.h"
#include "tgamechoose.h"
#include "modal_steps.h"

namespace {

// The exact text a refused OK must show. MessageCatcher records each message box's text for
// comparison with it.
const QString kTwoPlayerMessage = QStringLiteral("You Should choose atleast 2 players for this game.");

template <class T>
T* Control(QWidget& dialog, const QString& name) {
  return dialog.findChild<T*>(name);
}

QPushButton* Button(QWidget& dialog, const char* name) {
  return Control<QPushButton>(dialog, QLatin1String(name));
}

// Rows count from 0 while the object names count from 1, so row 0 is CheckBox1, Edit1 and
// ComboBox1.
QCheckBox* Seat(QWidget& dialog, int row) {
  return Control<QCheckBox>(dialog, QStringLiteral("CheckBox%1").arg(row + 1));
}

QLineEdit* Name(QWidget& dialog, int row) {
  return Control<QLineEdit>(dialog, QStringLiteral("Edit%1").arg(row + 1));
}

QComboBox* SeatType(QWidget& dialog, int row) {
  return Control<QComboBox>(dialog, QStringLiteral("ComboBox%1").arg(row + 1));
}

// Typed as a player types: clear the box, then the keys.
void TypeName(QWidget& dialog, int row, const QString& text) {
  QLineEdit* edit = Name(dialog, row);
  // Selecting all and pressing one Backspace empties the box whatever it held, for example the
  // default "Player 1", before the new keys arrive.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  for (const QChar ch : text) {
    // QTest maps only ASCII to keys; other letters arrive as text alone.
    if (ch.unicode() < 0x80) {
      QTest::keyClick(edit, ch.toLatin1());
    } else {
      // With Key_unknown the letter travels only as the event's text, which QLineEdit inserts as
      // typed input.
      QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
  }
}

// How the dialog is left in a table row.
enum class Leave { Ok, Cancel, Exit, TitleBar };

// Button1 is OK, Button3 Cancel and Button2 Exit. The layout test places them left to right in the
// order OK, Cancel, Exit.
void LeaveBy(TGameChoose& dialog, Leave way) {
  switch (way) {
    case Leave::Ok: Click(dialog, "Button1"); break;
    case Leave::Cancel: Click(dialog, "Button3"); break;
    case Leave::Exit: Click(dialog, "Button2"); break;
    // What the window manager does for the title-bar button and Alt+F4.
    case Leave::TitleBar: dialog.windowHandle()->close(); break;
  }
}

}  // namespace

// Registers Leave with the meta-type system so it can be a QTest data column and read with QFETCH.
Q_DECLARE_METATYPE(Leave)

class GameChooseTest : public QObject {
  Q_OBJECT

 private:
  // How often the program's terminate action ran in the current test.
  int terminations_ = 0;

 private slots:
  void initTestCase() { RegisterDialogFont(); }

  void init() {
    terminations_ = 0;
    // Ending the program is replaced by a counter so Exit and the title bar can be tested.
    // cleanup() passes an empty action afterwards.
    SetTerminateAction([this] { ++terminations_; });
  }

  void cleanup() { SetTerminateAction({}); }

  void controlsStandWhereTheLayoutPutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    // The four seat rows are generated 23 pixels apart, balls and check boxes at ballTops and
    // edits and combos at editTops. For example, row 3 expects CheckBox3 at (72, 97, 65, 17).
    QTest::newRow("Label1") << "Label1" << QRect(31, 19, 303, 13)
                            << "Choose Number of players, Name for them and Type of player:";
    const int ballTops[] = {51, 74, 97, 120};
    const int editTops[] = {49, 72, 95, 118};
    for (int r = 0; r < 4; ++r) {
      const QString n = QString::number(r + 1);
      // Image labels carry a picture, not text, so their caption is empty and they fall into the
      // exact-geometry branch below.
      QTest::addRow("Image%d", r + 1) << "Image" + n << QRect(40, ballTops[r], 17, 17) << QString();
      QTest::addRow("CheckBox%d", r + 1)
          << "CheckBox" + n << QRect(72, ballTops[r], 65, 17) << "Player " + n;
      QTest::addRow("Edit%d", r + 1) << "Edit" + n << QRect(160, editTops[r], 81, 21) << "Player " + n;
      QTest::addRow("ComboBox%d", r + 1)
          << "ComboBox" + n << QRect(247, editTops[r], 82, 21) << (r == 0 ? "Human" : "CPU");
    }
    QTest::newRow("Button1") << "Button1" << QRect(72, 163, 75, 25) << "&OK";
    QTest::newRow("Button3") << "Button3" << QRect(153, 163, 75, 25) << "&Cancel";
    QTest::newRow("Button2") << "Button2" << QRect(234, 163, 75, 25) << "E&xit";
  }

  void controlsStandWhereTheLayoutPutsThem() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    FakeDialogHost host;
    TGameChoose dialog(host);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Game Choose..."));
    QCOMPARE(dialog.size(), QSize(378, 211));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(!(dialog.windowFlags() & Qt::WindowStaysOnTopHint));

    QWidget* control = dialog.findChild<QWidget*>(name);
    QVERIFY2(control != nullptr, qPrintable(name));
    // Only labels with a caption take this branch; the balls must match their rectangle exactly.
    if (auto* label = qobject_cast<QLabel*>(control); label != nullptr && !text.isEmpty()) {
      // A label sizes itself to its caption: the place is fixed, the width
      // may only grow so that nothing is cut off.
      QCOMPARE(control->pos(), geometry.topLeft());
      QCOMPARE(control->height(), geometry.height());
      QVERIFY(control->width() >= geometry.width());
      QCOMPARE(label->text(), text);
      QCOMPARE(label->textFormat(), Qt::PlainText);
    } else {
      QCOMPARE(control->geometry(), geometry);
    }
    // QCheckBox is a QAbstractButton, so each "Player N" check box caption is compared here as
    // well as the push buttons' captions.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) QCOMPARE(button->text(), text);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) QCOMPARE(edit->text(), text);
    if (auto* combo = qobject_cast<QComboBox*>(control)) QCOMPARE(combo->currentText(), text);
  }

  void onlyRedAndBlueAreTickedAtFirst() {
    FakeDialogHost host;
    TGameChoose dialog(host);
    const bool expected[] = {true, true, false, false};
    for (int r = 0; r < 4; ++r) QCOMPARE(Seat(dialog, r)->isChecked(), expected[r]);
  }

  void seatBoxesOfferHumanThenCpuThenTheStrongCpuAndCannotBeTypedIn() {
    FakeDialogHost host;
    TGameChoose dialog(host);
    for (int r = 0; r < 4; ++r) {
      QComboBox* combo = SeatType(dialog, r);
      QCOMPARE(combo->count(), 3);
      QCOMPARE(combo->itemText(0), QStringLiteral("Human"));
      QCOMPARE(combo->itemText(1), QStringLiteral("CPU"));
      QCOMPARE(combo->itemText(2), QStringLiteral("Strong CPU"));
      QVERIFY(!combo->isEditable());
    }
  }

  void noButtonIsTheDefaultOne() {
    FakeDialogHost host;
    TGameChoose dialog(host);
    for (const char* name : {"Button1", "Button2", "Button3"}) {
      QVERIFY2(!Button(dialog, name)->isDefault(), name);
      QVERIFY2(!Button(dialog, name)->autoDefault(), name);
    }
  }

  void tabOrderRunsDownEachColumnThenOkExitCancel() {
    FakeDialogHost host;
    TGameChoose dialog(host);
    const QStringList expected = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4",
                                  "Edit1",     "Edit2",     "Edit3",     "Edit4",
                                  "ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4",
                                  "Button1",   "Button2",   "Button3",   "CheckBox1"};
    QStringList visited;
    QWidget* w = Seat(dialog, 0);
    visited << w->objectName();
    // The walk follows nextInFocusChain and skips widgets without TabFocus. The dialog itself sits
    // in the chain and is passed over without being recorded. The walk stops at 16 names.
    while (visited.size() < expected.size()) {
      do {
        w = w->nextInFocusChain();
      } while (w != &dialog && !(w->focusPolicy() & Qt::TabFocus));
      if (w == &dialog) continue;
      visited << w->objectName();
    }
    QCOMPARE(visited, expected);
  }

  void ballsAreTheTurnMarkersShrunkWithTheirBackgroundLeftOut_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("strongest");  // 0 red, 1 green, 2 blue; -1 red and green
    QTest::newRow("red") << 0 << 0;
    // Rows run red, blue, green, yellow, so row 1's ball must be mostly blue and row 2's mostly
    // green.
    QTest::newRow("blue") << 1 << 2;
    QTest::newRow("green") << 2 << 1;
    QTest::newRow("yellow") << 3 << -1;
  }

  void ballsAreTheTurnMarkersShrunkWithTheirBackgroundLeftOut() {
    QFETCH(int, row);
    QFETCH(int, strongest);
    FakeDialogHost host;
    TGameChoose dialog(host);
    auto* image = Control<QLabel>(dialog, QStringLiteral("Image%1").arg(row + 1));
    // Converting to ARGB32 gives a real alpha channel for qAlpha, whatever format the pixmap held.
    const QImage ball = image->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(ball.size(), QSize(17, 17));

    // The key colour sits in the corners of the square picture.
    QCOMPARE(qAlpha(ball.pixel(0, 0)), 0);
    // The bottom-right and bottom-left corners must be fully transparent too.
    QCOMPARE(qAlpha(ball.pixel(16, 16)), 0);
    QCOMPARE(qAlpha(ball.pixel(0, 16)), 0);

    long sums[3] = {};
    int opaque = 0;
    for (int y = 0; y < 17; ++y) {
      for (int x = 0; x < 17; ++x) {
        const QRgb p = ball.pixel(x, y);
        // Only fully opaque pixels count, so edge pixels and the masked background do not weigh
        // the sums.
        if (qAlpha(p) < 255) continue;
        ++opaque;
        sums[0] += qRed(p);
        sums[1] += qGreen(p);
        sums[2] += qBlue(p);
      }
    }
    // More than 289 / 3 = 96 pixels, so at least 97, must remain opaque.
    QVERIFY2(opaque > 17 * 17 / 3, "the ball itself must stay");
    if (strongest >= 0) {
      for (int c = 0; c < 3; ++c) {
        // For red (strongest 0) the red sum must beat both the green and the blue sums.
        if (c != strongest) QVERIFY(sums[strongest] > sums[c]);
      }
    } else {
      QVERIFY(sums[0] > sums[2] && sums[1] > sums[2]);
    }
  }

  // The table of ways of leaving: before = what happened at earlier showings.
  void eachWayOfLeavingDoesWhatItShould_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<Leave>("way");
    QTest::addColumn<bool>("programEnds");
    QTest::addColumn<bool>("newGame");
    QTest::addColumn<bool>("rollingDisabled");

    // At the first showing only OK starts a game, Cancel disables rolling, and Exit or the title
    // bar ends the program.
    QTest::newRow("first showing, OK") << "" << Leave::Ok << false << true << false;
    QTest::newRow("first showing, Cancel") << "" << Leave::Cancel << false << false << true;
    QTest::newRow("first showing, Exit") << "" << Leave::Exit << true << false << false;
    QTest::newRow("first showing, title bar") << "" << Leave::TitleBar << true << false << false;
    for (const char* before : {"OK", "Cancel"}) {
      const QString b = QLatin1String(before);
      // Once an earlier showing was left by OK or Cancel, the title bar only closes the dialog,
      // Cancel no longer disables rolling, and only Exit ends the program.
      QTest::addRow("after %s, OK", before) << b << Leave::Ok << false << true << false;
      QTest::addRow("after %s, Cancel", before) << b << Leave::Cancel << false << false << false;
      QTest::addRow("after %s, Exit", before) << b << Leave::Exit << true << false << false;
      QTest::addRow("after %s, title bar", before) << b << Leave::TitleBar << false << false << false;
    }
  }

  void eachWayOfLeavingDoesWhatItShould() {
    QFETCH(QString, before);
    QFETCH(Leave, way);
    QFETCH(bool, programEnds);
    QFETCH(bool, newGame);
    QFETCH(bool, rollingDisabled);
    FakeDialogHost host;
    TGameChoose dialog(host);

    if (!before.isEmpty()) {
      // This earlier showing turns the measured one into a later showing. The check confirms that
      // neither OK nor Cancel ended the program.
      RunModal(dialog, [&] { LeaveBy(dialog, before == "OK" ? Leave::Ok : Leave::Cancel); });
      QCOMPARE(terminations_, 0);
    }
    const brisko::Game& game = host.game;
    const auto namesBefore = game.PlayerNames;
    const auto humansBefore = game.IsHuman;
    // A piece of the running game, as the main window would go on showing it.
    host.game.PathCells[0][3] = 1;
    // Calls from the earlier showing are dropped so the counts below cover only the measured one.
    host.calls.clear();

    RunModal(dialog, [&] {
      TypeName(dialog, 0, QStringLiteral("Ann"));
      // Seat 2 switches to Human, which a new game must carry into IsHuman[1].
      SeatType(dialog, 1)->setCurrentIndex(0);
      LeaveBy(dialog, way);
    });

    QCOMPARE(terminations_, programEnds ? 1 : 0);
    QCOMPARE(host.Count("DisableRollControls"), rollingDisabled ? 1 : 0);
    if (newGame) {
      QCOMPARE(game.PlayerNames[0], std::string("Ann"));
      // The window's caption 1 must show PlayerNames[0], the first seat's name.
      QCOMPARE(host.window.LabelCaption(1), std::string("Ann"));
      QVERIFY(game.IsHuman[1]);
      QCOMPARE(game.PathCells[0][3], 0);
      // A false AwaitingRoll means OK has already started the first roll.
      QVERIFY2(!game.AwaitingRoll, "the new game's first roll is under way");
    } else {
      // Without a new game, the typed name and the changed seat type must not reach the game.
      QVERIFY(game.PlayerNames == namesBefore);
      QVERIFY(game.IsHuman == humansBefore);
      QCOMPARE(game.PathCells[0][3], 1);
    }
  }

  void okNeedsAtLeastTwoColours_data() {
    QTest::addColumn<QList<bool>>("ticked");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("firstRoller");

    QTest::newRow("none") << QList<bool>{false, false, false, false} << false << -1;
    QTest::newRow("only Red") << QList<bool>{true, false, false, false} << false << -1;
    QTest::newRow("only Yellow") << QList<bool>{false, false, false, true} << false << -1;
    // firstRoller is the lowest ticked seat. For example, Blue and Yellow gives seat 1 as the
    // first roller.
    QTest::newRow("Red and Blue") << QList<bool>{true, true, false, false} << true << 0;
    QTest::newRow("Blue and Yellow") << QList<bool>{false, true, false, true} << true << 1;
    QTest::newRow("Green and Yellow") << QList<bool>{false, false, true, true} << true << 2;
    QTest::newRow("all but Red") << QList<bool>{false, true, true, true} << true << 1;
    QTest::newRow("all four") << QList<bool>{true, true, true, true} << true << 0;
  }

  void okNeedsAtLeastTwoColours() {
    QFETCH(QList<bool>, ticked);
    QFETCH(bool, accepted);
    QFETCH(int, firstRoller);
    FakeDialogHost host;
    TGameChoose dialog(host);
    MessageCatcher messages;
    bool openAfterOk = false;

    RunModal(dialog, [&] {
      for (int r = 0; r < 4; ++r) Seat(dialog, r)->setChecked(ticked[r]);
      Click(dialog, "Button1");
      openAfterOk = dialog.isVisible();
      // A refused OK leaves the dialog open, so Cancel closes it and RunModal can return.
      if (openAfterOk) Click(dialog, "Button3");
    });

    QCOMPARE(openAfterOk, !accepted);
    QCOMPARE(messages.Texts(), accepted ? QStringList() : QStringList{kTwoPlayerMessage});
    // The active flags follow the ticks even when OK is refused.
    for (int r = 0; r < 4; ++r) QCOMPARE(host.game.IsActive[r], bool(ticked[r]));
    if (accepted) {
      QCOMPARE(host.game.CurrentPlayer, firstRoller);
      QVERIFY(!host.game.AwaitingRoll);
    }
  }

  void refusedOkStoresNamesAndFlagsButNothingElse() {
    FakeDialogHost host;
    // Music on and a marked cell make it visible if the refused OK played music or reset the
    // board.
    host.game.MusicOn = true;
    host.game.PathCells[1][7] = 2;
    const auto humansBefore = host.game.IsHuman;
    TGameChoose dialog(host);
    MessageCatcher messages;
    bool open = false;

    RunModal(dialog, [&] {
      TypeName(dialog, 0, QStringLiteral("Ann"));
      TypeName(dialog, 3, QStringLiteral("Dee"));
      Seat(dialog, 1)->setChecked(false);
      SeatType(dialog, 0)->setCurrentIndex(1);
      Click(dialog, "Button1");
      open = dialog.isVisible();
      // The refusal did not count as a choice: at the first showing the
      // title bar still ends the program.
      dialog.windowHandle()->close();
    });

    QVERIFY(open);
    QCOMPARE(messages.Texts(), QStringList{kTwoPlayerMessage});
    QCOMPARE(host.game.PlayerNames[0], std::string("Ann"));
    QCOMPARE(host.game.PlayerNames[3], std::string("Dee"));
    QVERIFY((host.game.IsActive == std::array<bool, 4>{true, false, false, false}));
    // Seat 1 was switched to CPU before the refusal, yet IsHuman must be unchanged: a refused OK
    // stores names and ticks but not seat types.
    QVERIFY(host.game.IsHuman == humansBefore);
    QCOMPARE(host.Count("PlayMusic"), 0);
    QCOMPARE(host.game.PathCells[1][7], 2);
    // The window's caption still reads "Player1", so a refused OK stores the name in the game
    // without updating the caption.
    QCOMPARE(host.window.LabelCaption(1), std::string("Player1"));
    // One termination comes from the title-bar close, since the refusal did not count as a choice
    // at the first showing.
    QCOMPARE(terminations_, 1);
  }

  void seatIsAPersonsExactlyWhenHumanIsSelected_data() {
    // An index of -1 leaves a combo box with no current item.
    QTest::addColumn<QList<int>>("selected");  // -1: no item selected
    QTest::addColumn<QList<bool>>("human");
    QTest::addColumn<QList<bool>>("strong");
    const QList<bool> none{false, false, false, false};
    QTest::newRow("defaults") << QList<int>{0, 1, 1, 1} << QList<bool>{true, false, false, false} << none;
    QTest::newRow("all Human") << QList<int>{0, 0, 0, 0} << QList<bool>{true, true, true, true} << none;
    QTest::newRow("all CPU") << QList<int>{1, 1, 1, 1} << none << none;
    // Seats 1 and 3 have no item selected and end up neither human nor strong.
    QTest::newRow("no item selected")
        << QList<int>{-1, 0, -1, 0} << QList<bool>{false, true, false, true} << none;
    // Index 2, "Strong CPU", sets IsStrong; only index 0 sets IsHuman.
    QTest::newRow("strong CPUs among the others")
        << QList<int>{2, 0, 1, 2} << QList<bool>{false, true, false, false} << QList<bool>{true, false, false, true};
  }

  void seatIsAPersonsExactlyWhenHumanIsSelected() {
    QFETCH(QList<int>, selected);
    QFETCH(QList<bool>, human);
    QFETCH(QList<bool>, strong);
    FakeDialogHost host;
    TGameChoose dialog(host);

    RunModal(dialog, [&] {
      for (int r = 0; r < 4; ++r) {
        // All four seats are ticked so OK is accepted whatever types are chosen.
        Seat(dialog, r)->setChecked(true);
        SeatType(dialog, r)->setCurrentIndex(selected[r]);
      }
      Click(dialog, "Button1");
    });

    for (int r = 0; r < 4; ++r) {
      QCOMPARE(host.game.IsHuman[r], bool(human[r]));
      QCOMPARE(host.game.IsStrong[r], bool(strong[r]));
    }
  }

  void namesAreStoredExactlyAsTyped_data() {
    QTest::addColumn<QString>("typed");
    // Stored as bytes so the names are compared byte for byte: spaces stay and markup stays
    // literal text.
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("plain") << "Ann" << QByteArray("Ann");
    QTest::newRow("empty") << "" << QByteArray("");
    QTest::newRow("spaces kept") << "  Bo " << QByteArray("  Bo ");
    QTest::newRow("markup is text") << "<b>Cy</b>" << QByteArray("<b>Cy</b>");
    QTest::newRow("accents as UTF-8") << QString::fromUtf8("Zoë") << QByteArray("Zo\xc3\xab");
  }

  void namesAreStoredExactlyAsTyped() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    FakeDialogHost host;
    TGameChoose dialog(host);

    RunModal(dialog, [&] {
      TypeName(dialog, 1, typed);
      Click(dialog, "Button1");
    });

    QCOMPARE(QByteArray::fromStdString(host.game.PlayerNames[1]), stored);
    // Caption 2 belongs to row 1, the seat whose name was typed.
    QCOMPARE(QByteArray::fromStdString(host.window.LabelCaption(2)), stored);
  }

  void okPlaysTheMusicOnlyWhenItIsSwitchedOn_data() {
    QTest::addColumn<bool>("musicOn");
    QTest::newRow("music on") << true;
    QTest::newRow("music off") << false;
  }

  void okPlaysTheMusicOnlyWhenItIsSwitchedOn() {
    QFETCH(bool, musicOn);
    FakeDialogHost host;
    host.game.MusicOn = musicOn;
    TGameChoose dialog(host);

    RunModal(dialog, [&] { Click(dialog, "Button1"); });

    QCOMPARE(host.Count("PlayMusic"), musicOn ? 1 : 0);
    // OK must never stop the music, whatever MusicOn holds.
    QCOMPARE(host.Count("StopMusic"), 0);
  }

  void firstCancelDisablesRollingUntilAGameStarts() {
    FakeDialogHost host;
    TGameChoose dialog(host);

    RunModal(dialog, [&] { Click(dialog, "Button3"); });
    QVERIFY(!host.window.RollButtonEnabled());
    QVERIFY(!host.window.AutoRollEnabled());

    RunModal(dialog, [&] { Click(dialog, "Button3"); });
    // Two Cancels give one disabling: only the first showing's Cancel disables the controls.
    QCOMPARE(host.Count("DisableRollControls"), 1);

    RunModal(dialog, [&] { Click(dialog, "Button1"); });
    // The OK that finally starts a game enables auto-roll again.
    QVERIFY(host.window.AutoRollEnabled());
    QCOMPARE(terminations_, 0);
  }

  void dialogKeepsItsEntriesBetweenShowings_data() {
    QTest::addColumn<bool>("refuseFirst");
    QTest::addColumn<Leave>("way");
    QTest::newRow("after OK") << false << Leave::Ok;
    QTest::newRow("after Cancel") << false << Leave::Cancel;
    QTest::newRow("after the title bar") << false << Leave::TitleBar;
    QTest::newRow("after a refused OK and Cancel") << true << Leave::Cancel;
  }

  void dialogKeepsItsEntriesBetweenShowings() {
    QFETCH(bool, refuseFirst);
    QFETCH(Leave, way);
    FakeDialogHost host;
    TGameChoose dialog(host);
    MessageCatcher messages;

    RunModal(dialog, [&] {
      TypeName(dialog, 2, QStringLiteral("Gil"));
      Seat(dialog, 2)->setChecked(true);
      SeatType(dialog, 2)->setCurrentIndex(0);
      if (refuseFirst) {
        // Unticking red and blue leaves only green, so the following OK is refused with the
        // two-player message.
        for (int r : {0, 1}) Seat(dialog, r)->setChecked(false);
          Click(dialog, "Button1");
      }
      LeaveBy(dialog, way);
    });

    QString name;
    QList<bool> ticked;
    int seatType = -1;
    RunModal(dialog, [&] {
      name = Name(dialog, 2)->text();
      for (int r = 0; r < 4; ++r) ticked << Seat(dialog, r)->isChecked();
      seatType = SeatType(dialog, 2)->currentIndex();
      Click(dialog, "Button3");
    });

    QCOMPARE(messages.Texts().size(), refuseFirst ? 1 : 0);
    QCOMPARE(name, QStringLiteral("Gil"));
    QCOMPARE(seatType, 0);
    // After the refusal red and blue stay unticked; otherwise the default red and blue remain,
    // with green added.
    const QList<bool> expected = refuseFirst ? QList<bool>{false, false, true, false}
                                             : QList<bool>{true, true, true, false};
    QCOMPARE(ticked, expected);
  }

  void escapeNeitherClosesTheDialogNorEndsTheProgram() {
    FakeDialogHost host;
    TGameChoose dialog(host);
    bool openAfterEscape = false;

    RunModal(dialog, [&] {
      // Escape goes both to a name box and to OK; neither may close the dialog or count as Exit.
      QTest::keyClick(Name(dialog, 0), Qt::Key_Escape);
      QTest::keyClick(Button(dialog, "Button1"), Qt::Key_Escape);
      openAfterEscape = dialog.isVisible();
      Click(dialog, "Button3");
    });

    QVERIFY(openAfterEscape);
    QCOMPARE(terminations_, 0);
  }

  void returnInANameBoxStartsNoGame() {
    FakeDialogHost host;
    TGameChoose dialog(host);
    bool open = false;

    RunModal(dialog, [&] {
      // No button is default, so Return in a name box clicks nothing and the dialog stays open.
      QTest::keyClick(Name(dialog, 0), Qt::Key_Return);
      open = dialog.isVisible();
      Click(dialog, "Button3");
    });

    QVERIFY(open);
    // An empty first name shows that OK's storing of names never ran.
    QVERIFY(host.game.PlayerNames[0].empty());
  }

  void returnOnAFocusedButtonClicksIt() {
    FakeDialogHost host;
    TGameChoose dialog(host);

    RunModal(dialog, [&] {
      QPushButton* cancel = Button(dialog, "Button3");
      cancel->setFocus(Qt::TabFocusReason);
      // The key goes to the focused Cancel. The single disabling below shows that Cancel's
      // first-showing action ran and that the dialog closed.
      QTest::keyClick(cancel, Qt::Key_Return);
    });

    QCOMPARE(host.Count("DisableRollControls"), 1);
    QCOMPARE(terminations_, 0);
  }

  void opensInTheMiddleOfTheScreenNotOverTheMainWindow() {
    FakeDialogHost host;
    // The main widget sits near the top-left corner, so centring over it would land far from the
    // screen's centre.
    host.mainWidget.setGeometry(10, 10, 300, 200);
    host.mainWidget.show();
    TGameChoose dialog(host);
    QPoint centre;

    RunModal(dialog, [&] {
      centre = dialog.frameGeometry().center();
      Click(dialog, "Button3");
    });

    // The dialog's frame centre must be within 2 pixels of Manhattan length of the screen's
    // centre.
    const QString off = OffTarget(centre, dialog.screen()->geometry().center(), 2);
    QVERIFY2(off.isEmpty(), qPrintable(off));
  }

  void askingForTheOpenDialogAgainReturnsAtOnce() {
    FakeDialogHost host;
    TGameChoose dialog(host);
    bool openAfterSecondRequest = false;

    RunModal(dialog, [&] {
      // Asking again while the dialog is already in its modal loop must return at once and leave
      // it open.
      dialog.ShowModal();
      openAfterSecondRequest = dialog.isVisible();
      Click(dialog, "Button1");
    });

    QVERIFY(openAfterSecondRequest);
    // The OK that follows starts a game with the default red and blue, so red (seat 0) rolls
    // first.
    QCOMPARE(host.game.CurrentPlayer, 0);
  }

  // A computer seat can win while the dialog is open (the die timer runs on
  // behind it); the engine then congratulates and asks for this dialog.
  void aWinBehindTheOpenDialogLeavesItOpenAndUsable() {
    FakeDialogHost host;
    TGameChoose dialog(host);
    // The engine's new-game request now goes to this already open dialog.
    host.window.newGameDialog = &dialog;
    brisko::Game& game = host.game;
    game.PlayerNames[1] = "Bot";
    game.IsActive = {true, true, false, false};
    // Blue's home column holds three pieces, the fourth stands two cells away;
    // a track square is kept in step in every colour's row.
    for (int cell : {40, 41, 42, 38}) {
      game.OccupySquare(game.PathLists[1][cell], 2);
    }
    MessageCatcher messages;
    bool openAfterWin = false;

    RunModal(dialog, [&] {
      // This move wins for Bot. The catcher records the congratulation, and the window counts the
      // new-game request before calling ShowModal on the open dialog.
      game.MovePiece(game.PathLists[1][38], game.PathLists[1][43]);
      openAfterWin = dialog.isVisible();
      TypeName(dialog, 1, QStringLiteral("Bea"));
      Click(dialog, "Button1");
    });

    QCOMPARE(messages.Texts(), QStringList{"Congratulation!!  Bot Won The Game!"});
    QCOMPARE(host.window.newGameRequests, 1);
    QVERIFY(openAfterWin);
    QCOMPARE(game.PlayerNames[1], std::string("Bea"));
    // The cell the win filled is 0 again, so the OK after the win reset the board.
    QCOMPARE(game.PathCells[1][43], 0);
    QCOMPARE(terminations_, 0);
  }
};

QTEST_MAIN(GameChooseTest)
#include "tst_dialog_game_choose.moc"
