// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Acting inside a modal loop: a dialog's exec() does not return until it is
// closed, so a test schedules what the player does before it opens the
// dialog. Each step runs once the expected window is the active modal one.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

// Runs `step` from inside the modal loop of `dialog` once it is showing.
inline void WhenModal(QWidget* dialog, std::function<void()> step) {
  auto* timer = new QTimer(qApp);
  QPointer<QWidget> expected(dialog);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, expected, step = std::move(step)] {
    if (expected.isNull()) {
      timer->deleteLater();
      return;
    }
    if (QApplication::activeModalWidget() != expected) return;
    // The step may open a nested loop; the poll must not fire inside it.
    timer->stop();
    timer->deleteLater();
    step();
  });
  timer->start(1);
}

// While it exists, every message box that opens is read and accepted, as a
// player would read it and press OK.
class MessageCatcher {
 public:
  MessageCatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || box->isHidden()) return;
      texts_ << box->text();
      box->accept();
    });
    timer_.start(1);
  }
  const QStringList& Texts() const { return texts_; }

 private:
  QTimer timer_;
  QStringList texts_;
};

// Ends a test's modal loops if a step never comes, so that a fault fails the
// test instead of hanging it. Check Fired() after the dialog has returned.
class ModalWatchdog {
 public:
  explicit ModalWatchdog(int milliseconds = 10000) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      fired_ = true;
      while (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->done(0);
    });
    timer_.start(milliseconds);
  }
  bool Fired() const { return fired_; }

 private:
  QTimer timer_;
  bool fired_ = false;
};

// The program registers the dialogs' Tahoma at start-up; measurements in the
// tests should see the same font when it is installed. Only the regular face:
// fontconfig reads no character set from Wine's tahomabd.ttf, so with it
// registered bold Tahoma text falls back to another family, while without it
// Qt emboldens the regular face.
inline void RegisterDialogFont() {
  const QString tahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
  if (QFile::exists(tahoma)) QFontDatabase::addApplicationFont(tahoma);
}

// Shows `dialog` modally, runs `step` inside it and returns once it has
// closed; the test fails when the step did not close it.
template <typename Dialog>
void RunModal(Dialog& dialog, std::function<void()> step) {
  ModalWatchdog watchdog;
  WhenModal(&dialog, std::move(step));
  dialog.ShowModal();
  QVERIFY2(!watchdog.Fired(), "the dialog did not close");
  QVERIFY(!dialog.isVisible());
}

// Clicks the push button `name` of a dialog with the mouse.
inline void Click(QWidget& dialog, const char* name) {
  auto* button = dialog.findChild<QPushButton*>(QLatin1String(name));
  QVERIFY2(button != nullptr, name);
  QTest::mouseClick(button, Qt::LeftButton);
}

// Empty when `point` lies within `tolerance` pixels of `target`, else how far
// off it is, for the failure message.
inline QString OffTarget(QPoint point, QPoint target, int tolerance) {
  const QPoint offset = point - target;
  if (offset.manhattanLength() <= tolerance) return {};
  return QStringLiteral("off by %1,%2").arg(offset.x()).arg(offset.y());
}
