// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "client/replica.h"

#include <QJsonArray>

#include "protocol/fair_dice.h"
#include "game.h"
#include "protocol/wire_position.h"
#include "protocol/protocol.h"

namespace brisko::net {

namespace {

// A list of 32-byte values in lower-case hex: nonces or commitments. A room
// holds at most a host and four guests.
std::optional<QList<QByteArray>> ReadHashes(const QJsonValue& value) {
  // The size is checked before any item is read. A single item that is not 32 bytes of hex rejects
  // the whole list, and an empty array gives an empty list.
  if (!value.isArray() || value.toArray().size() > kPlayers + 1) return std::nullopt;
  QList<QByteArray> list;
  for (const QJsonValue& item : value.toArray()) {
    const auto hash = ReadHex(item, 32);
    if (!hash) return std::nullopt;
    list.append(*hash);
  }
  return list;
}

// A missing or non-integer value reads as 0, and so does a number outside 1 to 6, so 0 always
// means no face.
int ReadFace(const QJsonValue& value) {
  const int face = value.toInt(0);
  return face >= 1 && face <= 6 ? face : 0;
}

// A roll's animation frames (0 for one that is no face); only the first four
// are ever shown.
std::vector<int> ReadFrames(const QJsonObject& rolling) {
  // A missing array gives no frames. Example: [3,9,1,4,2,6] gives [3,0,1,4].
  const QJsonArray frames = rolling.value(QLatin1String("frames")).toArray();
  std::vector<int> faces;
  for (int f = 0; f < 4 && f < frames.size(); ++f) faces.push_back(ReadFace(frames[f]));
  return faces;
}

}  // namespace

Replica::Replica(Game& game, Window& window, ReplayRandom& random)
    : game_(game), follower_(game, window, random) {}

// Only the first reason is kept, and it always returns false, so callers can return it directly.
bool Replica::Fail(const QString& why) {
  if (error_.isEmpty()) error_ = why;
  return false;
}

bool Replica::ApplyWelcome(const QJsonObject& welcome) {
  // Everything is checked before anything changes: a refused welcome leaves
  // the game, the window and the dice check as they were.
  const auto commitment = ReadHex(welcome.value(QLatin1String("commitment")), 32);
  if (!commitment) return Fail(QStringLiteral("the welcome has no commitment"));
  // A missing seq reads as 0. It is recorded only once the welcome is accepted.
  const quint64 seq = static_cast<quint64>(welcome.value(QLatin1String("seq")).toDouble(0));
  // A lobby welcome sets only the commitment and the sequence. started_ and the game stay as they
  // were.
  if (welcome.value(QLatin1String("phase")).toString() == QLatin1String("lobby")) {
    dice_.SetCommitment(*commitment);
    seq_ = seq;
    return true;
  }

  const auto position = WirePosition::FromJson(welcome.value(QLatin1String("position")).toObject());
  const auto nonces = ReadHashes(welcome.value(QLatin1String("nonces")));
  const auto commitments = ReadHashes(welcome.value(QLatin1String("commitments")));
  const QJsonArray names = welcome.value(QLatin1String("names")).toArray();
  // All the parts are parsed before the names are tested one by one, and any failure returns
  // before any state changes.
  if (!position || !nonces || !commitments || names.size() != kPlayers) {
    return Fail(QStringLiteral("the welcome's game is malformed"));
  }
  for (const QJsonValue& name : names) {
    if (!IsAcceptableName(name.toString())) return Fail(QStringLiteral("the welcome's names are malformed"));
  }
  const QJsonValue shown = welcome.value(QLatin1String("shown"));
  std::optional<SideBar> sideBar;
  // A missing side bar leaves the window's side bar alone in Restore. One that is present but
  // malformed refuses the whole welcome.
  if (!shown.isUndefined()) {
    sideBar = ReadShown(shown.toObject());
    if (!sideBar) return Fail(QStringLiteral("the welcome's side bar is malformed"));
  }

  dice_.SetCommitment(*commitment);
  seq_ = seq;
  dice_.SetNonces(*nonces);
  dice_.SetCommitments(*commitments);
  const QString faces = welcome.value(QLatin1String("faces")).toString();
  // The string's i-th character is roll i+1's face, taken as its code minus '0'. Example: "352"
  // records roll 1 as 3, roll 2 as 5 and roll 3 as 2.
  for (int i = 0; i < faces.size(); ++i) dice_.Saw(static_cast<std::uint64_t>(i + 1), faces[i].unicode() - '0');
  std::array<std::string, kPlayers> playerNames;
  for (int p = 0; p < kPlayers; ++p) playerNames[p] = names[p].toString().toStdString();
  const QJsonValue rolling = welcome.value(QLatin1String("rolling"));
  std::optional<std::vector<int>> frames;
  // Frames are passed only when a roll turns, and Restore queues those past position.rollFrames.
  if (rolling.isObject()) frames = ReadFrames(rolling.toObject());
  follower_.Restore(*position, playerNames, sideBar, frames);
  started_ = true;
  return true;
}

std::optional<SideBar> Replica::ReadShown(const QJsonObject& shown) {
  const QJsonArray dice = shown.value(QLatin1String("dice")).toArray();
  const QJsonArray markers = shown.value(QLatin1String("markers")).toArray();
  const QJsonArray emphasis = shown.value(QLatin1String("emphasis")).toArray();
  if (dice.size() != kPlayers || markers.size() != kPlayers || emphasis.size() != 8) return std::nullopt;
  for (const QJsonValue& face : dice) {
    // 0 is the blank die.
    if (!face.isDouble() || (face.toInt(-1) != 0 && ReadFace(face) == 0)) return std::nullopt;
  }
  // Markers and emphases must be JSON booleans: a 0 or 1 is refused, not converted.
  for (const QJsonArray* flags : {&markers, &emphasis}) {
    for (const QJsonValue& flag : *flags) {
      if (!flag.isBool()) return std::nullopt;
    }
  }
  SideBar bar;
  for (int p = 0; p < kPlayers; ++p) {
    bar.dice[p] = dice[p].toInt();
    bar.markers[p] = markers[p].toBool();
  }
  for (int label = 0; label < 8; ++label) bar.emphasis[label] = emphasis[label].toBool();
  return bar;
}

void Replica::AnimationTick() { follower_.AnimationTick(); }

bool Replica::ApplyEvent(const QJsonObject& event) {
  // After one failure every later event is refused, so error() keeps the first cause and seq()
  // stops.
  if (!error_.isEmpty()) return false;
  const quint64 seq = static_cast<quint64>(event.value(QLatin1String("seq")).toDouble(-1));
  // Only seq_ + 1 is accepted. Example: after 7, only 8 passes; a repeated 7 or a gap to 9 fails.
  // seq_ advances before the rest is checked.
  if (seq != seq_ + 1) return Fail(QStringLiteral("event %1 came after event %2").arg(seq).arg(seq_));
  seq_ = seq;

  const QJsonObject input = event.value(QLatin1String("input")).toObject();
  const QJsonArray news = event.value(QLatin1String("news")).toArray();
  // The expected position is parsed before anything is applied, so a bad one fails with the game
  // untouched and the raw position quoted.
  const auto expected = WirePosition::FromJson(event.value(QLatin1String("position")).toObject());
  if (!expected) {
    return Fail(QStringLiteral("event %1 has no valid position: %2")
                    .arg(seq)
                    .arg(QString::fromUtf8(ToWire(event.value(QLatin1String("position")).toObject()))));
  }
  const QString kind = input.value(QLatin1String("kind")).toString();
  // Only a roll and a hand-over require a colour (negative means none). Other kinds ignore it.
  const int colour = ColourFromName(input.value(QLatin1String("colour")).toString());

  // Every field of the start is checked before the dice check and the game change. started_ is set
  // before the game starts.
  if (kind == QLatin1String("start")) {
    const QJsonArray seats = input.value(QLatin1String("seats")).toArray();
    const auto nonces = ReadHashes(input.value(QLatin1String("nonces")));
    if (seats.size() != kPlayers || !nonces) return Fail(QStringLiteral("the start is malformed"));
    std::array<Seat, kPlayers> players;
    for (int p = 0; p < kPlayers; ++p) {
      const QJsonObject seat = seats[p].toObject();
      const QString name = seat.value(QLatin1String("name")).toString();
      if (!IsAcceptableName(name)) return Fail(QStringLiteral("the start is malformed"));
      players[p] = {seat.value(QLatin1String("active")).toBool(), seat.value(QLatin1String("human")).toBool(),
                    seat.value(QLatin1String("strong")).toBool(), name.toStdString()};
    }
    const auto commitments = ReadHashes(input.value(QLatin1String("commitments")));
    if (!commitments) return Fail(QStringLiteral("the start is malformed"));
    dice_.SetNonces(*nonces);
    dice_.SetCommitments(*commitments);
    started_ = true;
    follower_.Start(players);
  } else if (!started_) {
    return Fail(QStringLiteral("event %1 came before the start").arg(seq));
  } else if (kind == QLatin1String("roll")) {
    if (colour < 0) return Fail(QStringLiteral("a roll without a colour"));
    follower_.Roll();
  } else if (kind == QLatin1String("settle")) {
    // The face comes from the last "rolled" news item. The settle needs a face from 1 to 6, a roll
    // number of at least 1 and a turning roll. The face is recorded for the dice check before the
    // roll settles.
    int face = 0;
    for (const QJsonValue& item : news) {
      const QJsonObject o = item.toObject();
      if (o.value(QLatin1String("what")).toString() == QLatin1String("rolled")) face = ReadFace(o.value(QLatin1String("face")));
    }
    const double roll = input.value(QLatin1String("roll")).toDouble(0);
    if (face == 0 || roll < 1 || !follower_.rolling()) return Fail(QStringLiteral("a settle without its roll"));
    dice_.Saw(static_cast<std::uint64_t>(roll), face);
    follower_.Settle(face);
  } else if (kind == QLatin1String("drop")) {
    const Square from = SquareFromName(input.value(QLatin1String("from")).toString().toStdString());
    const Square to = SquareFromName(input.value(QLatin1String("to")).toString().toStdString());
    // The result of the drop is not used: a drop that changes nothing or the wrong thing is caught
    // by the position comparison below.
    if (!IsBoardSquare(from) || !IsBoardSquare(to)) return Fail(QStringLiteral("a drop between unknown squares"));
    follower_.Drop(to, from);
  } else if (kind == QLatin1String("control")) {
    if (colour < 0) return Fail(QStringLiteral("a hand-over without a colour"));
    // Any "by" other than "computer" hands the colour back to its person.
    follower_.Control(colour, input.value(QLatin1String("by")).toString() == QLatin1String("computer"));
  } else {
    return Fail(QStringLiteral("an event of unknown kind"));
  }

  // This runs after the input, so the frames of a roll that this event began are queued with none
  // shown yet.
  for (const QJsonValue& item : news) {
    const QJsonObject o = item.toObject();
    if (o.value(QLatin1String("what")).toString() == QLatin1String("rolling")) follower_.QueueFrames(ReadFrames(o), 0);
  }
  // The animation frame shown is the window's own business; everything
  // else must be the server's.
  WirePosition mine = Capture(game_);
  // Copying the server's frame count makes the comparison ignore it and hold every other field to
  // the server's.
  mine.rollFrames = expected->rollFrames;
  if (mine != *expected) {
    return Fail(QStringLiteral("after event %1 (%2) this game differs from the server's").arg(seq).arg(kind));
  }
  return true;
}

}  // namespace brisko::net
