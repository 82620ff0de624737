// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A line over the top of the board that tells the player how their network
// game stands (a lost connection, a rejoin, the end, the dice's check)
// without stopping anything: clicks and drags go through it, and it goes
// away by itself unless the news is a state that lasts.
#pragma once

#include <QLabel>
#include <QRect>

class QPushButton;
class QTimer;

namespace brisko::ui {

class NetworkBanner : public QLabel {
  Q_OBJECT

 public:
  // The line spans `area` of the client area: the board.
  NetworkBanner(QWidget* client, const QRect& area);

  // `lasting` keeps it until the next news; otherwise it goes after a while.
  void Tell(const QString& text, bool lasting);
  // Changes the text in place, without a new announcement or timer: a
  // countdown. Empty text hides the line if it showed the countdown.
  void Update(const QString& text);
  void Clear();
  // Shows or hides the button that takes the player's seat back.
  void OfferTakeBack(bool offered);

 signals:
  void takeBack();

 private:
  void SetLine(const QString& text);
  void Place();

  QRect area_;
  QTimer* hide_ = nullptr;
  // The line lets the mouse through to the board; the button beside it is
  // a widget of its own so that it can be clicked.
  QPushButton* takeBack_ = nullptr;
  bool counting_ = false;
};

}  // namespace brisko::ui
