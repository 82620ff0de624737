// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Options dialog: background music and sound effects on or off.
#pragma once

#include "fixed_dialog.h"

class DialogHost;
class QCheckBox;
class QPushButton;

class TForm4 : public FixedDialog {
 public:
  // The host holds the switches and the music and must outlive the dialog.
  // The dialog belongs to `parent`, by default the host's main window.
  explicit TForm4(DialogHost& host, QWidget* parent = nullptr);

  // What the Options command does: the boxes show the switches in force,
  // whatever was ticked when the dialog was last cancelled, then the dialog
  // runs modally.
  void ShowModal();

  void Button1Click();  // OK
  void Button2Click();  // Cancel

 private:
  DialogHost& host_;
  QCheckBox* CheckBox1 = nullptr;  // Music
  QCheckBox* CheckBox2 = nullptr;  // Sound
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
};
