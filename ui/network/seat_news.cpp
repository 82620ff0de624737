// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "seat_news.h"

#include <QCoreApplication>
#include <QJsonObject>

#include "network_texts.h"
#include "protocol/protocol.h"

namespace brisko::ui {

namespace {

// No class here declares tr functions, so the context string is passed explicitly; translation
// files must use the same context.
QString Tr(const char* text) { return QCoreApplication::translate("brisko::ui::SeatNews", text); }

// One seat as the news reads it; `valid` is false for anything malformed.
struct SeatState {
  bool valid = false;
  bool person = false;  // a host or guest seat that a member holds
  bool connected = false;
  bool computer = false;
  QString why;
  QString name;
};

// A seat is valid only if the list has exactly kPlayers entries, the entry at `colour` is an
// object naming that same colour, and its name is a string that IsAcceptableName accepts.
// Otherwise a default state is returned with valid false.
SeatState Read(const QJsonArray& seats, int colour) {
  SeatState state;
  // The size check comes first, so that seats[colour] is within range.
  if (seats.size() != kPlayers || !seats[colour].isObject()) return state;
  const QJsonObject seat = seats[colour].toObject();
  const QString kind = seat.value(QLatin1String("kind")).toString();
  const QJsonValue name = seat.value(QLatin1String("name"));
  if (net::ColourFromName(seat.value(QLatin1String("colour")).toString()) != colour || !name.isString() ||
      !net::IsAcceptableName(name.toString())) {
    return state;
  }
  state.valid = true;
  // Unlike the seat list, a missing "taken" here reads as false, so such a seat is not a person's
  // and brings no news.
  state.person = (kind == QLatin1String("host") || kind == QLatin1String("guest")) &&
                 seat.value(QLatin1String("taken")).toBool();
  state.connected = seat.value(QLatin1String("connected")).toBool();
  state.computer = seat.value(QLatin1String("control")).toString() == QLatin1String("computer");
  state.why = seat.value(QLatin1String("why")).toString();
  state.name = name.toString();
  return state;
}

// True when any seat of the list carries a "control" field; until then SeatNews reports nothing.
bool Playing(const QJsonArray& seats) {
  for (const QJsonValue& seat : seats) {
    if (seat.toObject().contains(QLatin1String("control"))) return true;
  }
  return false;
}

// The player's name, or the colour for a seat without one.
QString Who(const SeatState& seat, int colour) { return seat.name.isEmpty() ? ColourText(colour) : seat.name; }

// For the player's own seat, it speaks to "you" and says how to take the seat back. For another
// player's seat, the text depends on why.
QString TakenOver(const SeatState& seat, int colour, bool mine) {
  const QString c = ColourText(colour);
  if (mine) {
    if (seat.why == QLatin1String("idle")) {
      return Tr("You did not move in time: the computer plays %1 for you. Roll, or press Take my seat back, "
                "to play it again.")
          .arg(c);
    }
    return Tr("The computer plays %1 for you. Roll, or press Take my seat back, to play it again.").arg(c);
  }
  const QString who = Who(seat, colour);
  if (seat.why == QLatin1String("idle")) {
    return Tr("%1 did not move in time: the computer plays %2 until %1 is back.").arg(who, c);
  }
  if (seat.why == QLatin1String("left")) return Tr("%1 has left the game: the computer plays %2.").arg(who, c);
  // Any "why" other than idle or left, including none, reads as away.
  return Tr("%1 is away: the computer plays %2 until %1 is back.").arg(who, c);
}

}  // namespace

QStringList SeatNews(const QJsonArray& before, const QJsonArray& after, unsigned mine) {
  QStringList news;
  if (!Playing(after)) return news;
  for (int colour = 0; colour < kPlayers; ++colour) {
    const SeatState was = Read(before, colour);
    const SeatState now = Read(after, colour);
    // A seat that is malformed on either side, or not held by a person now, gives no news.
    if (!was.valid || !now.valid || !now.person) continue;
    const bool own = (mine & (1u << colour)) != 0;
    // Announces the computer taking a seat. It also announces a change of reason to "left" while
    // the computer already plays, so away followed by left is told again as "has left the game".
    if (now.computer && (!was.computer || (was.why != now.why && now.why == QLatin1String("left")))) {
      news << TakenOver(now, colour, own);
    } else if (was.computer && !now.computer) {
      news << (own ? Tr("You play %1 again.").arg(ColourText(colour))
                   : Tr("%1 is back and plays %2 again.").arg(Who(now, colour), ColourText(colour)));
    } else if (own) {
      // This player's own connection is told by the session itself.
    } else if (was.connected && !now.connected && now.why != QLatin1String("left")) {
      // If the computer already plays the seat, only the lost connection is told; otherwise the
      // text warns that the computer will take over.
      news << (now.computer ? Tr("%1 (%2) has lost the connection.").arg(Who(now, colour), ColourText(colour))
                            : Tr("%1 (%2) has lost the connection. The computer plays %2 if %1 is not back soon.")
                                  .arg(Who(now, colour), ColourText(colour)));
    } else if (!was.connected && now.connected && !now.computer) {
      news << Tr("%1 (%2) is back.").arg(Who(now, colour), ColourText(colour));
    }
  }
  return news;
}

// True for a seat of `mine` that a person holds and the computer plays, except when the reason is
// "left".
bool ComputerHoldsMine(const QJsonArray& seats, unsigned mine) {
  for (int colour = 0; colour < kPlayers; ++colour) {
    if (!(mine & (1u << colour))) continue;
    const SeatState seat = Read(seats, colour);
    if (seat.valid && seat.person && seat.computer && seat.why != QLatin1String("left")) return true;
  }
  return false;
}

}  // namespace brisko::ui
