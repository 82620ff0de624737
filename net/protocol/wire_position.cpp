// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "protocol/wire_position.h"

#include <QJsonArray>

#include "game.h"
#include "window.h"

namespace brisko::net {

namespace {

QJsonArray Flags(const std::array<bool, kPlayers>& flags) {
  QJsonArray array;
  for (bool flag : flags) array.append(flag);
  return array;
}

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
  if (strong != std::array<bool, kPlayers>{}) json.insert(QStringLiteral("strong"), Flags(strong));
  return json;
}

std::optional<WirePosition> WirePosition::FromJson(const QJsonObject& json) {
  WirePosition p;
  const QJsonValue board = json.value(QLatin1String("board"));
  if (!board.isString() || board.toString().size() != kBoardSquares) return std::nullopt;
  const QString digits = board.toString();
  for (int i = 0; i < kBoardSquares; ++i) {
    const int v = digits[i].unicode() - '0';
    if (v < 0 || v > kPlayers) return std::nullopt;
    p.board[i] = static_cast<std::uint8_t>(v);
  }
  const auto current = ReadInt(json, "current", 0, kPlayers - 1);
  const auto die = ReadInt(json, "dieValue", 0, 5);
  const auto frames = ReadInt(json, "rollFrames", 0, 4);
  const QJsonValue awaiting = json.value(QLatin1String("awaitingRoll"));
  const QJsonValue extra = json.value(QLatin1String("extraTurn"));
  const auto active = ReadFlags(json.value(QLatin1String("active")));
  const auto human = ReadFlags(json.value(QLatin1String("human")));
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

  std::array<int, kPlayers> pieces{};
  for (int i = 0; i < kBoardSquares; ++i) {
    const int colour = p.board[i];
    if (colour == 0) continue;
    if (!p.active[colour - 1]) return std::nullopt;
    ++pieces[colour - 1];
    const auto square = static_cast<Square>(i + 1);
    // A yard square or a home square holds only its own colour.
    if (IsYardSquare(square) && (SquareId(square) - 57) / kYardSize != colour - 1) return std::nullopt;
    if (IsHomeSquare(square) && (SquareId(square) - 41) / kYardSize != colour - 1) return std::nullopt;
  }
  for (int c = 0; c < kPlayers; ++c) {
    if (pieces[c] > kYardSize) return std::nullopt;
  }
  return p;
}

WirePosition Capture(const Game& game) {
  WirePosition p;
  for (int i = 0; i < kBoardSquares; ++i) {
    const auto square = static_cast<Square>(i + 1);
    // A yard square stands for its colour whether or not a piece waits on
    // it; the yard's slots say which do.
    const int owner = IsYardSquare(square) ? game.YardSlots[SquareId(square) - SquareId(YardSquare(0, 0))]
                                           : game.SquareOwner(square);
    p.board[i] = static_cast<std::uint8_t>(owner);
  }
  p.current = game.CurrentPlayer;
  p.dieValue = game.DieValue;
  p.awaitingRoll = game.AwaitingRoll;
  p.extraTurn = game.ExtraTurn;
  p.rollFrames = game.RollFrames;
  p.active = game.IsActive;
  p.human = game.IsHuman;
  for (int c = 0; c < kPlayers; ++c) p.strong[c] = game.IsActive[c] && game.IsStrong[c];
  return p;
}

void Restore(Game& game, Window& window, const WirePosition& position) {
  for (int c = 0; c < kPlayers; ++c) {
    for (int k = 0; k < kPathLength; ++k) game.PathCells[c][k] = 0;
  }
  for (int i = 0; i < kBoardSquares; ++i) {
    const auto square = static_cast<Square>(i + 1);
    const int colour = position.board[i];
    if (IsYardSquare(square)) {
      const int slot = SquareId(square) - 57;
      const int owner = slot / kYardSize;
      game.YardSlots[slot] = colour;
      // An emptied yard square of a playing colour shows the empty picture,
      // as a piece leaving it leaves it in play.
      window.ShowSquarePicture(square, colour != 0              ? PiecePicture(owner)
                                       : position.active[owner] ? Picture::Empty
                                                                : Picture::None);
    } else {
      for (int c = 0; c < kPlayers; ++c) {
        const int k = game.PathIndex(c, square);
        if (k >= 0) game.PathCells[c][k] = colour;
      }
      window.ShowSquarePicture(square, colour != 0 ? PiecePicture(colour - 1) : Picture::Empty);
    }
    window.SetDragMode(square, colour != 0);
  }
  game.RecountPieces();
  game.CurrentPlayer = position.current;
  game.DieValue = position.dieValue;
  game.AwaitingRoll = position.awaitingRoll;
  game.ExtraTurn = position.extraTurn;
  game.RollFrames = position.rollFrames;
  game.IsActive = position.active;
  game.IsHuman = position.human;
  game.IsStrong = position.strong;
  // A window that joins a game under way may never have shown one: the
  // seats, the names and the roll controls are set up as a new game sets
  // them.
  for (int c = 0; c < kPlayers; ++c) {
    window.SetSeatVisible(c, position.active[c]);
    window.SetLabelCaption(c + 1, game.PlayerNames[c]);
    window.SetLabelCaption(c + 5, game.PlayerNames[c]);
  }
  // As the end of every roll leaves them; a roll still turning disables the
  // button again (the replica knows).
  window.SetRollButtonEnabled(true);
  window.SetAutoRollEnabled(true);
}

}  // namespace brisko::net
