// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The common frame of the program's dialogs: a fixed client size that the
// user cannot resize, a close button but no minimise or maximise button, the
// dialog font (Tahoma, 11 pixels), and no default or cancel button.
//
// Without a default or cancel button, Return clicks only a push button that
// has the focus (as it would on the desktop this game comes from) and Escape
// does nothing: a dialog whose closing has consequences, such as the new-game
// dialog ending the program, must never be dismissed by a stray key.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QShowEvent;
class QKeyEvent;

class FixedDialog : public QDialog {
 public:
  enum class Placement { DesktopCentre, ParentCentre };

  FixedDialog(QWidget* parent, const QString& caption, QSize clientSize, Placement placement,
              bool staysOnTop);

  // Runs the dialog's own modal loop unless the dialog is already showing.
  // Qt refuses exec() on a dialog in its loop with a warning; here such a
  // request is expected (the game goes on behind an open dialog and may ask
  // for it), so it returns quietly and the open dialog stays as it is.
  // Returns whether the dialog was shown.
  bool ExecOnce();

 protected:
  QPushButton* AddButton(const char* name, const QString& caption, QRect geometry);
  // A label at its place; it widens when its text needs more room, as a
  // self-sizing label does, so a caption is never cut off.
  QLabel* AddLabel(const char* name, const QString& text, QRect geometry, bool bold = false);

  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Placement placement_;
};

// The font every dialog uses (a bold variant for emphasised labels).
QFont DialogFont(bool bold = false);
