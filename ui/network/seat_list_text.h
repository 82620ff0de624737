// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Network dialog's list of players: a line per colour that plays, saying
// who plays it now, and for a seat the computer plays for a while, until
// when and why.
#pragma once

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace brisko::ui {

class SeatListText {
  Q_DECLARE_TR_FUNCTIONS(brisko::ui::SeatListText)
};

// "Blue: Bo", "Green: Cyd (computer)", ... from one seat of the server's
// seats list; empty for a colour that does not play or a seat that makes no
// sense.
QString SeatLine(const QJsonObject& seat);
// The lines of every seat that plays, one under the other.
QString SeatList(const QJsonArray& seats);

}  // namespace brisko::ui
