// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The About box: its texts, the address label that opens exactly the address
// it shows and leaves the box open, and OK.
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QtTest>

#include "tabout.h"
#include "modal_steps.h"

namespace {

// Looks a label up by object name anywhere under the box. It returns null when no label has that
// name, and the tests dereference the result straight away.
QLabel* Label(QWidget& box, const char* name) { return box.findChild<QLabel*>(QLatin1String(name)); }

}  // namespace

class AboutTest : public QObject {
  Q_OBJECT

 private:
  // Addresses the box asked to open in the current test. The opener installed in init() collects
  // them, so nothing reaches a real browser.
  QList<QUrl> opened_;

 private slots:
  void initTestCase() { RegisterDialogFont(); }

  void init() {
    opened_.clear();
    // Each test starts with an empty list and a recording opener. cleanup() then passes an empty
    // opener, so a lambda that captures this test object is not left installed after the test.
    TAbout::SetUrlOpener([this](const QUrl& url) { opened_ << url; });
  }

  void cleanup() { TAbout::SetUrlOpener({}); }

  // Each row names one label with its expected top-left corner, caption and weight. For example,
  // "Label3" must read "The Brisko Qorva developers" at (35, 75) in bold.
  void showsNameVersionAuthorAndAddress_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::newRow("Label1") << "Label1" << QPoint(57, 22) << "Brisko Qorva v1.0" << true;
    QTest::newRow("Label2") << "Label2" << QPoint(12, 56) << "Developed By:" << false;
    QTest::newRow("Label3") << "Label3" << QPoint(35, 75) << "The Brisko Qorva developers" << true;
    QTest::newRow("Label4") << "Label4" << QPoint(40, 111) << "https://brisko-qorva.example.org/"
                            << false;
  }

  void showsNameVersionAuthorAndAddress() {
    QFETCH(QString, name);
    QFETCH(QPoint, position);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QWidget main;
    TAbout box(&main);

    QCOMPARE(box.windowTitle(), QStringLiteral("About..."));
    QCOMPARE(box.size(), QSize(212, 191));
    QVERIFY(box.windowFlags() & Qt::WindowStaysOnTopHint);
    auto* label = box.findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    QCOMPARE(label->pos(), position);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->font().bold(), bold);
    // The whole caption is readable inside the box.
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
    // Together with the width check above, the right edge must stay left of the box's width, so no
    // caption is cut or pushed past the border.
    QVERIFY(label->geometry().right() < box.width());
  }

  void addressLooksLikeALink() {
    QWidget main;
    TAbout box(&main);
    QLabel* link = Label(box, "Label4");
    QVERIFY(link->font().underline());
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    // With no text interaction the label cannot select its text or follow it as a rich-text link.
    // Opening the address therefore rests on the box's own mouse handling, which the next tests
    // exercise.
    QCOMPARE(link->textInteractionFlags(), Qt::NoTextInteraction);
  }

  void clickOnTheAddressOpensItAndTheBoxStaysOpen() {
    QWidget main;
    TAbout box(&main);
    bool openAfterClick = false;

    // Visibility is read right after the click, so a close caused by the click would show as
    // false. Button1 then closes the box so that RunModal returns.
    RunModal(box, [&] {
      QTest::mouseClick(Label(box, "Label4"), Qt::LeftButton);
      openAfterClick = box.isVisible();
      Click(box, "Button1");
    });

    QVERIFY(openAfterClick);
    QCOMPARE(opened_, QList<QUrl>{QUrl(QStringLiteral("https://brisko-qorva.example.org/"))});
    // The opened address must equal the label's caption character for character.
    QCOMPARE(opened_.first().toString(), Label(box, "Label4")->text());
  }

  void onlyALeftClickOnTheAddressOpensIt() {
    QWidget main;
    TAbout box(&main);
    QLabel* link = Label(box, "Label4");

    RunModal(box, [&] {
      QTest::mouseClick(link, Qt::RightButton);
      // Pressed on the address, released beside it.
      QTest::mousePress(link, Qt::LeftButton, {}, QPoint(5, 5));
      QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(5, link->height() + 20));
      Click(box, "Button1");
    });

    QVERIFY(opened_.isEmpty());
  }

  void opensCentredOverTheMainWindow() {
    QWidget main;
    main.setGeometry(100, 80, 640, 480);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    TAbout box(&main);
    QPoint centre;

    RunModal(box, [&] {
      centre = box.geometry().center();
      Click(box, "Button1");
    });

    // The box's centre is compared with the main window's frame centre within 4 pixels of
    // Manhattan length. For example, (420, 320) against (421, 322) is 3 off and passes.
    const QString off = OffTarget(centre, main.frameGeometry().center(), 4);
    QVERIFY2(off.isEmpty(), qPrintable(off));
  }

  void escapeLeavesTheBoxOpen() {
    QWidget main;
    TAbout box(&main);
    bool open = false;

    RunModal(box, [&] {
      // QDialog rejects on an Escape that reaches it from the focused button, so the box must
      // handle the key itself to stay visible before OK closes it.
      QTest::keyClick(box.findChild<QPushButton*>("Button1"), Qt::Key_Escape);
      open = box.isVisible();
      Click(box, "Button1");
    });

    QVERIFY(open);
  }
};

QTEST_MAIN(AboutTest)
#include "tst_dialog_about.moc"
