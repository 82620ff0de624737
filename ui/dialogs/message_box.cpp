// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "message_box.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>

namespace {

class PlainMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  // A parent keeps the box above the window it belongs to, but QDialog
  // would centre it over that parent; the message belongs in the middle of
  // the screen.
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (event->spontaneous()) return;
    QScreen* screen = this->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // On a narrow screen Qt makes a box with a long unbroken text exactly as
    // wide as the screen, so its frame cannot fit: the window system then
    // pushes the frame to the screen's left edge and the box's right edge off
    // the screen. Leave room for the frame.
    const int frameWidth = frameGeometry().width() - width();
    const int room = screen->availableGeometry().width() - frameWidth;
    if (width() > room) setFixedWidth(room);
    QRect frame = frameGeometry();
    frame.moveCenter(screen->geometry().center());
    move(frame.topLeft());
  }
};

void ShowBox(QWidget* parent, const QString& text, QMessageBox::Icon icon, const char* objectName) {
  PlainMessageBox box(parent);
  box.setObjectName(QLatin1String(objectName));
  box.setWindowTitle(QStringLiteral("Brisko Qorva"));
  box.setIcon(icon);
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setStandardButtons(QMessageBox::Ok);
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
}

}  // namespace

void ShowPlainMessage(QWidget* parent, const QString& text) {
  ShowBox(parent, text, QMessageBox::NoIcon, "PlainMessage");
}

void ShowErrorBox(QWidget* parent, const QString& text) {
  ShowBox(parent, text, QMessageBox::Critical, "ErrorMessage");
}
