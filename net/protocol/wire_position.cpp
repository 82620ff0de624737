// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "protocol/wire_position.h"

#include <QJsonArray>

namespace brisko::net {

namespace {

// One JSON bool per colour, in colour order.
QJsonArray Flags(const std::array<bool, kPlayers>& flags) {
  QJsonArray array;
  for (bool flag : flags) array.append(flag);
  return array;
}

// Exactly kPlayers elements, each a bool; any other length or element type gives nothing.
std::optional<std::array<bool, kPlayers>> ReadFlags(const QJsonValue& value) {
  if (!value.isArray() || value.toArray().size() != kPlayers) return std::nullopt;
  std::array<bool, kPlayers> flags{};
  const QJsonArray array = value.toArray();
  for (int p = 0; p < kPlayers; ++p) {
    if (!array[p].isBool()) return std::nullopt;
    flags[p] = array[p].toBool();
  }
  return flags;
}

// A whole number within [low, high], both ends included: 2.0 passes as 2, while 2.5 or a string
// gives nothing.
std::optional<int> ReadInt(const QJsonObject& json, const char* key, int low, int high) {
  const QJsonValue value = json.value(QLatin1String(key));
  if (!value.isDouble()) return std::nullopt;
  const double d = value.toDouble();
  if (d < low || d > high || d != static_cast<int>(d)) return std::nullopt;
  return static_cast<int>(d);
}

}  // namespace

QJsonObject WirePosition::ToJson() const {
  QByteArray digits(kBoardSquares, '0');
  // One digit per board square: 0 for empty, otherwise colour index plus one, so every digit lies
  // in 0..kPlayers.
  for (int i = 0; i < kBoardSquares; ++i) digits[i] = static_cast<char>('0' + board[i]);
  QJsonObject json{
      {QStringLiteral("board"), QString::fromLatin1(digits)},
      {QStringLiteral("current"), current},
      {QStringLiteral("dieValue"), dieValue},
      {QStringLiteral("awaitingRoll"), awaitingRoll},
      {QStringLiteral("extraTurn"), extraTurn},
      {QStringLiteral("rollFrames"), rollFrames},
      {QStringLiteral("active"), Flags(active)},
      {QStringLiteral("human"), Flags(human)},
  };
  // Sent only when some colour is strong; FromJson leaves all false when the key is absent.
  if (strong != std::array<bool, kPlayers>{}) json.insert(QStringLiteral("strong"), Flags(strong));
  return json;
}

std::optional<WirePosition> WirePosition::FromJson(const QJsonObject& json) {
  WirePosition p;
  const QJsonValue board = json.value(QLatin1String("board"));
  if (!board.isString() || board.toString().size() != kBoardSquares) return std::nullopt;
  const QString digits = board.toString();
  for (int i = 0; i < kBoardSquares; ++i) {
    // Any character but the digits 0..kPlayers puts v out of range, including letters and
    // non-ASCII characters.
    const int v = digits[i].unicode() - '0';
    if (v < 0 || v > kPlayers) return std::nullopt;
    p.board[i] = static_cast<std::uint8_t>(v);
  }
  const auto current = ReadInt(json, "current", 0, kPlayers - 1);
  // The same ranges IsPlausible checks: dieValue 0..5, rollFrames 0..4.
  const auto die = ReadInt(json, "dieValue", 0, 5);
  const auto frames = ReadInt(json, "rollFrames", 0, 4);
  const QJsonValue awaiting = json.value(QLatin1String("awaitingRoll"));
  const QJsonValue extra = json.value(QLatin1String("extraTurn"));
  const auto active = ReadFlags(json.value(QLatin1String("active")));
  const auto human = ReadFlags(json.value(QLatin1String("human")));
  // Every field but strong is required, and nothing is copied into p until all have been read.
  if (!current || !die || !frames || !awaiting.isBool() || !extra.isBool() || !active || !human) {
    return std::nullopt;
  }
  p.current = *current;
  p.dieValue = *die;
  p.rollFrames = *frames;
  p.awaitingRoll = awaiting.toBool();
  p.extraTurn = extra.toBool();
  p.active = *active;
  p.human = *human;
  const QJsonValue strong = json.value(QLatin1String("strong"));
  if (!strong.isUndefined()) {
    const auto flags = ReadFlags(strong);
    if (!flags) return std::nullopt;
    p.strong = *flags;
  }
  // Field checks alone miss inconsistent boards: IsPlausible refuses pieces of inactive colours,
  // yard or home squares holding another colour, and more pieces than a yard holds.
  if (!IsPlausible(p)) return std::nullopt;
  return p;
}

}  // namespace brisko::net
