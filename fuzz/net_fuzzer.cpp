// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds a room arbitrary messages from its members and from strangers, as the
// server would pass them on: each through the message parser, then to the
// room (a join from a connection not yet in it, everything else to its
// handler), then a step of the room's clock. After every step it checks:
//   - the board is consistent (the rules' own invariant check),
//   - a refused message went to its sender only, and changed neither the
//     position nor anything the room broadcasts,
//   - every message the room sends is one JSON object with a type, small
//     enough for a client to accept.
//
// Input: the first byte picks the room's starting state (a lobby, a lobby
// ready to start, or a running game after a number of honest steps given by
// the second byte); the rest is records, one a line:
//   1..4 TEXT   connection 1..4 sends TEXT (1 is the host, 2 a guest, 3 and 4
//               strangers until they join)
//   a MS        the clock moves on MS milliseconds
//   d N         connection N drops
//   r N M       connection N rejoins with the token member M was given
//   p           whoever owes the next step takes it honestly
// The die's faces come from the input's last bytes, the fair die after them,
// so a run repeats from its input.
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game.h"
#include "protocol/hand_over.h"
#include "headless_window.h"
#include "invariants.h"
#include "protocol/wire_position.h"
#include "protocol/protocol.h"
#include "server/room.h"

namespace brisko::fuzz {
namespace {

using net::ConnectionId;

constexpr int kMaxRecords = 1000;
constexpr int kMaxHonestSteps = 160;
constexpr qint64 kMaxAdvanceMs = 600'000;
// What a client accepts in one message (ClientConnection's limit).
constexpr qsizetype kClientMessageLimit = 64 * 1024;
constexpr int kConnections = 4;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "net fault: %s\n", what.c_str());
  std::abort();
}

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), front_(0), back_(size) {}
  bool Exhausted() const { return front_ >= back_; }
  std::uint8_t Byte() { return front_ < back_ ? data_[front_++] : 0; }
  // The bytes up to the next line feed, which is consumed.
  std::string Line() {
    std::string line;
    while (front_ < back_) {
      const char c = static_cast<char>(data_[front_++]);
      if (c == '\n') break;
      line += c;
    }
    return line;
  }
  bool Draw(std::uint8_t& value) {
    if (front_ >= back_) return false;
    value = data_[--back_];
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t front_;
  std::size_t back_;
};

class InputDice : public net::DiceSource {
 public:
  explicit InputDice(Input& input) : input_(input) {}
  int Face(const QByteArray& secret, const QByteArray& digest, std::uint64_t roll) override {
    std::uint8_t value = 0;
    if (input_.Draw(value)) return value % 6 + 1;
    return net::FairFace(secret, digest, roll);
  }

 private:
  Input& input_;
};

// Keeps what the room sent during the current step, and what each
// connection learned from its welcome.
class Output : public net::RoomOutput {
 public:
  struct Sent {
    ConnectionId to;
    QString type;
  };
  void Send(ConnectionId to, const QByteArray& message) override {
    if (message.size() > kClientMessageLimit) Fail("a message of " + std::to_string(message.size()) + " bytes");
    // The room writes compact JSON with sorted keys; only a welcome is read
    // whole (for its token), the rest for their type.
    static const QByteArray kType = QByteArrayLiteral("\"type\":\"");
    const qsizetype at = message.lastIndexOf(kType);
    const qsizetype end = at < 0 ? -1 : message.indexOf('"', at + kType.size());
    if (!message.startsWith('{') || !message.endsWith('}') || end < 0) Fail("a message without a type");
    const QString type = QString::fromLatin1(message.mid(at + kType.size(), end - at - kType.size()));
    step.push_back({to, type});
    if (type == QLatin1String("welcome")) {
      QJsonParseError error{};
      const QJsonDocument document = QJsonDocument::fromJson(message, &error);
      if (error.error != QJsonParseError::NoError || !document.isObject()) Fail("a welcome that is no JSON object");
      const QJsonObject json = document.object();
      const QByteArray token = QByteArray::fromHex(json.value(QLatin1String("token")).toString().toLatin1());
      if (token.size() != net::kTokenBytes) Fail("a welcome without a token");
      bool known = false;
      for (const QByteArray& t : tokens) known = known || t == token;
      if (!known) tokens.push_back(token);
      unsigned colours = 0;
      for (const QJsonValue& colour : json.value(QLatin1String("colours")).toArray()) {
        const int p = net::ColourFromName(colour.toString());
        if (p < 0) Fail("a welcome with an unknown colour");
        colours |= 1u << p;
      }
      for (auto& [connection, held] : coloursOf) held &= ~colours;
      coloursOf[to] = colours;
    }
  }
  bool Any(const char* type) const {
    for (const Sent& s : step) {
      if (s.type == QLatin1String(type)) return true;
    }
    return false;
  }

  std::vector<Sent> step;
  std::vector<QByteArray> tokens;  // in the order members were welcomed
  std::map<ConnectionId, unsigned> coloursOf;
};

std::array<net::SeatRequest, kPlayers> Seats(bool yardComputer) {
  std::array<net::SeatRequest, kPlayers> seats{};
  seats[0] = {net::SeatKind::Host, QStringLiteral("Host")};
  seats[1] = {net::SeatKind::Guest, {}};
  seats[2] = {net::SeatKind::Guest, {}};
  if (yardComputer) seats[3] = {net::SeatKind::Computer, QStringLiteral("Computer")};
  return seats;
}

class Driver {
 public:
  Driver(const std::uint8_t* data, std::size_t size)
      : input_(data, size), dice_(input_), setup_(input_.Byte()), honestSteps_(input_.Byte()),
        room_(QStringLiteral("0000-0000-0000-0000"), Seats(setup_ & 4), output_, now_, &dice_) {}

  void Run() {
    room_.AddHost(1, 1, now_);
    Send(2, R"({"type":"join","code":"0000-0000-0000-0000","name":"Guest","colour":"Blue"})");
    const int scenario = setup_ % 4;
    if (scenario >= 1) {
      Send(1, R"({"type":"nonce","value":"00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"})");
      Send(2, R"({"id":7,"type":"nonce","value":"ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100"})");
    }
    if (scenario >= 2) {
      if (scenario == 3) Disconnected(2);
      Send(1, R"({"type":"start","id":2})");
      for (int i = 0; i < honestSteps_ % kMaxHonestSteps && room_.phase() == net::Room::Phase::Playing; ++i) Play();
    }
    for (int records = 0; records < kMaxRecords && !input_.Exhausted(); ++records) {
      if (room_.phase() == net::Room::Phase::Ended) return;  // the server forgets such a room
      const std::string line = input_.Line();
      if (line.empty()) continue;
      const char op = line[0];
      if (op >= '1' && op <= '4') {
        Send(static_cast<ConnectionId>(op - '0'), line.substr(1));
      } else if (op == 'a') {
        qint64 ms = 0;
        for (std::size_t i = 1; i < line.size() && i < 8; ++i) {
          if (line[i] >= '0' && line[i] <= '9') ms = ms * 10 + (line[i] - '0');
        }
        Advance(now_ + std::min(ms, kMaxAdvanceMs));
      } else if (op == 'd' && line.size() >= 2) {
        Disconnected(Connection(line[1]));
      } else if (op == 'r' && line.size() >= 3) {
        Rejoin(Connection(line[1]), static_cast<std::size_t>(line[2] - '0'));
      } else if (op == 'p') {
        Play();
      }
    }
  }

 private:
  static ConnectionId Connection(char c) {
    if (c >= '1' && c <= '4') return static_cast<ConnectionId>(c - '0');
    return static_cast<ConnectionId>(static_cast<unsigned char>(c) % kConnections + 1);
  }

  // One message through the parser and the room, as GameServer passes it on.
  void Send(ConnectionId from, const std::string& text) {
    const auto parsed = net::ParseIntention(QByteArray::fromStdString(text));
    if (std::holds_alternative<net::Refusal>(parsed)) {
      const auto& refusal = std::get<net::Refusal>(parsed);
      if (refusal.reason.isEmpty()) Fail("a refusal without a reason");
      return;
    }
    const net::Intention& intention = std::get<net::Intention>(parsed);
    const bool member = room_.HasConnection(from);
    if (!member && intention.type == net::Intention::Type::Create) return;  // the server opens another room
    Step("message from " + std::to_string(from) + ": " + text, from, [&] {
      if (!member && intention.type == net::Intention::Type::Join) {
        const bool counted = room_.Join(from, intention, now_);
        if (!counted && !output_.Any("refused")) Fail("a failed join without a refusal");
      } else {
        room_.Handle(from, intention, now_);
      }
    });
    Advance(now_);
  }

  void Disconnected(ConnectionId connection) {
    Step("drop of " + std::to_string(connection), 0, [&] { room_.Disconnected(connection, now_); });
  }

  void Rejoin(ConnectionId connection, std::size_t member) {
    if (member >= output_.tokens.size()) return;
    const QString token = QString::fromLatin1(output_.tokens[member].toHex());
    Send(connection, QStringLiteral(R"({"type":"join","code":"0000-0000-0000-0000","token":"%1"})").arg(token).toStdString());
  }

  void Advance(qint64 to) {
    now_ = std::max(now_, to);
    Step("advance to " + std::to_string(now_), 0, [&] { room_.Advance(now_); });
  }

  // The next step of an honest player, or of the clock while the die turns
  // or nobody who owes a step is here.
  void Play() {
    const Game& game = room_.game();
    if (room_.window().DieTimerEnabled()) {
      // The rest of the roll at once: four frames and the settle.
      Advance(now_ + 5 * net::RoomLimits{}.dieTickMs);
      return;
    }
    const int owing = net::OwingPlayer(game);
    ConnectionId holder = 0;
    for (const auto& [connection, colours] : output_.coloursOf) {
      if ((colours & (1u << owing)) && room_.HasConnection(connection)) holder = connection;
    }
    if (holder == 0 || !game.IsHuman[owing]) {
      Advance(room_.NextWake());
      return;
    }
    if (game.AwaitingRoll) {
      Send(holder, R"({"type":"roll"})");
      return;
    }
    const int steps = game.DieValue + 1;
    const auto& path = game.PathLists[owing];
    auto drop = [&](Square from, Square to) {
      Send(holder, R"({"type":"drop","from":")" + SquareName(from) + R"(","to":")" + SquareName(to) + R"("})");
    };
    for (int i = kPathLength - 1 - steps; i >= 0; --i) {
      if (game.PathCells[owing][i] == owing + 1 && game.SquareOwner(path[i + steps]) != owing + 1) {
        return drop(path[i], path[i + steps]);
      }
    }
    for (int slot = 0; slot < kYardSize; ++slot) {
      if (steps == 6 && game.YardSlots[owing * kYardSize + slot] == owing + 1 && game.SquareOwner(path[0]) != owing + 1) {
        return drop(game.YardLists[owing][slot], path[0]);
      }
    }
    Advance(room_.NextWake());
  }

  template <typename Call>
  void Step(const std::string& what, ConnectionId sender, Call call) {
    const net::WirePosition before = net::Capture(room_.game());
    output_.step.clear();
    call();
    const bool refused = output_.Any("refused");
    if (refused) {
      for (const Output::Sent& s : output_.step) {
        if (s.to != sender) Fail(what + ": a refusal, and a message to another connection");
      }
      if (!(net::Capture(room_.game()) == before)) Fail(what + ": refused, yet the position changed");
    }
    const net::Room::Phase phase = room_.phase();
    if (!started_ && (phase == net::Room::Phase::Playing || phase == net::Room::Phase::Finished)) {
      started_ = true;
      playing_ = room_.game().IsActive;
    }
    // Before the start the board is the window's start-up picture, not a
    // position; a lobby may also end without a game.
    if (!started_) {
      if (output_.Any("event")) Fail(what + ": an event before the game started");
      return;
    }
    const std::string fault = FindInvariantViolation(room_.game(), room_.window(), playing_);
    if (!fault.empty()) Fail(what + ": " + fault);
  }

  Input input_;
  InputDice dice_;
  std::uint8_t setup_;
  std::uint8_t honestSteps_;
  qint64 now_ = 1'000;
  Output output_;
  net::Room room_;
  std::array<bool, kPlayers> playing_{};
  bool started_ = false;
};

}  // namespace
}  // namespace brisko::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  brisko::fuzz::Driver driver(data, size);
  driver.Run();
  return 0;
}
