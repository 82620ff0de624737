// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Network dialog: host a game for friends on other computers, or join
// a friend's game with the invitation they sent. It stays open beside the
// board while friends join, and shows the invitation to pass on.
#pragma once

#include <QDialog>

#include <array>

#include "square.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace brisko::ui {

class NetworkPlay;

class NetworkDialog : public QDialog {
  Q_OBJECT

 public:
  NetworkDialog(NetworkPlay& play, QWidget* parent);

  // The first address of this computer that friends could reach.
  static QString LocalAddress();

 signals:
  // Something a screen reader should say wherever the focus is.
  void announce(const QString& text);

 private:
  void HostClicked();
  void JoinClicked();
  void CopyClicked();
  void WhereChanged(int index);
  void Refresh();
  // What friends in a browser can do: in the room hosted, or in the one
  // the choices would make.
  void RefreshBrowsers();

  NetworkPlay& play_;
  QTabWidget* tabs_ = nullptr;
  std::array<QCheckBox*, kPlayers> plays_{};
  std::array<QLineEdit*, kPlayers> names_{};
  std::array<QComboBox*, kPlayers> seats_{};
  QComboBox* where_ = nullptr;
  QFormLayout* serverForm_ = nullptr;
  QSpinBox* port_ = nullptr;
  QLineEdit* address_ = nullptr;
  QLabel* addressLabel_ = nullptr;
  QCheckBox* plainForBrowsers_ = nullptr;
  QLabel* browsers_ = nullptr;
  QPushButton* host_ = nullptr;
  QPlainTextEdit* invitation_ = nullptr;
  QPushButton* copy_ = nullptr;
  QLabel* players_ = nullptr;
  QPushButton* start_ = nullptr;
  QLineEdit* joinInvitation_ = nullptr;
  QLineEdit* joinName_ = nullptr;
  QPushButton* join_ = nullptr;
  QLabel* status_ = nullptr;
};

}  // namespace brisko::ui
