// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixed_dialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// Builds the shared frame of the program's dialogs from one font, fixed-size windows and controls
// placed at set rectangles. Each non-spontaneous show centres the frame on the parent window or on
// a screen. Key handling lets Return press only a focused, enabled push button, while Escape
// leaves the dialog open. ExecOnce keeps the modal loop from being entered twice.
QFont DialogFont(bool bold) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  font.setBold(bold);
  return font;
}

FixedDialog::FixedDialog(QWidget* parent, const QString& caption, QSize clientSize,
                         Placement placement, bool staysOnTop)
    : QDialog(parent), placement_(placement) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (staysOnTop) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  setWindowTitle(caption);
  setFont(DialogFont());
  setFixedSize(clientSize);
}

bool FixedDialog::ExecOnce() {
  // While the loop already runs, the call returns false instead of entering exec() again.
  if (isVisible()) return false;
  exec();
  return true;
}

QPushButton* FixedDialog::AddButton(const char* name, const QString& caption, QRect geometry) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(QLatin1String(name));
  // QDialog would otherwise promote the first such button to the default one
  // and let Return in an edit box press it.
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setGeometry(geometry);
  return button;
}

QLabel* FixedDialog::AddLabel(const char* name, const QString& text, QRect geometry, bool bold) {
  auto* label = new QLabel(this);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  if (bold) label->setFont(DialogFont(true));
  label->setText(text);
  label->setGeometry(geometry);
  const int needed = label->sizeHint().width();
  // Labels only grow: a 70-pixel box whose text needs 82 becomes 82 wide, while a shorter text
  // keeps 70.
  if (needed > geometry.width()) label->resize(needed, geometry.height());
  return label;
}

void FixedDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows come from the window system, not from show() or exec(), so only the
  // program's own showing re-centres the dialog.
  if (event->spontaneous()) return;
  QRect area;
  if (placement_ == Placement::ParentCentre && parentWidget() != nullptr) {
    area = parentWidget()->window()->frameGeometry();
  } else {
    QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    // With no screen at all, the dialog stays where Qt put it.
    if (screen == nullptr) return;
    area = screen->geometry();
  }
  QRect frame = frameGeometry();
  frame.moveCenter(area.center());
  move(frame.topLeft());
}

void FixedDialog::keyPressEvent(QKeyEvent* event) {
  // Keypad Enter carries KeypadModifier, so it still counts as plain.
  const bool plain = event->modifiers() == Qt::NoModifier ||
                     (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    if (auto* button = qobject_cast<QPushButton*>(focusWidget());
        button != nullptr && button->isEnabled() && button->isVisible()) {
      button->click();
      return;
    }
    event->ignore();
    return;
  }
  // Skipping QDialog::keyPressEvent keeps Escape from rejecting the dialog.
  if (event->matches(QKeySequence::Cancel)) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}
