// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "seat_list_text.h"

#include <QStringList>

#include "network_texts.h"
#include "protocol/protocol.h"

namespace brisko::ui {

namespace {

// A missing field or a non-string value gives an empty string.
QString Text(const QJsonObject& seat, const char* field) { return seat.value(QLatin1String(field)).toString(); }

// The seats list comes from the server: a name that breaks the rules for
// names (a line break, a control character) is not shown.
QString NameOf(const QJsonObject& seat) {
  const QString name = Text(seat, "name");
  // Falls back to a generic wording, so server text with a line break or a control character never
  // enters the list.
  if (name.isEmpty() || !net::IsAcceptableName(name)) return SeatListText::tr("a player without a name");
  return name;
}

QString ComputerSeat(const QJsonObject& seat) {
  // Any strength other than "strong", or none, counts as the ordinary computer.
  const bool strong = Text(seat, "strength") == QLatin1String("strong");
  const QString name = Text(seat, "name");
  if (name.isEmpty() || !net::IsAcceptableName(name)) {
    return strong ? SeatListText::tr("the strong computer") : SeatListText::tr("the computer");
  }
  return strong ? SeatListText::tr("%1 (strong computer)").arg(name) : SeatListText::tr("%1 (computer)").arg(name);
}

// A person's seat that the computer plays now.
QString HandedOver(const QJsonObject& seat) {
  const QString why = Text(seat, "why");
  // toBool(true) makes a seat without a "taken" field count as taken; only an explicit false reads
  // as never joined.
  if (why == QLatin1String("untaken") || !seat.value(QLatin1String("taken")).toBool(true)) {
    return SeatListText::tr("the computer plays (no friend joined)");
  }
  const QString name = NameOf(seat);
  if (why == QLatin1String("left")) return SeatListText::tr("%1 left; the computer plays on").arg(name);
  // arg() replaces both %1 markers with the same name.
  if (why == QLatin1String("away")) return SeatListText::tr("%1 — the computer plays until %1 returns (away)").arg(name);
  if (why == QLatin1String("idle")) {
    return SeatListText::tr("%1 — the computer plays until %1 plays again (did not play in time)").arg(name);
  }
  // An unknown or missing "why" still says that the computer plays, without a reason.
  return SeatListText::tr("%1 — the computer plays for now").arg(name);
}

QString PersonSeat(const QJsonObject& seat) {
  // Missing "taken" or "connected" defaults to true, so such a seat shows as a connected player.
  if (!seat.value(QLatin1String("taken")).toBool(true)) return SeatListText::tr("waiting for a friend");
  if (!seat.value(QLatin1String("connected")).toBool(true)) {
    return SeatListText::tr("%1 (connection lost)").arg(NameOf(seat));
  }
  return NameOf(seat);
}

}  // namespace

// A colour the protocol does not know, or a kind other than computer, host or guest, gives an
// empty line. A host or guest seat under computer control reads as handed over; any other host or
// guest seat reads as a person's.
QString SeatLine(const QJsonObject& seat) {
  const int colour = net::ColourFromName(Text(seat, "colour"));
  const QString kind = Text(seat, "kind");
  if (colour < 0) return QString();
  QString who;
  if (kind == QLatin1String("computer")) {
    who = ComputerSeat(seat);
  } else if (kind != QLatin1String("host") && kind != QLatin1String("guest")) {
    return QString();
  } else if (Text(seat, "control") == QLatin1String("computer")) {
    who = HandedOver(seat);
  } else {
    who = PersonSeat(seat);
  }
  return SeatListText::tr("%1: %2").arg(ColourText(colour), who);
}

// Empty lines are skipped, so the join has no blank rows.
QString SeatList(const QJsonArray& seats) {
  QStringList lines;
  for (const QJsonValue& seat : seats) {
    const QString line = SeatLine(seat.toObject());
    if (!line.isEmpty()) lines << line;
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace brisko::ui
