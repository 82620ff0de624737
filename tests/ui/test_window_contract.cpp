// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the rules rely on from the real window: the check box runs its handler
// on every change, a running die timer is not restarted, the roll button's
// Alt+R, the cursors of a roll, the sounds, the message boxes, and errors in
// handlers shown without ending the program.
#include <SDL_mixer.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QToolButton>
#include <QtTest>
#include <stdexcept>

#include "sound/media_player.h"
#include "ui_test_support.h"
#include "window/app_font.h"
#include "window/brisko_application.h"
#include "window/text_label.h"

using namespace brisko;
using namespace brisko::ui;
using namespace brisko::ui::test;

class WindowContractTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    form_ = ShownForm();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    StartPersonsGame(*form_, {0, 1});
  }
  void cleanup() { form_.reset(); }

  // A change of state from code runs the handler inside the call: with a roll
  // awaited, both checking and unchecking start it at once.
  void changingTheBoxFromCodeRunsItsHandlerAtOnce_data() {
    QTest::addColumn<bool>("checkedBefore");
    QTest::newRow("checking") << false;
    QTest::newRow("unchecking") << true;
  }
  void changingTheBoxFromCodeRunsItsHandlerAtOnce() {
    QFETCH(bool, checkedBefore);
    Game& game = form_->GameState();
    {
      const QSignalBlocker quiet(Control(*form_, "AutoRoll"));
      Control<QCheckBox>(*form_, "AutoRoll")->setChecked(checkedBefore);
    }
    game.AwaitingRoll = true;
    form_->SetAutoRollChecked(checkedBefore);  // the same state: nothing runs
    QVERIFY(game.AwaitingRoll);
    form_->SetAutoRollChecked(!checkedBefore);
    QVERIFY(!game.AwaitingRoll);
    QVERIFY(Control<QTimer>(*form_, "Timer1")->isActive());
  }

  void clickOnTheCaptionTogglesTheBoxAndStartsOneRoll() {
    Game& game = form_->GameState();
    const int next = game.NextPlayer();
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, InWindow(*form_, CentreOf(*form_, "Label9")));
    QVERIFY(Control<QCheckBox>(*form_, "AutoRoll")->isChecked());
    QVERIFY(!game.AwaitingRoll);
    QCOMPARE(game.CurrentPlayer, next);
  }

  void caption9GrabsNoShortcutThatWouldCollideWithTheMenu() {
    ModalAnswerer answerer;  // Alt+A is the menu's About
    QTest::keyClick(form_.get(), Qt::Key_A, Qt::AltModifier);
    QTest::qWait(250);
    QVERIFY(!Control<QCheckBox>(*form_, "AutoRoll")->isChecked());
    QVERIFY(form_->GameState().AwaitingRoll);
  }

  void enablingARunningDieTimerDoesNotRestartIt() {
    auto* timer = Control<QTimer>(*form_, "Timer1");
    form_->SetDieTimerEnabled(true);
    QTest::qWait(50);
    const int remaining = timer->remainingTime();
    form_->SetDieTimerEnabled(true);
    QVERIFY2(timer->remainingTime() <= remaining, "the interval was started again");
    form_->SetDieTimerEnabled(false);
    QVERIFY(!timer->isActive());
  }

  void altRClicksTheRollButtonOnlyWhileItIsEnabledAndVisible_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("rolls");
    QTest::newRow("enabled and visible") << true << true << true;
    QTest::newRow("disabled") << false << true << false;
    QTest::newRow("hidden") << true << false << false;
  }
  void altRClicksTheRollButtonOnlyWhileItIsEnabledAndVisible() {
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    QFETCH(bool, rolls);
    auto* button = Control<QToolButton>(*form_, "SpeedButton1");
    button->setEnabled(enabled);
    button->setVisible(visible);
    QTest::keyClick(form_.get(), Qt::Key_R, Qt::AltModifier);
    QTest::qWait(250);  // a shortcut clicks the way the mouse does: press, then release
    QCOMPARE(!form_->GameState().AwaitingRoll, rolls);
  }

  // A whole roll on the real timer: busy cursor and a disabled button while
  // the die rolls, a face, the hand and an enabled button afterwards.
  void rollRunsOnTheDieTimer() {
    Game& game = form_->GameState();
    auto* button = Control<QToolButton>(*form_, "SpeedButton1");
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!game.AwaitingRoll);
    QCOMPARE(OverrideShape(), Qt::BusyCursor);
    QVERIFY(!button->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!Control<QTimer>(*form_, "Timer1")->isActive(), 2000);
    QCOMPARE(OverrideShape(), Qt::PointingHandCursor);
    QVERIFY(button->isEnabled());
    QCOMPARE(game.RollFrames, 0);
    const int player = game.CurrentPlayer;
    const QString dieName = QString("Dice%1").arg(player + 1);
    const QImage shown = Control<ImageControl>(*form_, dieName.toLatin1().constData())->Shown().toImage();
    // Either the face rolled, or, when it allowed no move, the next colour's
    // blank die: in both cases a picture from the image folder.
    const bool face = shown == form_->Pictures().FacePictures[game.DieValue].toImage();
    const bool passed = game.AwaitingRoll;
    QVERIFY(face || passed);
  }

  void soundsPlayOnTheirOwnPlayersOnlyWhileSoundIsOn() {
    Game& game = form_->GameState();
    game.SoundOn = true;
    form_->GameState().SpeedButton1Click();
    QVERIFY(form_->SoundPlayer(Sound::Dice).IsPlaying());
    QVERIFY(!form_->SoundPlayer(Sound::Hit).IsPlaying());
    form_->PlaySound(Sound::Hit);
    QVERIFY(form_->SoundPlayer(Sound::Dice).IsPlaying());
    QVERIFY(form_->SoundPlayer(Sound::Hit).IsPlaying());

    Mix_HaltChannel(-1);
    game.EndRoll();
    game.AwaitingRoll = true;
    game.SoundOn = false;
    game.SpeedButton1Click();
    QVERIFY(!form_->SoundPlayer(Sound::Dice).IsPlaying());
  }

  void refusedRollIsToldInAPlainMessageBox() {
    PutPiece(*form_, 0, 10);
    Rolled(*form_, 0, 2);
    ModalAnswerer answerer;
    QTest::mouseClick(Control<QToolButton>(*form_, "SpeedButton1"), Qt::LeftButton);
    QCOMPARE(answerer.texts, QStringList{"Player 1 have to move 3 steps."});
    QCOMPARE(answerer.titles, QStringList{"Brisko Qorva"});
    QCOMPARE(answerer.icons.value(0), QMessageBox::NoIcon);
  }

  // A name short enough for its row; longer ones are cut short, as the
  // player names test shows.
  void namesShowAsTypedAndTheLabelsFitThem() {
    const QString name = "<b>&</b>";
    form_->SetLabelCaption(1, name.toStdString());
    auto* label = Control<TextLabel>(*form_, "Label1");
    QCOMPARE(label->text(), name);
    QVERIFY(label->width() >= QFontMetrics(label->font()).horizontalAdvance(name));
    form_->SetLabelEmphasis(1, true);
    QVERIFY(label->font().bold() && label->font().underline());
    QVERIFY(label->width() >= QFontMetrics(label->font()).horizontalAdvance(name));
  }

  void seatOfAColourThatDoesNotPlayIsHidden() {
    for (const char* name : {"Label3", "Label7", "green", "Dice3"}) QVERIFY(!Control(*form_, name)->isVisible());
    for (const char* name : {"Label2", "Label6", "blue", "Dice2"}) QVERIFY(Control(*form_, name)->isVisible());
  }

  // An error that leaves an event handler is shown in the error box, and the
  // program goes on with the next event.
  void errorInAHandlerIsShownAndTheProgramGoesOn() {
    ModalAnswerer answerer;
    QTimer::singleShot(0, form_.get(), [] { throw std::runtime_error("Something went wrong"); });
    QTimer::singleShot(0, form_.get(), [] { throw 42; });
    bool later = false;
    QTimer::singleShot(50, form_.get(), [&] { later = true; });
    QTRY_VERIFY_WITH_TIMEOUT(later, 3000);
    // The second error arrives while the first box is open, in its loop.
    QStringList texts = answerer.texts;
    texts.sort();
    QCOMPARE(texts, (QStringList{"", "Something went wrong."}));
    QCOMPARE(answerer.titles, (QStringList{"Brisko Qorva", "Brisko Qorva"}));
    QCOMPARE(answerer.icons, (QList<QMessageBox::Icon>{QMessageBox::Critical, QMessageBox::Critical}));
  }

  // Exit ends the program at once: while the die rolls, and from inside the
  // loop of an open message box too.
  void exitEndsEveryLoopAtOnce() {
    form_->GameState().SpeedButton1Click();
    QVERIFY(Control<QTimer>(*form_, "Timer1")->isActive());
    bool boxReturned = false;
    QTimer::singleShot(0, form_.get(), [&] {
      QTimer::singleShot(100, form_.get(), &TForm1::Exit1Click);
      form_->ShowMessage("Still here?");
      boxReturned = true;
    });
    QElapsedTimer clock;
    clock.start();
    QApplication::exec();
    QVERIFY(clock.elapsed() < 1500);
    QVERIFY(boxReturned);
    QVERIFY(!form_->isVisible());
  }

 private:
  std::unique_ptr<TForm1> form_;
};

int main(int argc, char** argv) { return RunWindowTest<WindowContractTest>(argc, argv); }

#include "test_window_contract.moc"
