// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "network_banner.h"

#include <QPushButton>
#include <QTimer>

namespace brisko::ui {

namespace {
constexpr int kMargin = 8;
constexpr int kShownMs = 8000;
}  // namespace

NetworkBanner::NetworkBanner(QWidget* client, const QRect& area) : QLabel(client), area_(area) {
  setObjectName(QStringLiteral("NetworkBanner"));
  setAccessibleName(tr("Network game"));
  // The text comes from the network or from a player's name: never markup.
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setAlignment(Qt::AlignCenter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setStyleSheet(QStringLiteral("QLabel { background: rgba(0, 0, 0, 190); color: white; padding: 4px; }"));
  hide();
  hide_ = new QTimer(this);
  hide_->setSingleShot(true);
  hide_->setInterval(kShownMs);
  connect(hide_, &QTimer::timeout, this, &QWidget::hide);
  takeBack_ = new QPushButton(tr("Take my seat &back"), client);
  takeBack_->setObjectName(QStringLiteral("TakeSeatBack"));
  takeBack_->setToolTip(tr("You play your colour again instead of the computer."));
  // Of a piece with the line it answers.
  takeBack_->setStyleSheet(QStringLiteral(
      "QPushButton { background: rgba(0, 0, 0, 190); color: white; border: 1px solid rgba(255, 255, 255, 140);"
      " border-radius: 4px; padding: 4px 12px; }"
      "QPushButton:hover, QPushButton:focus { border-color: white; background: rgba(30, 30, 30, 220); }"));
  takeBack_->hide();
  connect(takeBack_, &QPushButton::clicked, this, &NetworkBanner::takeBack);
}

void NetworkBanner::Tell(const QString& text, bool lasting) {
  counting_ = false;
  if (text.isEmpty()) return Clear();
  SetLine(text);
  Place();
  if (lasting) {
    hide_->stop();
  } else {
    hide_->start();
  }
}

void NetworkBanner::Update(const QString& text) {
  if (text.isEmpty()) {
    if (counting_) Clear();
    return;
  }
  counting_ = true;
  hide_->stop();
  SetLine(text);
  Place();
}

void NetworkBanner::SetLine(const QString& text) {
  setText(text);
  // A label with a name of its own has no text on the accessibility bus:
  // the line is its description, for a screen reader that reads it again
  // after the announcement.
  setAccessibleDescription(text);
}

void NetworkBanner::Place() {
  setFixedWidth(area_.width() - 2 * kMargin);
  adjustSize();
  move(area_.left() + kMargin, area_.top() + kMargin);
  raise();
  show();
  if (takeBack_->isVisible()) {
    takeBack_->adjustSize();
    takeBack_->move(area_.left() + (area_.width() - takeBack_->width()) / 2, y() + height() + kMargin / 2);
    takeBack_->raise();
  }
}

void NetworkBanner::OfferTakeBack(bool offered) {
  if (offered == takeBack_->isVisible()) return;
  takeBack_->setVisible(offered);
  if (offered) {
    takeBack_->adjustSize();
    // Under the line when it shows, else at the board's top.
    const int top = isVisible() ? y() + height() + kMargin / 2 : area_.top() + kMargin;
    takeBack_->move(area_.left() + (area_.width() - takeBack_->width()) / 2, top);
    takeBack_->raise();
  }
}

void NetworkBanner::Clear() {
  counting_ = false;
  hide_->stop();
  hide();
}

}  // namespace brisko::ui
