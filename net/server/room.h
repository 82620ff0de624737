// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One network game: the one authoritative Game, its seats and the clients
// that hold them.
//
// The room drives the rules through the same calls a local game makes (the
// roll request, the die timer's ticks, the drop) and broadcasts each of them
// as an event, with what followed from it and the position after it, so that
// every client's copy of the game can follow. It checks every intention
// against the sender's seats and the state of the game before the rules see
// it, and a refused intention changes nothing.
//
// Time is passed in (milliseconds on a steady clock) and the room never
// waits: the server calls Advance at NextWake(), tests and the fuzzer call it
// when they like.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/fair_dice.h"
#include "game.h"
#include "headless_window.h"
#include "protocol/wire_position.h"
#include "protocol/protocol.h"

namespace brisko::net {

using ConnectionId = quint64;

// Where the room's messages go.
class RoomOutput {
 public:
  virtual ~RoomOutput() = default;
  virtual void Send(ConnectionId to, const QByteArray& message) = 0;
};

struct RoomLimits {
  qint64 dieTickMs = 80;          // the die timer's interval
  qint64 graceMs = 60'000;        // a lost client may come back this long before the computer takes over
  qint64 turnLimitMs = 120'000;   // a connected person who owes a step this long hands it to the computer
  qint64 hurryMs = 20'000;        // the person who owes the step is warned this long before the turn limit
  qint64 emptyMs = 300'000;       // a room without any connected person ends after this
  qint64 lobbyMs = 1'800'000;     // a game not started by then ends
  qint64 revealMs = 10'000;       // players reveal their nonces within this once the host starts
  qint64 finishedMs = 60'000;     // a won game stays this long for the last messages
};

class Room {
 public:
  enum class Phase { Lobby, Playing, Finished, Ended };

  // `dice` may be null for the honest source; a test's dishonest one must
  // outlive the room. Throws when the seats do not make a game (fewer than
  // two colours). Names may be empty, as at one computer.
  Room(QString code, const std::array<SeatRequest, kPlayers>& seats, RoomOutput& output, qint64 now,
       DiceSource* dice = nullptr, RoomLimits limits = {});
  ~Room();
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;

  // The creator's connection becomes the host: it holds the host seats and
  // may start the game.
  void AddHost(ConnectionId connection, qint64 requestId, qint64 now);
  // A join (by code) or a rejoin (by token). Returns false when the join was
  // refused for a reason a guesser could learn from (a wrong token), so the
  // server can count it against the address.
  bool Join(ConnectionId connection, const Intention& join, qint64 now);
  // Every other intention of a connection that is in this room.
  void Handle(ConnectionId connection, const Intention& intention, qint64 now);
  void Disconnected(ConnectionId connection, qint64 now);
  void Advance(qint64 now);
  // When Advance has something to do next, or -1.
  qint64 NextWake() const;

  // Tells every connection the room is ending, reveals the secret of a game
  // that started, and ends the room.
  void Shut(const QString& reason);

  Phase phase() const { return phase_; }
  // For the server's log: whether the game began (a room may pass through
  // Playing within one call), and the reason Shut gave, empty before.
  bool started() const { return started_; }
  const QString& endReason() const { return endReason_; }
  bool HasConnection(ConnectionId connection) const;
  QList<ConnectionId> Connections() const;
  const QString& code() const { return code_; }
  const Game& game() const { return *game_; }
  // What the rules have drawn, for the board's consistency checks.
  const HeadlessWindow& window() const;
  int ConnectedPeople() const;

 private:
  class Window;
  class Random;
  struct Member {
    QByteArray token;
    unsigned seats = 0;      // bit per colour
    bool host = false;
    ConnectionId connection = 0;  // 0 while away
    qint64 lostAt = -1;
    QByteArray nonceHash;    // its commitment to a nonce, sent first
    QByteArray nonce;        // the nonce itself, revealed at the start
    bool counted = false;    // its nonce goes into the dice
    bool left = false;
  };
  // Why the computer plays a person's seat: the players are told.
  enum class Why { None, Untaken, Away, Idle, Left };
  struct Seat {
    SeatKind kind = SeatKind::None;
    QString name;
    int member = -1;         // index into members_, -1 while free
    bool computer = false;   // played by the server's computer now
    bool strong = false;     // a computer seat played by the strong player
    Why why = Why::None;     // while a person's seat is the computer's
  };

  Member* MemberOf(ConnectionId connection);
  int MemberIndexOf(ConnectionId connection) const;
  void Reply(ConnectionId to, qint64 id, const char* about);
  void Refuse(ConnectionId to, qint64 id, const char* about, const char* reason);
  void Broadcast(const QByteArray& message);
  void SendWelcome(ConnectionId to, qint64 requestId, int member);
  void BroadcastSeats();
  QJsonArray SeatsJson() const;
  // The side bar as the room's window shows it, for a welcome.
  QJsonObject ShownJson() const;

  void CollectNonces(qint64 now);
  bool AllNoncesIn() const;
  void Start(qint64 now);
  void Roll(int member, const Intention& intention, qint64 now);
  void Drop(int member, const Intention& intention, qint64 now);
  void Leave(int member, qint64 now);
  void Resume(int member, qint64 id, qint64 now);
  void SetComputer(int player, bool computer, qint64 now, Why why = Why::None);
  // Gives a member back every seat the computer plays while it was away or
  // idle; false when there was none.
  bool HandBack(int member, qint64 now);

  // Runs one step of the rules and broadcasts it as an event.
  template <typename Step>
  void Apply(const QJsonObject& input, qint64 now, Step step);
  void Tick(qint64 now);
  // Warns the person who owes the next step that the turn limit is near.
  void Hurry(qint64 now);
  void Finish(qint64 now);
  void Reveal();
  QByteArray RevealMessage() const;

  void OnRollStarted();
  bool Rolling() const;

  QString code_;
  RoomOutput& output_;
  DiceSource ownDice_;
  DiceSource& dice_;
  RoomLimits limits_;
  Phase phase_ = Phase::Lobby;
  bool started_ = false;
  QString endReason_;
  qint64 createdAt_ = 0;
  qint64 emptySince_ = -1;
  qint64 finishedAt_ = -1;
  qint64 progressAt_ = 0;
  qint64 nextTickAt_ = -1;
  std::uint64_t hurriedSeq_ = ~std::uint64_t{0};  // the event after which the wait was warned of

  QByteArray secret_;
  QByteArray nonceDigest_;
  QJsonArray nonces_;
  QJsonArray commitments_;
  bool collecting_ = false;
  qint64 collectingSince_ = 0;
  std::uint64_t rolls_ = 0;
  QByteArray faces_;        // face of every settled roll, as digits
  QJsonArray rollingFrames_;
  std::uint64_t seq_ = 0;
  QJsonArray news_;
  QJsonObject settled_;

  std::array<Seat, kPlayers> seats_{};
  std::vector<Member> members_;

  std::unique_ptr<Window> window_;
  Random* random_ = nullptr;  // owned by game_
  std::unique_ptr<Game> game_;
};

}  // namespace brisko::net
