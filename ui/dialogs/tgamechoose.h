// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The new-game dialog: which colours play, each player's name and whether a
// seat is a person's or the computer's. It is also the program's first screen,
// and leaving it then without a choice ends the program.
#pragma once

#include <array>

#include "fixed_dialog.h"

class DialogHost;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QCloseEvent;

class TGameChoose : public FixedDialog {
 public:
  // The host holds the game and must outlive the dialog. The dialog belongs
  // to `parent`, by default the host's main window.
  explicit TGameChoose(DialogHost& host, QWidget* parent = nullptr);

  // Shows the dialog modally and returns when it has closed. A request while
  // the dialog is already open (a computer seat can win behind it and ask for
  // it again) returns at once and leaves the open dialog as it is.
  void ShowModal();

  void FormCreate();
  void Button1Click();  // OK
  void Button3Click();  // Cancel
  void Button2Click();  // Exit
  // Runs on every closing of the dialog, whatever caused it.
  void FormClose();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  DialogHost& host_;
  // False until the first game has been started or the dialog cancelled;
  // while it is false, closing the dialog ends the program.
  bool Accepted = false;

  QLabel* Label1 = nullptr;
  std::array<QLabel*, 4> Images{};
  std::array<QCheckBox*, 4> CheckBoxes{};
  std::array<QLineEdit*, 4> Edits{};
  std::array<QComboBox*, 4> ComboBoxes{};
  QPushButton* Button1 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button2 = nullptr;
};
