// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Plays one network game in the server's room, without sockets, and prints
// every message that Blue's player receives, one JSON line each: what a
// browser holding Blue gets from brisko-qorva-server. The test feeds them to
// the WebAssembly engine and checks its game against every position the
// room sent.
//
// Red (the host) and Blue are persons played here, Green the strong
// computer, Yellow the scoring rule. On the way Red stays idle until the
// computer takes its seat and later takes it back; Blue loses its
// connection, the computer plays for it, and Blue comes back while a roll
// turns (a welcome with the roll's frames) and resumes its seat. Before
// each of its drops Blue prints {"type":"tried","from":..,"to":..}, and
// sometimes tries a drop the room refuses.
//   Usage: room_recorder [seed]

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstdlib>

#include "game.h"
#include "protocol/hand_over.h"
#include "server/room.h"

using namespace brisko;
using namespace brisko::net;

namespace {

constexpr ConnectionId kRed = 1;
constexpr ConnectionId kBlue = 2;
constexpr ConnectionId kBlueAgain = 3;

// A plain generator: the dice and the persons' choices repeat for a seed.
class Sequence {
 public:
  explicit Sequence(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
  int Below(int n) {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<int>(((state_ * 0x2545F4914F6CDD1DULL) >> 33) % static_cast<std::uint64_t>(n));
  }

 private:
  std::uint64_t state_;
};

class SeededDice : public DiceSource {
 public:
  explicit SeededDice(Sequence& sequence) : sequence_(sequence) {}
  int Face(const QByteArray&, const QByteArray&, std::uint64_t) override { return sequence_.Below(6) + 1; }

 private:
  Sequence& sequence_;
};

class BlueLine : public RoomOutput {
 public:
  void Send(ConnectionId to, const QByteArray& message) override {
    if (to != blue) return;
    Print(message);
    const QJsonObject object = QJsonDocument::fromJson(message).object();
    if (object.value("type") == QLatin1String("welcome")) {
      token = QByteArray::fromHex(object.value("token").toString().toLatin1());
    }
  }
  static void Print(const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
  }
  ConnectionId blue = kBlue;
  QByteArray token;  // for a rejoin
};

Intention Make(Intention::Type type) {
  Intention i;
  i.type = type;
  return i;
}

Intention Nonce(char fill, bool reveal) {
  Intention i = Make(Intention::Type::Nonce);
  if (reveal) {
    i.nonce = QByteArray(32, fill);
  } else {
    i.nonceHash = Commitment(QByteArray(32, fill));
  }
  return i;
}

}  // namespace

int main(int argc, char** argv) {
  Sequence sequence(argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1);
  SeededDice dice(sequence);
  BlueLine out;
  RoomLimits limits;
  limits.graceMs = 1'000;
  limits.turnLimitMs = 3'000;
  limits.hurryMs = 1'000;
  std::array<SeatRequest, kPlayers> seats{};
  seats[0] = {SeatKind::Host, QStringLiteral("Ann")};
  seats[1] = {SeatKind::Guest, {}};
  seats[2] = {SeatKind::Computer, QStringLiteral("Robo"), true};
  seats[3] = {SeatKind::Computer, QStringLiteral("Yu")};
  qint64 now = 0;
  Room room(QStringLiteral("7KQ3-M9XD-2PWA-H4TE"), seats, out, now, &dice, limits);
  room.AddHost(kRed, -1, now);
  Intention join = Make(Intention::Type::Join);
  join.code = room.code();
  join.name = QStringLiteral("Bö \"B\"");
  room.Join(kBlue, join, now);
  room.Handle(kRed, Nonce('\x11', false), now);
  room.Handle(kBlue, Nonce('\x22', false), now);
  room.Handle(kRed, Make(Intention::Type::Start), now);
  room.Handle(kRed, Nonce('\x11', true), now);
  room.Handle(kBlue, Nonce('\x22', true), now);
  if (room.phase() != Room::Phase::Playing) {
    std::fprintf(stderr, "the game did not start\n");
    return 1;
  }

  const Game& game = room.game();
  int actions = 0;  // the persons' rolls and moves so far
  int blueMoves = 0;
  enum class Red { Playing, Idle, HandedOver, Back } red = Red::Playing;
  int handedOverAt = 0;
  enum class Blue { Here, Gone, Back, Resumed } blue = Blue::Here;
  auto pass = [&] {
    now += limits.dieTickMs;
    room.Advance(now);
  };
  for (int step = 0; step < 100'000 && room.phase() == Room::Phase::Playing; ++step) {
    if (room.window().DieTimerEnabled()) {
      // Blue comes back in the middle of a roll, once the computer plays for it.
      if (blue == Blue::Gone && !game.IsHuman[1] && game.RollFrames >= 2) {
        Intention back = Make(Intention::Type::Join);
        back.code = room.code();
        back.token = out.token;
        out.blue = kBlueAgain;
        room.Join(kBlueAgain, back, now);
        blue = Blue::Back;
      } else {
        pass();
      }
      continue;
    }
    if (red == Red::Playing && actions > 20) red = Red::Idle;
    if (red == Red::Idle && !game.IsHuman[0]) {
      red = Red::HandedOver;
      handedOverAt = actions;
    }
    if (red == Red::HandedOver && actions > handedOverAt + 8) {
      room.Handle(kRed, Make(Intention::Type::Resume), now);
      red = Red::Back;
      continue;
    }
    if (blue == Blue::Here && actions > 40) {
      room.Disconnected(kBlue, now);
      out.blue = 0;
      blue = Blue::Gone;
    }
    if (blue == Blue::Back) {
      room.Handle(kBlueAgain, Make(Intention::Type::Resume), now);
      blue = Blue::Resumed;
      continue;
    }
    const int owing = OwingPlayer(game);
    const bool redActs = owing == 0 && (red == Red::Playing || red == Red::Back) && game.IsHuman[0];
    const bool blueActs = owing == 1 && (blue == Blue::Here || blue == Blue::Resumed) && game.IsHuman[1];
    if (!redActs && !blueActs) {
      pass();
      continue;
    }
    ++actions;
    const ConnectionId who = redActs ? kRed : out.blue;
    if (game.AwaitingRoll) {
      room.Handle(who, Make(Intention::Type::Roll), now);
      continue;
    }
    const MoveList moves = game.LegalMoves();
    if (moves.empty()) {
      std::fprintf(stderr, "a person owes a move that does not exist\n");
      return 1;
    }
    const Move move = moves.moves[sequence.Below(moves.count)];
    const WirePosition before = Capture(game);
    auto drop = [&](Square from, Square to) {
      if (!redActs) {
        const QJsonObject tried{{"type", "tried"},
                                {"from", QString::fromStdString(SquareName(from))},
                                {"to", QString::fromStdString(SquareName(to))}};
        BlueLine::Print(QJsonDocument(tried).toJson(QJsonDocument::Compact));
      }
      Intention intention = Make(Intention::Type::Drop);
      intention.from = from;
      intention.to = to;
      room.Handle(who, intention, now);
    };
    if (!redActs) {
      // Now and then first a drop the room refuses: onto the piece's own
      // square, onto some other square, or from a square chosen at random.
      switch (blueMoves++ % 4) {
        case 1: drop(move.source, move.source); break;
        case 2: drop(move.source, static_cast<Square>(1 + sequence.Below(kBoardSquares))); break;
        case 3: drop(static_cast<Square>(1 + sequence.Below(kBoardSquares)), move.destination); break;
        default: break;
      }
    }
    // A drop at random may have been the move itself.
    if (Capture(game) != before) continue;
    drop(move.source, move.destination);
  }
  if (room.phase() != Room::Phase::Finished) {
    std::fprintf(stderr, "the game did not end\n");
    return 1;
  }
  return 0;
}
