// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Player names hold whatever a player types: markup, ampersands, tabs,
// right-to-left script, combining marks, emoji, a thousand characters, or
// nothing. Each stands as typed on the name labels, in the congratulation and
// in the new-game dialog when a win opens it again, and no other control of
// either window moves, grows, hides or lies under a name.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "dialogs/modal_steps.h"
#include "dialogs/tabout.h"
#include "dialogs/tform4.h"
#include "dialogs/tgamechoose.h"
#include "ui_test_support.h"
#include "window/text_label.h"

using namespace brisko;
using namespace brisko::ui;
using namespace brisko::ui::test;

namespace {

using Geometries = QMap<QString, QRect>;

bool IsNameLabel(const QWidget* widget) {
  const QString name = widget->objectName();
  return name.startsWith("Label") && name != "Label9";
}

Geometries GeometriesOf(const QWidget& parent) {
  Geometries result;
  for (const QWidget* child : parent.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!child->objectName().isEmpty() && !child->isHidden()) result.insert(child->objectName(), child->geometry());
  }
  return result;
}

Geometries WithoutNameLabels(Geometries geometries) {
  for (auto it = geometries.begin(); it != geometries.end();) {
    const bool label = it.key().startsWith("Label") && it.key() != "Label9";
    it = label ? geometries.erase(it) : std::next(it);
  }
  return geometries;
}

// The panel a name label stands on: the side bar for Label1..4, the board for
// Label5..8.
QWidget* PanelOf(TForm1& form, const QWidget* label) {
  return Control(form, label->objectName().mid(5).toInt() <= 4 ? "bar" : "BackGround");
}

// How far a label starting where `label` starts may reach along its row: up to
// the first other control on that row, or the edge of its panel.
int RoomOf(TForm1& form, const QWidget* label) {
  const QRect panel = PanelOf(form, label)->geometry();
  int right = panel.right() + 1;
  for (const QWidget* other : Client(form)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (other == label || !other->isVisible() || other->objectName() == "bar" || other->objectName() == "BackGround") {
      continue;
    }
    const QRect g = other->geometry();
    const bool sameRow = g.top() <= label->geometry().bottom() && g.bottom() >= label->geometry().top();
    if (sameRow && g.left() >= label->x()) right = std::min(right, g.left());
  }
  return right - label->x();
}

// What a player sees when the game is won: the congratulation box and the
// new-game dialog that follows it, which is cancelled.
struct WinSeen {
  QString boxText;
  Qt::TextFormat boxFormat = Qt::AutoText;
  QString boxLabelText;
  Qt::TextFormat boxLabelFormat = Qt::AutoText;
  bool boxOnScreen = false;
  bool okOnScreen = false;
  QStringList editTexts;
  Geometries dialogControls;
  QSize dialogSize;
};

class WinWitness : public QObject {
 public:
  WinWitness(TGameChoose& dialog, WinSeen& seen) {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [&dialog, &seen] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal); box != nullptr && box->isVisible()) {
        // The window system answers the box's placement with events of its
        // own, which the box's loop delivers after due timers: take them
        // first, so that the box is seen where it settles.
        QCoreApplication::processEvents();
        seen.boxText = box->text();
        seen.boxFormat = box->textFormat();
        if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
          seen.boxLabelText = label->text();
          seen.boxLabelFormat = label->textFormat();
        }
        const QRect screen = box->screen()->availableGeometry();
        seen.boxOnScreen = screen.contains(box->frameGeometry());
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        seen.okOnScreen = ok != nullptr && screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()));
        box->accept();
      } else if (modal == &dialog) {
        for (int r = 1; r <= 4; ++r) {
          seen.editTexts << dialog.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(r))->text();
        }
        seen.dialogControls = GeometriesOf(dialog);
        seen.dialogSize = dialog.size();
        Click(dialog, "Button3");  // Cancel: the won game stays on the board
      }
    });
    timer_.start();
  }

 private:
  QTimer timer_;
};

}  // namespace

class PlayerNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    form_ = ShownForm();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // The start-up showing of the dialog is the test's to make.
    Control<QTimer>(*form_, "Timer2")->stop();
    gameChoose_ = new TGameChoose(*form_, form_.get());
    form_->AttachDialogs(gameChoose_, new TAbout(form_.get()), new TForm4(*form_, form_.get()));
  }
  void cleanup() { form_.reset(); }

  void nameStandsAsTypedEverywhereAndDisturbsNoOtherControl_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("bold markup") << "<b>x</b>";
    QTest::newRow("image markup") << "<img src=x>";
    QTest::newRow("entity") << "Tom &amp; Jerry";
    QTest::newRow("ampersand between words") << "Tom & Jerry";
    QTest::newRow("ampersand before a letter") << "&Ann";
    QTest::newRow("double ampersand") << "R&&B";
    QTest::newRow("trailing ampersand") << "Ann&";
    QTest::newRow("tab") << "Ann\tBob";
    QTest::newRow("Arabic") << QString::fromUtf8("لاعب أحمد");
    QTest::newRow("Hebrew") << QString::fromUtf8("שחקן ראשון");
    QTest::newRow("mixed directions") << QString::fromUtf8("Ann שרה 2");
    QTest::newRow("combining marks") << QString::fromUtf8("Zoe\u0308 e\u0301\u0301\u0301\u0323");
    QTest::newRow("emoji") << QString::fromUtf8("🎲 Dice 👩‍👩‍👧");
    QTest::newRow("1,000 characters") << QString("Abcdefghij").repeated(100);
    QTest::newRow("1,000 characters in words") << QString("Ann ").repeated(250);
    QTest::newRow("empty") << "";
  }
  void nameStandsAsTypedEverywhereAndDisturbsNoOtherControl() {
    QFETCH(QString, name);
    TForm1& form = *form_;
    const Geometries before = WithoutNameLabels(GeometriesOf(*Client(form)));
    const QSize windowSize = form.size();
    const Geometries dialogBefore = GeometriesOf(*gameChoose_);
    const QSize dialogSize = gameChoose_->size();

    // All four seats play, each a person under this name.
    ModalWatchdog watchdog;
    WhenModal(gameChoose_, [&] {
      for (int r = 1; r <= 4; ++r) {
        gameChoose_->findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(r))->setChecked(true);
        gameChoose_->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(r))->setText(name);
        gameChoose_->findChild<QComboBox*>(QStringLiteral("ComboBox%1").arg(r))->setCurrentIndex(0);
      }
      Click(*gameChoose_, "Button1");
    });
    form.NewGame1Click();
    QVERIFY(!watchdog.Fired());
    Game& game = form.GameState();
    game.EndRoll();
    game.AwaitingRoll = true;

    QCOMPARE(form.size(), windowSize);
    QCOMPARE(WithoutNameLabels(GeometriesOf(*Client(form))), before);
    const QList<TextLabel*> labels = Client(form)->findChildren<TextLabel*>();
    int checked = 0;
    for (TextLabel* label : labels) {
      if (!IsNameLabel(label)) continue;
      ++checked;
      const QString which = label->objectName();
      QVERIFY2(label->isVisible(), qPrintable(which));
      QCOMPARE(label->text(), name);
      QCOMPARE(label->textFormat(), Qt::PlainText);
      // As wide as the plain text on one line, no ampersand taken for a
      // mnemonic and no tag for markup, up to the room of its row, where the
      // text is cut short.
      const int room = RoomOf(form, label);
      const int textWidth = QFontMetrics(label->font()).size(Qt::TextSingleLine, name).width();
      QCOMPARE(label->width(), std::min(textWidth, room));
      QVERIFY2(PanelOf(form, label)->geometry().contains(label->geometry()) || label->width() == 0,
               qPrintable(which + " leaves its panel"));
      for (QWidget* other : Client(form)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other == label || other == PanelOf(form, label) || !other->isVisible()) continue;
        QVERIFY2(!label->geometry().intersects(other->geometry()),
                 qPrintable(which + " lies over " + other->objectName()));
      }
    }
    QCOMPARE(checked, 8);

    // Red brings its fourth piece home.
    for (int cell : {43, 42, 41, 39}) PutPiece(form, 0, cell);
    Rolled(form, 0, 0);
    WinSeen seen;
    {
      WinWitness witness(*gameChoose_, seen);
      ModalWatchdog winWatchdog;
      game.MovePiece(game.PathLists[0][39], game.PathLists[0][40]);
      QVERIFY(!winWatchdog.Fired());
    }
    const QString congratulation = "Congratulation!!  " + name + " Won The Game!";
    QCOMPARE(seen.boxText, congratulation);
    QCOMPARE(seen.boxFormat, Qt::PlainText);
    QCOMPARE(seen.boxLabelText, congratulation);
    QCOMPARE(seen.boxLabelFormat, Qt::PlainText);
    QVERIFY2(seen.boxOnScreen, "the congratulation reaches off the screen");
    QVERIFY2(seen.okOnScreen, "the congratulation's OK is off the screen");

    QCOMPARE(seen.editTexts, QStringList({name, name, name, name}));
    QCOMPARE(seen.dialogSize, dialogSize);
    QCOMPARE(seen.dialogControls, dialogBefore);
  }

 private:
  std::unique_ptr<TForm1> form_;
  TGameChoose* gameChoose_ = nullptr;
};

int main(int argc, char** argv) { return RunWindowTest<PlayerNamesTest>(argc, argv); }

#include "test_player_names.moc"
