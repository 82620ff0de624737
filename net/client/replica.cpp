// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "client/replica.h"

#include <QJsonArray>

#include "protocol/fair_dice.h"
#include "game.h"
#include "protocol/hand_over.h"
#include "protocol/wire_position.h"
#include "protocol/protocol.h"

namespace brisko::net {

namespace {

// A list of 32-byte values in lower-case hex: nonces or commitments. A room
// holds at most a host and four guests.
std::optional<QList<QByteArray>> ReadHashes(const QJsonValue& value) {
  if (!value.isArray() || value.toArray().size() > kPlayers + 1) return std::nullopt;
  QList<QByteArray> list;
  for (const QJsonValue& item : value.toArray()) {
    const auto hash = ReadHex(item, 32);
    if (!hash) return std::nullopt;
    list.append(*hash);
  }
  return list;
}

int ReadFace(const QJsonValue& value) {
  const int face = value.toInt(0);
  return face >= 1 && face <= 6 ? face : 0;
}

}  // namespace

int ReplayRandom::Next() {
  if (queue.empty()) return 0;
  const int value = queue.front();
  queue.pop_front();
  return value;
}

Replica::Replica(Game& game, Window& window, ReplayRandom& random)
    : game_(game), window_(window), random_(random) {}

bool Replica::Fail(const QString& why) {
  if (error_.isEmpty()) error_ = why;
  return false;
}

void Replica::QueueFrames(const QJsonObject& rolling, int alreadyShown) {
  random_.queue.clear();
  const QJsonArray frames = rolling.value(QLatin1String("frames")).toArray();
  for (int f = alreadyShown; f < 4 && f < frames.size(); ++f) {
    const int face = ReadFace(frames[f]);
    random_.queue.push_back(face > 0 ? face - 1 : 0);
  }
  rolling_ = true;
}

bool Replica::ApplyWelcome(const QJsonObject& welcome) {
  // Everything is checked before anything changes: a refused welcome leaves
  // the game, the window and the dice check as they were.
  const auto commitment = ReadHex(welcome.value(QLatin1String("commitment")), 32);
  if (!commitment) return Fail(QStringLiteral("the welcome has no commitment"));
  const quint64 seq = static_cast<quint64>(welcome.value(QLatin1String("seq")).toDouble(0));
  if (welcome.value(QLatin1String("phase")).toString() == QLatin1String("lobby")) {
    dice_.SetCommitment(*commitment);
    seq_ = seq;
    return true;
  }

  const auto position = WirePosition::FromJson(welcome.value(QLatin1String("position")).toObject());
  const auto nonces = ReadHashes(welcome.value(QLatin1String("nonces")));
  const auto commitments = ReadHashes(welcome.value(QLatin1String("commitments")));
  const QJsonArray names = welcome.value(QLatin1String("names")).toArray();
  if (!position || !nonces || !commitments || names.size() != kPlayers) {
    return Fail(QStringLiteral("the welcome's game is malformed"));
  }
  for (const QJsonValue& name : names) {
    if (!IsAcceptableName(name.toString())) return Fail(QStringLiteral("the welcome's names are malformed"));
  }
  const QJsonValue shown = welcome.value(QLatin1String("shown"));
  if (!shown.isUndefined() && !IsShown(shown.toObject())) {
    return Fail(QStringLiteral("the welcome's side bar is malformed"));
  }

  dice_.SetCommitment(*commitment);
  seq_ = seq;
  dice_.SetNonces(*nonces);
  dice_.SetCommitments(*commitments);
  const QString faces = welcome.value(QLatin1String("faces")).toString();
  for (int i = 0; i < faces.size(); ++i) dice_.Saw(static_cast<std::uint64_t>(i + 1), faces[i].unicode() - '0');
  for (int p = 0; p < kPlayers; ++p) game_.PlayerNames[p] = names[p].toString().toStdString();
  Restore(game_, window_, *position);
  if (!shown.isUndefined()) ApplyShown(shown.toObject());
  started_ = true;
  rolling_ = false;
  random_.queue.clear();
  const QJsonValue rolling = welcome.value(QLatin1String("rolling"));
  if (rolling.isObject()) {
    QueueFrames(rolling.toObject(), position->rollFrames);
    // As the roll's start left it, until the roll ends.
    window_.SetRollButtonEnabled(false);
  }
  return true;
}

bool Replica::IsShown(const QJsonObject& shown) {
  const QJsonArray dice = shown.value(QLatin1String("dice")).toArray();
  const QJsonArray markers = shown.value(QLatin1String("markers")).toArray();
  const QJsonArray emphasis = shown.value(QLatin1String("emphasis")).toArray();
  if (dice.size() != kPlayers || markers.size() != kPlayers || emphasis.size() != 8) return false;
  for (const QJsonValue& face : dice) {
    // 0 is the blank die.
    if (!face.isDouble() || (face.toInt(-1) != 0 && ReadFace(face) == 0)) return false;
  }
  for (const QJsonArray* flags : {&markers, &emphasis}) {
    for (const QJsonValue& flag : *flags) {
      if (!flag.isBool()) return false;
    }
  }
  return true;
}

void Replica::ApplyShown(const QJsonObject& shown) {
  const QJsonArray dice = shown.value(QLatin1String("dice")).toArray();
  const QJsonArray markers = shown.value(QLatin1String("markers")).toArray();
  const QJsonArray emphasis = shown.value(QLatin1String("emphasis")).toArray();
  for (int p = 0; p < kPlayers; ++p) {
    window_.ShowDieFace(p, dice[p].toInt());
    window_.SetTurnMarkerVisible(p, markers[p].toBool());
  }
  for (int label = 1; label <= 8; ++label) window_.SetLabelEmphasis(label, emphasis[label - 1].toBool());
}

void Replica::AnimationTick() {
  if (rolling_ && game_.RollFrames < 4 && !random_.queue.empty()) game_.Timer1Timer();
}

bool Replica::ApplyEvent(const QJsonObject& event) {
  if (!error_.isEmpty()) return false;
  const quint64 seq = static_cast<quint64>(event.value(QLatin1String("seq")).toDouble(-1));
  if (seq != seq_ + 1) return Fail(QStringLiteral("event %1 came after event %2").arg(seq).arg(seq_));
  seq_ = seq;

  const QJsonObject input = event.value(QLatin1String("input")).toObject();
  const QJsonArray news = event.value(QLatin1String("news")).toArray();
  const auto expected = WirePosition::FromJson(event.value(QLatin1String("position")).toObject());
  if (!expected) {
    return Fail(QStringLiteral("event %1 has no valid position: %2")
                    .arg(seq)
                    .arg(QString::fromUtf8(ToWire(event.value(QLatin1String("position")).toObject()))));
  }
  const QString kind = input.value(QLatin1String("kind")).toString();
  const int colour = ColourFromName(input.value(QLatin1String("colour")).toString());

  if (kind == QLatin1String("start")) {
    const QJsonArray seats = input.value(QLatin1String("seats")).toArray();
    const auto nonces = ReadHashes(input.value(QLatin1String("nonces")));
    if (seats.size() != kPlayers || !nonces) return Fail(QStringLiteral("the start is malformed"));
    for (int p = 0; p < kPlayers; ++p) {
      const QJsonObject seat = seats[p].toObject();
      const QString name = seat.value(QLatin1String("name")).toString();
      if (!IsAcceptableName(name)) return Fail(QStringLiteral("the start is malformed"));
      game_.IsActive[p] = seat.value(QLatin1String("active")).toBool();
      game_.IsHuman[p] = seat.value(QLatin1String("human")).toBool();
      game_.IsStrong[p] = seat.value(QLatin1String("strong")).toBool();
      game_.PlayerNames[p] = name.toStdString();
    }
    const auto commitments = ReadHashes(input.value(QLatin1String("commitments")));
    if (!commitments) return Fail(QStringLiteral("the start is malformed"));
    dice_.SetNonces(*nonces);
    dice_.SetCommitments(*commitments);
    started_ = true;
    game_.StartGame();
  } else if (!started_) {
    return Fail(QStringLiteral("event %1 came before the start").arg(seq));
  } else if (kind == QLatin1String("roll")) {
    if (colour < 0) return Fail(QStringLiteral("a roll without a colour"));
    game_.SpeedButton1Click();
  } else if (kind == QLatin1String("settle")) {
    int face = 0;
    for (const QJsonValue& item : news) {
      const QJsonObject o = item.toObject();
      if (o.value(QLatin1String("what")).toString() == QLatin1String("rolled")) face = ReadFace(o.value(QLatin1String("face")));
    }
    const double roll = input.value(QLatin1String("roll")).toDouble(0);
    if (face == 0 || roll < 1 || !rolling_) return Fail(QStringLiteral("a settle without its roll"));
    dice_.Saw(static_cast<std::uint64_t>(roll), face);
    while (game_.RollFrames < 4) {
      if (random_.queue.empty()) random_.queue.push_back(0);
      game_.Timer1Timer();
    }
    random_.queue.clear();
    random_.queue.push_back(face - 1);
    rolling_ = false;
    game_.Timer1Timer();
  } else if (kind == QLatin1String("drop")) {
    const Square from = SquareFromName(input.value(QLatin1String("from")).toString().toStdString());
    const Square to = SquareFromName(input.value(QLatin1String("to")).toString().toStdString());
    if (!IsBoardSquare(from) || !IsBoardSquare(to)) return Fail(QStringLiteral("a drop between unknown squares"));
    game_.DragDrop(to, from);
  } else if (kind == QLatin1String("control")) {
    if (colour < 0) return Fail(QStringLiteral("a hand-over without a colour"));
    HandOver(game_, rolling_, colour, input.value(QLatin1String("by")).toString() == QLatin1String("computer"));
  } else {
    return Fail(QStringLiteral("an event of unknown kind"));
  }

  for (const QJsonValue& item : news) {
    const QJsonObject o = item.toObject();
    if (o.value(QLatin1String("what")).toString() == QLatin1String("rolling")) QueueFrames(o, 0);
  }
  // The animation frame shown is the window's own business; everything
  // else must be the server's.
  WirePosition mine = Capture(game_);
  mine.rollFrames = expected->rollFrames;
  if (mine != *expected) {
    return Fail(QStringLiteral("after event %1 (%2) this game differs from the server's").arg(seq).arg(kind));
  }
  return true;
}

}  // namespace brisko::net
