// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The About box: the program's name and version, its author and a link to the
// author's web page.
#pragma once

#include <QUrl>
#include <functional>

#include "fixed_dialog.h"

class QPushButton;

// The author's page: the address label shows exactly this text and opens it.
inline constexpr char kAuthorPage[] = "https://brisko-qorva.example.org/";
inline constexpr char kAuthorName[] = "The Brisko Qorva developers";

class TAbout : public FixedDialog {
 public:
  // Opens an address with the user's default program and returns at once.
  using UrlOpener = std::function<void(const QUrl&)>;

  // `parent` is the main window, over which the box is centred.
  explicit TAbout(QWidget* parent);

  void ShowModal();

  void Button1Click();  // OK
  void Label4Click();   // the address

  // Tests install their own opener so that no browser starts; an empty one
  // restores the desktop's. Returns the opener that was in force.
  static UrlOpener SetUrlOpener(UrlOpener opener);

 private:
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QPushButton* Button1 = nullptr;
};
