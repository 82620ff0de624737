// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A whole game between two persons, played on the real window with nothing
// but mouse clicks on the roll button and drags of the pieces.
#include <QToolButton>
#include <QtTest>
#include <utility>
#include <vector>

#include "ui_test_support.h"
#include "window/brisko_application.h"

using namespace brisko;
using namespace brisko::ui;
using namespace brisko::ui::test;

class FullGameTest : public QObject {
  Q_OBJECT

 private slots:
  void twoPersonsPlayToAWinWithTheMouseAlone() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ModalAnswerer answerer;
    Game& game = StartWholeTwoPersonGame(form);

    auto* rollButton = Control<QToolButton>(form, "SpeedButton1");
    int clicks = 0;
    int drags = 0;
    for (int step = 0; step < 5000 && game.CheckWinner() == 0; ++step) {
      if (Control<QTimer>(form, "Timer1")->isActive()) {
        QTest::qWait(2);
      } else if (game.AwaitingRoll) {
        QVERIFY(rollButton->isEnabled());
        QTest::mouseClick(rollButton, Qt::LeftButton);
        ++clicks;
      } else {
        const auto [source, target] = LegalMove(form);
        QVERIFY2(source != Square::None, "a move is pending but no square takes a drop");
        Press(form, CentreOfSquare(form, source));
        MoveTo(form, CentreOfSquare(form, target));
        Release(form, CentreOfSquare(form, target));
        ++drags;
      }
    }

    const int winner = game.CheckWinner();
    QVERIFY(winner == 1 || winner == 2);
    QTRY_VERIFY(!answerer.texts.isEmpty());
    QCOMPARE(answerer.texts.last(),
             QString("Congratulation!!  %1 Won The Game!").arg(winner == 1 ? "Ann" : "Bob"));
    // No reminder was ever shown: every click came when a roll was awaited.
    QCOMPARE(answerer.texts.size(), 1);
    for (int cell = 40; cell < kPathLength; ++cell) {
      QCOMPARE(form.SquarePicture(game.PathLists[winner - 1][cell]), PiecePicture(winner - 1));
    }
    QVERIFY(clicks > 20);
    QVERIFY(drags >= 4);
  }

};

int main(int argc, char** argv) { return RunWindowTest<FullGameTest>(argc, argv); }
#include "test_full_game.moc"
