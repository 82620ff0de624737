// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "network_banner.h"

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
}

void NetworkBanner::Tell(const QString& text, bool lasting) {
  if (text.isEmpty()) return Clear();
  setText(text);
  setFixedWidth(area_.width() - 2 * kMargin);
  adjustSize();
  move(area_.left() + kMargin, area_.top() + kMargin);
  raise();
  show();
  if (lasting) {
    hide_->stop();
  } else {
    hide_->start();
  }
}

void NetworkBanner::Clear() {
  hide_->stop();
  hide();
}

}  // namespace brisko::ui
