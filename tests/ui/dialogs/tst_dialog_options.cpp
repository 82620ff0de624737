// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Options dialog: it opens showing the switches in force, its OK stores
// both and plays or stops the music every time, and nothing else changes them.
#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include "fake_dialog_host.h"
#include "modal_steps.h"
#include "tform4.h"

namespace {

QCheckBox* Box(QWidget& dialog, const char* name) {
  return dialog.findChild<QCheckBox*>(QLatin1String(name));
}

// Sets a box as the player would, by clicking it when it is not as wanted.
void Tick(QCheckBox* box, bool checked) {
  // The click lands 6 pixels from the left at mid-height, on the indicator. A box that already
  // matches is left alone, so Tick(box, true) on a checked box does nothing rather than unchecking
  // it.
  if (box->isChecked() != checked) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

}  // namespace

class OptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { RegisterDialogFont(); }

  void controlsStandWhereTheLayoutPutsThem() {
    FakeDialogHost host;
    TForm4 dialog(host);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Options..."));
    QCOMPARE(dialog.size(), QSize(237, 66));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);

    const struct {
      const char* name;
      QRect geometry;
      const char* text;
    } controls[] = {
        {"CheckBox1", QRect(8, 8, 57, 17), "Music"},
        {"CheckBox2", QRect(8, 32, 57, 17), "Sound"},
        {"Button1", QRect(93, 16, 49, 25), "&OK"},
        {"Button2", QRect(158, 16, 49, 25), "&Cancel"},
    };
    // Each control must exist by name before its geometry and text are compared; the '&' in the
    // texts marks the mnemonic letter.
    for (const auto& c : controls) {
      auto* button = dialog.findChild<QAbstractButton*>(QLatin1String(c.name));
      QVERIFY2(button != nullptr, c.name);
      QCOMPARE(button->geometry(), c.geometry);
      QCOMPARE(button->text(), QLatin1String(c.text));
    }
    // The focus order must run CheckBox1, CheckBox2, Button1, Button2.
    QCOMPARE(dialog.findChild<QWidget*>("CheckBox1")->nextInFocusChain()->objectName(),
             QStringLiteral("CheckBox2"));
    QCOMPARE(dialog.findChild<QWidget*>("CheckBox2")->nextInFocusChain()->objectName(),
             QStringLiteral("Button1"));
    QCOMPARE(dialog.findChild<QWidget*>("Button1")->nextInFocusChain()->objectName(),
             QStringLiteral("Button2"));
  }

  void opensShowingTheSwitchesInForce_data() {
    QTest::addColumn<bool>("musicOn");
    QTest::addColumn<bool>("soundOn");
    QTest::newRow("as at start-up") << false << true;
    QTest::newRow("music on, sound off") << true << false;
    QTest::newRow("both on") << true << true;
    QTest::newRow("both off") << false << false;
  }

  void opensShowingTheSwitchesInForce() {
    QFETCH(bool, musicOn);
    QFETCH(bool, soundOn);
    FakeDialogHost host;
    TForm4 dialog(host);
    // The boxes were left the other way round by a cancelled showing.
    host.game.MusicOn = !musicOn;
    host.game.SoundOn = !soundOn;
    RunModal(dialog, [&] { Click(dialog, "Button2"); });
    host.game.MusicOn = musicOn;
    host.game.SoundOn = soundOn;

    // Starting opposite to the expected values makes a step that never ran fail the comparison.
    bool music = !musicOn;
    bool sound = !soundOn;
    RunModal(dialog, [&] {
      music = Box(dialog, "CheckBox1")->isChecked();
      sound = Box(dialog, "CheckBox2")->isChecked();
      Click(dialog, "Button2");
    });

    QCOMPARE(music, musicOn);
    QCOMPARE(sound, soundOn);
  }

  void okStoresBothSwitchesAndPlaysOrStopsTheMusicEveryTime_data() {
    QTest::addColumn<bool>("musicBefore");
    QTest::addColumn<bool>("music");
    QTest::addColumn<bool>("sound");
    // Columns are the music switch before opening, then the music and sound boxes as set before
    // OK.
    QTest::newRow("music switched on") << false << true << true;
    QTest::newRow("music switched off") << true << false << true;
    QTest::newRow("music left on") << true << true << true;
    QTest::newRow("music left off") << false << false << true;
    QTest::newRow("sound switched off") << false << false << false;
    QTest::newRow("music on, sound off") << true << true << false;
  }

  void okStoresBothSwitchesAndPlaysOrStopsTheMusicEveryTime() {
    QFETCH(bool, musicBefore);
    QFETCH(bool, music);
    QFETCH(bool, sound);
    FakeDialogHost host;
    host.game.MusicOn = musicBefore;
    TForm4 dialog(host);

    RunModal(dialog, [&] {
      Tick(Box(dialog, "CheckBox1"), music);
      Tick(Box(dialog, "CheckBox2"), sound);
      Click(dialog, "Button1");
    });

    QCOMPARE(host.game.MusicOn, music);
    QCOMPARE(host.game.SoundOn, sound);
    // Exactly one call every time, chosen by the new music switch alone: in "music left on" the
    // music was already on and PlayMusic is still expected.
    QCOMPARE(host.calls, std::vector<std::string>{music ? "PlayMusic" : "StopMusic"});
  }

  void cancelAndTheTitleBarChangeNothing_data() {
    QTest::addColumn<bool>("titleBar");
    QTest::newRow("Cancel") << false;
    QTest::newRow("title bar") << true;
  }

  void cancelAndTheTitleBarChangeNothing() {
    QFETCH(bool, titleBar);
    FakeDialogHost host;
    TForm4 dialog(host);

    RunModal(dialog, [&] {
      // Music is ticked on and sound off, the opposite of the values asserted afterwards, so any
      // leak into the game would show.
      Tick(Box(dialog, "CheckBox1"), true);
      Tick(Box(dialog, "CheckBox2"), false);
      if (titleBar) {
        dialog.windowHandle()->close();
      } else {
        Click(dialog, "Button2");
      }
    });

    // Neither way out may store the switches or start or stop the music.
    QVERIFY(!host.game.MusicOn);
    QVERIFY(host.game.SoundOn);
    QVERIFY(host.calls.empty());
  }

  void opensInTheMiddleOfTheScreen() {
    FakeDialogHost host;
    // The main widget sits near the top-left, so a dialog centred on it instead of on the screen
    // would miss the target.
    host.mainWidget.setGeometry(10, 10, 300, 200);
    host.mainWidget.show();
    TForm4 dialog(host);
    QPoint centre;

    RunModal(dialog, [&] {
      centre = dialog.frameGeometry().center();
      Click(dialog, "Button2");
    });

    // The frame's centre is compared with the screen's centre, allowing 2 pixels; an empty result
    // means they agree.
    const QString off = OffTarget(centre, dialog.screen()->geometry().center(), 2);
    QVERIFY2(off.isEmpty(), qPrintable(off));
  }

  void escapeLeavesTheDialogOpen() {
    FakeDialogHost host;
    TForm4 dialog(host);
    bool open = false;

    RunModal(dialog, [&] {
      // Escape is sent to a control inside the dialog, and visibility is read before Cancel closes
      // it.
      QTest::keyClick(Box(dialog, "CheckBox1"), Qt::Key_Escape);
      open = dialog.isVisible();
      Click(dialog, "Button2");
    });

    QVERIFY(open);
  }
};

QTEST_MAIN(OptionsTest)
#include "tst_dialog_options.moc"
