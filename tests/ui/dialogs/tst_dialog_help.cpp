// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The help text, character for character, and the plain message box that
// shows it and every other message of the program.
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>

#include "help_text.h"
#include "message_box.h"
#include "modal_steps.h"

namespace {

// Each default differs from what the tests expect (AutoText, not PlainText; Critical, not NoIcon;
// not modal), so a box that was never read fails the comparisons instead of passing on defaults.
struct ShownBox {
  QString caption;
  QString text;
  Qt::TextFormat format = Qt::AutoText;
  // Read from the box's internal label child named qt_msgbox_label; it stays AutoText if no child
  // of that name is found.
  Qt::TextFormat labelFormat = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::Critical;
  QList<QMessageBox::StandardButton> buttons;
  bool modal = false;
};

// Shows the message and reads the box while it is open.
ShownBox Show(QWidget* parent, const QString& text) {
  ShownBox shown;
  // ShowPlainMessage blocks in the box's own loop, so this 1 ms timer keeps polling from inside
  // that loop until a modal QMessageBox is active; `shown` is captured by reference, which holds
  // because Show only returns after the box has closed.
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, &shown] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    // Stopping before reading makes the box be read once, even though the timer could fire again
    // while the box closes.
    timer->stop();
    timer->deleteLater();
    shown.caption = box->windowTitle();
    shown.text = box->text();
    shown.format = box->textFormat();
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      shown.labelFormat = label->textFormat();
    }
    shown.icon = box->icon();
    for (QAbstractButton* b : box->buttons()) shown.buttons << box->standardButton(b);
    shown.modal = box->isModal();
    // Clicking the only button closes the box, which lets ShowPlainMessage return and Show hand
    // back what was read.
    box->buttons().first()->click();
  });
  timer->start(1);
  ModalWatchdog watchdog;
  ShowPlainMessage(parent, text);
  return shown;
}

}  // namespace

class HelpTest : public QObject {
  Q_OBJECT

 private slots:
  // Four newlines with no trailing one give exactly five lines, and ruling out '\r' keeps the 249
  // characters from hiding Windows line endings; the single tab sits inside the third line.
  void helpIsFiveLinesOf249CharactersWithATabInTheThird() {
    const QString help = HelpText();
    QCOMPARE(help.size(), 249);
    QCOMPARE(help.count(QLatin1Char('\n')), 4);
    QVERIFY(!help.contains(QLatin1Char('\r')));
    QVERIFY(!help.endsWith(QLatin1Char('\n')));
    QCOMPARE(help.split(QLatin1Char('\n')),
             QStringList({"For Starting the game you need to have a 6 dice.",
                          "Simply drag your piece and drop in correct spot.",
                          "With each number you get\twith dice you can move clockwise.",
                          "You can hit other players in the board.",
                          "When you filled all the spots you will win the game."}));
    QCOMPARE(help.count(QLatin1Char('\t')), 1);
  }

  void messageBoxIsPlainWithOneOkAndTheProgramsName_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("help") << HelpText();
    // Tags and an ampersand must come back unchanged, which only holds if the box treats the text
    // as plain.
    QTest::newRow("a name that looks like markup") << "Congratulation!!  <b>Ann</b> & <i>co Won The Game!";
    QTest::newRow("empty") << "";
  }

  void messageBoxIsPlainWithOneOkAndTheProgramsName() {
    QFETCH(QString, text);
    QWidget main;
    const ShownBox shown = Show(&main, text);
    QCOMPARE(shown.caption, QStringLiteral("Brisko Qorva"));
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.format, Qt::PlainText);
    QCOMPARE(shown.labelFormat, Qt::PlainText);
    QCOMPARE(shown.icon, QMessageBox::NoIcon);
    QCOMPARE(shown.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    // The box must be modal whatever the row, including the empty text.
    QVERIFY(shown.modal);
  }

  void messageBoxNeedsNoParent() {
    // A null parent must still show the box and return its text.
    const ShownBox shown = Show(nullptr, QStringLiteral("You Should choose atleast 2 players for this game."));
    QCOMPARE(shown.text, QStringLiteral("You Should choose atleast 2 players for this game."));
  }
};

QTEST_MAIN(HelpTest)
#include "tst_dialog_help.moc"
