// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Ending the program from the new-game dialog with the real ending, inside a
// running program: the dialog's own loop and the program's loop both return.
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include "application_end.h"
#include "fake_dialog_host.h"
#include "tgamechoose.h"
#include "modal_steps.h"

class ProgramEndTest : public QObject {
  Q_OBJECT

 private:
  // Runs the program's loop with the dialog opened from it, as the start-up
  // timer does, and returns the loop's exit code. A loop that the dialog did
  // not end is ended with code 99 once the dialog has returned.
  int RunProgramWithDialog(FakeDialogHost& host, TGameChoose& dialog, std::function<void()> step) {
    // The main window is up, so closing the dialog is not the last window
    // closing.
    host.mainWidget.show();
    QTimer afterDialog;
    afterDialog.setSingleShot(true);
    QObject::connect(&afterDialog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    QTimer::singleShot(0, &dialog, [&] {
      WhenModal(&dialog, step);
      dialog.ShowModal();
      afterDialog.start(50);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(98); });
    guard.start(15000);
    const int code = QCoreApplication::exec();
    host.mainWidget.hide();
    return code;
  }

 private slots:
  void init() { SetTerminateAction({}); }

  void leavingTheFirstShowingEndsTheProgram_data() {
    QTest::addColumn<bool>("titleBar");
    QTest::newRow("Exit") << false;
    QTest::newRow("title bar") << true;
  }

  void leavingTheFirstShowingEndsTheProgram() {
    QFETCH(bool, titleBar);
    FakeDialogHost host;
    TGameChoose dialog(host);

    const int code = RunProgramWithDialog(host, dialog, [&] {
      if (titleBar) {
        dialog.windowHandle()->close();
      } else {
        QTest::mouseClick(dialog.findChild<QPushButton*>("Button2"), Qt::LeftButton);
      }
    });

    QCOMPARE(code, 0);
    QVERIFY(!dialog.isVisible());
  }

  void okLetsTheProgramGoOn() {
    FakeDialogHost host;
    TGameChoose dialog(host);

    const int code = RunProgramWithDialog(
        host, dialog, [&] { QTest::mouseClick(dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton); });

    QCOMPARE(code, 99);
  }
};

QTEST_MAIN(ProgramEndTest)
#include "tst_dialog_program_end.moc"
