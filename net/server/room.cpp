// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "server/room.h"

#include <QRandomGenerator>

#include <deque>
#include <stdexcept>

#include "protocol/drop_verdict.h"
#include "protocol/hand_over.h"
#include "protocol/secure_random.h"

namespace brisko::net {

namespace {

// Two lowercase hex digits per byte; tokens, commitments, nonces and the secret all reach clients
// in this form.
QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }
// The player index must lie in 0 to kPlayers - 1; board values are one-based, so callers pass them
// minus one.
QString Colour(int player) { return QLatin1String(kColourNames[player]); }
QString Name(Square square) { return QString::fromStdString(SquareName(square)); }

// Tokens are compared in time that does not depend on where they differ.
bool SameToken(const QByteArray& a, const QByteArray& b) {
  // A length mismatch returns at once, so only the contents are compared in even time; an empty
  // token matches nothing, not even another empty one.
  if (a.size() != b.size() || a.isEmpty()) return false;
  // Every differing bit is OR-ed into diff, and the loop always runs the full length.
  unsigned char diff = 0;
  for (int i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

// The room's window: keeps what a window would show, so the rules run as
// they do at one computer, and tells the room what it needs to broadcast.
// The server never rolls by itself for a person: the automatic-rolling box
// stays unchecked, and each client sends its rolls.
class Room::Window : public HeadlessWindow {
 public:
  explicit Window(Room& room) : room_(room) {}
  // Only the switch from off to on starts a roll, so enabling a timer that already runs queues no
  // second set of values. The state must be read before the base call, which changes it.
  void SetDieTimerEnabled(bool enabled) override {
    const bool starting = enabled && !DieTimerEnabled();
    HeadlessWindow::SetDieTimerEnabled(enabled);
    // The values are queued before the game's first tick asks for them.
    if (starting) room_.OnRollStarted();
  }
  void SetTurnMarkerVisible(int player, bool visible) override {
    HeadlessWindow::SetTurnMarkerVisible(player, visible);
    // The item waits in news_ until Apply puts it in place after the move and its hit.
    if (visible) room_.news_.append(QJsonObject{{"what", "turn"}, {"colour", Colour(player)}});
  }
  void PlaySound(Sound) override {}
  void ShowMessage(const std::string&) override {}
  // The rules open this dialog on a win. Apply checks the flag after each step, to report the
  // winner and finish the room.
  void ShowNewGameDialog() override { won = true; }

  bool won = false;

 private:
  Room& room_;
};

// The die's values in the order the rules ask for them: the four animation
// frames of a roll, then its face. The room queues them when the roll starts.
class Room::Random : public RandomSource {
 public:
  // Values come out first in, first out: OnRollStarted queues five per roll, four animation frames
  // and then the face.
  int Next() override {
    if (queue.empty()) return 0;  // never reached: every tick of a roll has its value queued
    const int value = queue.front();
    queue.pop_front();
    return value;
  }
  std::deque<int> queue;
};

Room::Room(QString code, const std::array<SeatRequest, kPlayers>& seats, RoomOutput& output, qint64 now,
           DiceSource* dice, RoomLimits limits)
    : code_(std::move(code)),
      output_(output),
      dice_(dice != nullptr ? *dice : ownDice_),
      limits_(limits),
      createdAt_(now),
      progressAt_(now) {
  // Counts the colours that take part; seats of kind None do not.
  int playing = 0;
  for (int p = 0; p < kPlayers; ++p) {
    seats_[p].kind = seats[p].kind;
    seats_[p].name = seats[p].name;
    // Strength is kept only for computer seats; a person's seat never counts as strong.
    seats_[p].strong = seats[p].kind == SeatKind::Computer && seats[p].strong;
    if (seats[p].kind != SeatKind::None) ++playing;
  }
  // Fewer than two active colours throws before any member, secret or game exists.
  if (playing < 2) throw std::invalid_argument("fewer than two colours");
  // The secret decides every face. Clients get only its commitment in their welcome, and the
  // secret itself when the game finishes or a running game is shut.
  secret_ = SecureRandomBytes(kSecretBytes);
  window_ = std::make_unique<Window>(*this);
  // The raw pointer is taken before ownership moves into Game, so the room can still fill the
  // queue.
  auto random = std::make_unique<Random>();
  random_ = random.get();
  game_ = std::make_unique<Game>(*window_, std::move(random));
  window_->Attach(game_.get());
  // Room for the host and one member per seat; guests who left the lobby give their place to the
  // next guest.
  members_.reserve(kPlayers + 1);
}

Room::~Room() = default;

const HeadlessWindow& Room::window() const { return *window_; }

bool Room::Rolling() const { return window_->DieTimerEnabled(); }

bool Room::HasConnection(ConnectionId connection) const { return MemberIndexOf(connection) >= 0; }

// A member with connection 0 is away or has left, so such members are left out.
QList<ConnectionId> Room::Connections() const {
  QList<ConnectionId> list;
  for (const Member& m : members_) {
    if (m.connection != 0) list.append(m.connection);
  }
  return list;
}

int Room::ConnectedPeople() const { return static_cast<int>(Connections().size()); }

int Room::MemberIndexOf(ConnectionId connection) const {
  // Zero marks a disconnected member, so it must never match; otherwise any away member would look
  // like this connection.
  if (connection == 0) return -1;
  for (int i = 0; i < static_cast<int>(members_.size()); ++i) {
    if (members_[i].connection == connection) return i;
  }
  return -1;
}

Room::Member* Room::MemberOf(ConnectionId connection) {
  const int i = MemberIndexOf(connection);
  return i < 0 ? nullptr : &members_[i];
}

void Room::Reply(ConnectionId to, qint64 id, const char* about) {
  QJsonObject message{{"type", "ok"}, {"for", about}};
  // A negative id means the request carried none, and the answer then carries none.
  if (id >= 0) message.insert("id", id);
  output_.Send(to, ToWire(message));
}

void Room::Refuse(ConnectionId to, qint64 id, const char* about, const char* reason) {
  QJsonObject message{{"type", "refused"}, {"for", about}, {"reason", reason}};
  if (id >= 0) message.insert("id", id);
  output_.Send(to, ToWire(message));
}

void Room::Broadcast(const QByteArray& message) {
  for (const Member& m : members_) {
    if (m.connection != 0) output_.Send(m.connection, message);
  }
}

// Built the same way for every member: seats, not tokens, so each client may see it all.
QJsonArray Room::SeatsJson() const {
  QJsonArray seats;
  for (int p = 0; p < kPlayers; ++p) {
    const Seat& s = seats_[p];
    QJsonObject seat{{"colour", Colour(p)}, {"kind", SeatKindName(s.kind)}, {"name", s.name}};
    // Only a person's seat can be taken or connected; for Computer and None seats the fields are
    // left out.
    if (s.kind == SeatKind::Host || s.kind == SeatKind::Guest) {
      seat.insert("taken", s.member >= 0);
      seat.insert("connected", s.member >= 0 && members_[s.member].connection != 0);
    }
    if (s.strong) seat.insert("strength", "strong");
    // Control and its reason exist only once the game has started.
    if (phase_ != Phase::Lobby && s.kind != SeatKind::None) {
      seat.insert("control", s.computer ? "computer" : "person");
      // Indexed by the Why value, so the order of these strings must follow that enum's order;
      // None gives no entry.
      static const char* const kWhy[] = {"", "untaken", "away", "idle", "left"};
      if (s.computer && s.why != Why::None) seat.insert("why", kWhy[static_cast<int>(s.why)]);
    }
    seats.append(seat);
  }
  return seats;
}

QJsonObject Room::ShownJson() const {
  // What the window shows beside the board follows the game's history, not
  // only its position: each colour's die keeps its last face.
  const HeadlessWindow& shown = window();
  QJsonArray dice;
  QJsonArray markers;
  QJsonArray emphasis;
  for (int p = 0; p < kPlayers; ++p) {
    dice.append(shown.DieFace(p));
    markers.append(shown.TurnMarkerVisible(p));
  }
  // Labels are numbered 1 to 8, and the array keeps that order, from index 0.
  for (int label = 1; label <= 8; ++label) emphasis.append(shown.LabelEmphasised(label));
  return QJsonObject{{"dice", dice}, {"markers", markers}, {"emphasis", emphasis}};
}

void Room::BroadcastSeats() { Broadcast(ToWire(QJsonObject{{"type", "seats"}, {"seats", SeatsJson()}})); }

// Tells one connection everything it needs to join in or catch up. seq lets it place later events
// after this snapshot.
void Room::SendWelcome(ConnectionId to, qint64 requestId, int member) {
  const Member& m = members_[member];
  QJsonArray colours;
  for (int p = 0; p < kPlayers; ++p) {
    // Bit p of the member's seats stands for colour p.
    if (m.seats & (1u << p)) colours.append(Colour(p));
  }
  // Indexed by phase_, so the order must follow the Phase enum: Lobby, Playing, Finished, Ended.
  static const char* const kPhases[] = {"lobby", "playing", "finished", "ended"};
  QJsonObject welcome{{"type", "welcome"},
                      {"code", code_},
                      {"token", Hex(m.token)},
                      {"host", m.host},
                      {"colours", colours},
                      {"commitment", Hex(Commitment(secret_))},
                      {"phase", kPhases[static_cast<int>(phase_)]},
                      {"seats", SeatsJson()},
                      {"seq", static_cast<qint64>(seq_)}};
  if (requestId >= 0) welcome.insert("id", requestId);
  // A client joining mid-game gets the position, the nonces and commitments, and one digit per
  // settled roll in faces_, so that it can check each die.
  if (phase_ != Phase::Lobby) {
    welcome.insert("position", Capture(*game_).ToJson());
    welcome.insert("nonces", nonces_);
    welcome.insert("commitments", commitments_);
    welcome.insert("faces", QString::fromLatin1(faces_));
    welcome.insert("names", QJsonArray{seats_[0].name, seats_[1].name, seats_[2].name, seats_[3].name});
    welcome.insert("shown", ShownJson());
    // During a roll the frames are sent too, so the client can animate the die it joined in the
    // middle of.
    if (Rolling()) {
      welcome.insert("rolling", QJsonObject{{"roll", static_cast<qint64>(rolls_)}, {"frames", rollingFrames_}});
    }
  }
  output_.Send(to, ToWire(welcome));
}

// Expects members_ to be empty: the host is always member 0, and every Host-kind seat is given to
// it.
void Room::AddHost(ConnectionId connection, qint64 requestId, qint64 now) {
  Member host;
  host.token = SecureRandomBytes(kTokenBytes);
  host.host = true;
  host.connection = connection;
  members_.push_back(host);
  for (int p = 0; p < kPlayers; ++p) {
    if (seats_[p].kind == SeatKind::Host) {
      members_[0].seats |= 1u << p;
      seats_[p].member = 0;
    }
  }
  emptySince_ = -1;
  progressAt_ = now;
  SendWelcome(connection, requestId, 0);
}

// Returns false only for a bad token; every other refusal returns true, as does success.
bool Room::Join(ConnectionId connection, const Intention& join, qint64 now) {
  // Once finished, only returning members with a token may come in, to receive the reveal; an
  // ended room takes nobody.
  if (phase_ == Phase::Ended || (phase_ == Phase::Finished && join.token.isEmpty())) {
    Refuse(connection, join.id, "join", "game-over");
    return true;
  }
  if (!join.token.isEmpty()) {
    int found = -1;
    // No early break: every member is checked whatever the result. Members who left cannot come
    // back by token.
    for (int i = 0; i < static_cast<int>(members_.size()); ++i) {
      if (!members_[i].left && SameToken(members_[i].token, join.token)) found = i;
    }
    if (found < 0) {
      Refuse(connection, join.id, "join", "bad-token");
      return false;
    }
    Member& m = members_[found];
    // The newer connection wins: the old one may be a half-open socket the
    // server has not noticed yet.
    const ConnectionId old = m.connection;
    m.connection = connection;
    m.lostAt = -1;
    emptySince_ = -1;
    if (old != 0 && old != connection) {
      output_.Send(old, ToWire(QJsonObject{{"type", "closing"}, {"reason", "replaced"}}));
    }
    SendWelcome(connection, join.id, found);
    // Counted and not yet revealed: it is sent the commitments again so it can reveal before the
    // deadline.
    if (collecting_ && m.counted && m.nonce.isEmpty()) {
      // Back while the nonces are being revealed: its turn to reveal.
      output_.Send(connection, ToWire(QJsonObject{{"type", "commitments"}, {"hashes", commitments_}}));
    }
    if (phase_ == Phase::Finished) {
      // Back just after the win: the secret, so this player too can check
      // every die.
      output_.Send(connection, RevealMessage());
      return true;
    }
    // In the lobby this changes nothing, since SetComputer acts only while playing.
    HandBack(found, now);
    BroadcastSeats();
    return true;
  }

  // New guests come only while the lobby is open and before the nonces are collected.
  if (phase_ != Phase::Lobby || collecting_) {
    Refuse(connection, join.id, "join", "already-started");
    return true;
  }
  int seat = -1;
  // The first open guest seat wins; a negative colour takes any seat. With colours 1 and 3 open
  // and colour -1, the seat is 1.
  for (int p = 0; p < kPlayers; ++p) {
    const bool open = seats_[p].kind == SeatKind::Guest && seats_[p].member < 0;
    if (open && (join.colour < 0 || join.colour == p) && seat < 0) seat = p;
  }
  if (seat < 0) {
    // With no colour asked for, no seat is free; with one asked for, that colour is not free.
    Refuse(connection, join.id, "join", join.colour < 0 ? "room-full" : "seat-taken");
    return true;
  }
  Member guest;
  guest.token = SecureRandomBytes(kTokenBytes);
  guest.seats = 1u << seat;
  guest.connection = connection;
  // A guest who left the lobby leaves a place the next one takes, so the
  // list stays as short as the seats.
  int place = -1;
  // Only a guest who left with no seats, was never the host and holds no counted nonce may be
  // overwritten. The last such place wins.
  for (int i = 0; i < static_cast<int>(members_.size()); ++i) {
    if (members_[i].left && members_[i].seats == 0 && !members_[i].host && !members_[i].counted) place = i;
  }
  if (place < 0) {
    place = static_cast<int>(members_.size());
    members_.push_back(guest);
  } else {
    members_[place] = guest;
  }
  seats_[seat].member = place;
  seats_[seat].name = join.name;
  emptySince_ = -1;
  SendWelcome(connection, join.id, seats_[seat].member);
  BroadcastSeats();
  return true;
}

void Room::Handle(ConnectionId connection, const Intention& intention, qint64 now) {
  const int member = MemberIndexOf(connection);
  const char* about = IntentionName(intention.type);
  // Anything from a connection that is not a current member is refused before the phase is looked
  // at.
  if (member < 0) {
    Refuse(connection, intention.id, about, "not-in-room");
    return;
  }
  // After the win, or once the room is shut, the only thing a member may still do is leave.
  if (phase_ == Phase::Finished || phase_ == Phase::Ended) {
    if (intention.type == Intention::Type::Leave) {
      Reply(connection, intention.id, about);
      Leave(member, now);
      return;
    }
    Refuse(connection, intention.id, about, "game-over");
    return;
  }
  switch (intention.type) {
    case Intention::Type::Nonce: {
      Member& m = members_[member];
      if (phase_ != Phase::Lobby) return Refuse(connection, intention.id, about, "already-started");
      // A non-empty hash is a commitment; otherwise the intention is a reveal.
      if (!intention.nonceHash.isEmpty()) {
        // First every player commits to a nonce, then all reveal them: a
        // nonce chosen after seeing the others' could steer the dice.
        if (collecting_) return Refuse(connection, intention.id, about, "already-started");
        if (!m.nonceHash.isEmpty()) return Refuse(connection, intention.id, about, "nonce-already");
        // A hash equal to another member's is refused, so one nonce cannot be committed twice. The
        // sender's own hash is still empty here.
        for (const Member& other : members_) {
          if (other.nonceHash == intention.nonceHash) return Refuse(connection, intention.id, about, "nonce-already");
        }
        m.nonceHash = intention.nonceHash;
        Reply(connection, intention.id, about);
        return;
      }
      // Reveals count only while collecting, and only from members counted when collection began.
      if (!collecting_ || !m.counted) return Refuse(connection, intention.id, about, "not-now");
      if (!m.nonce.isEmpty()) return Refuse(connection, intention.id, about, "nonce-already");
      // The nonce must hash to the member's own commitment; the last matching reveal starts the
      // game.
      if (Commitment(intention.nonce) != m.nonceHash) return Refuse(connection, intention.id, about, "nonce-mismatch");
      m.nonce = intention.nonce;
      Reply(connection, intention.id, about);
      if (AllNoncesIn()) Start(now);
      return;
    }
    case Intention::Type::Start: {
      if (!members_[member].host) return Refuse(connection, intention.id, about, "not-host");
      if (phase_ != Phase::Lobby || collecting_) return Refuse(connection, intention.id, about, "already-started");
      // Every connected member must have committed. Members who are away or who left do not hold
      // up the start.
      for (const Member& m : members_) {
        if (m.connection != 0 && m.nonceHash.isEmpty()) return Refuse(connection, intention.id, about, "nonce-missing");
      }
      Reply(connection, intention.id, about);
      CollectNonces(now);
      return;
    }
    case Intention::Type::Roll:
      // A player's next roll or move takes back the seats the computer
      // played while they were away or idle.
      if (phase_ == Phase::Playing && HandBack(member, now)) BroadcastSeats();
      // Roll and Drop check the turn themselves after this, so a reclaimed seat can take its step
      // at once.
      return Roll(member, intention, now);
    case Intention::Type::Drop:
      if (phase_ == Phase::Playing && HandBack(member, now)) BroadcastSeats();
      return Drop(member, intention, now);
    case Intention::Type::Leave:
      Reply(connection, intention.id, about);
      return Leave(member, now);
    case Intention::Type::Resume:
      return Resume(member, intention.id, now);
    case Intention::Type::Create:
    case Intention::Type::Join:
      return Refuse(connection, intention.id, about, "already-in-room");
  }
}

// Fixes the counted set and its order, the order of members_. No commitment from a member who
// joins later can enter it.
void Room::CollectNonces(qint64 now) {
  // The committed nonces of the players here now, in a fixed order; each of
  // them is asked to reveal its nonce.
  collecting_ = true;
  collectingSince_ = now;
  QJsonArray hashes;
  for (Member& m : members_) {
    m.counted = m.connection != 0 && !m.left && !m.nonceHash.isEmpty();
    if (m.counted) hashes.append(Hex(m.nonceHash));
  }
  commitments_ = hashes;
  Broadcast(ToWire(QJsonObject{{"type", "commitments"}, {"hashes", hashes}}));
  // With nobody counted, the game starts at once with no nonces.
  if (AllNoncesIn()) Start(now);
}

bool Room::AllNoncesIn() const {
  for (const Member& m : members_) {
    if (m.counted && m.nonce.isEmpty()) return false;
  }
  return true;
}

// Also reached by timeout or departures: only the nonces actually revealed, in member order, enter
// the digest.
void Room::Start(qint64 now) {
  // A player who did not reveal in time plays on without a nonce in the
  // dice; everyone sees which commitments were kept.
  QList<QByteArray> nonces;
  for (const Member& m : members_) {
    if (m.counted && !m.nonce.isEmpty()) {
      nonces.append(m.nonce);
      nonces_.append(Hex(m.nonce));
    }
  }
  nonceDigest_ = NonceDigest(nonces);
  collecting_ = false;
  phase_ = Phase::Playing;
  started_ = true;

  QJsonArray seats;
  for (int p = 0; p < kPlayers; ++p) {
    Seat& s = seats_[p];
    const bool active = s.kind != SeatKind::None;
    // A seat nobody took is the computer's.
    s.computer = s.kind == SeatKind::Computer ||
                 ((s.kind == SeatKind::Guest || s.kind == SeatKind::Host) &&
                  (s.member < 0 || members_[s.member].connection == 0));
    if (s.computer && s.kind != SeatKind::Computer) s.why = s.member < 0 ? Why::Untaken : Why::Away;
    // An untaken guest seat with no name gets one from its one-based colour number, so seat 2
    // becomes "Player 3".
    if (s.kind == SeatKind::Guest && s.member < 0 && s.name.isEmpty()) s.name = QStringLiteral("Player %1").arg(p + 1);
    QJsonObject seat{{"colour", Colour(p)}, {"active", active}, {"human", active && !s.computer}, {"name", s.name}};
    if (s.strong) seat.insert("strong", true);
    seats.append(seat);
  }
  const QJsonObject input{{"kind", "start"}, {"seats", seats}, {"nonces", nonces_}, {"commitments", commitments_}};
  // The game's settings are made inside Apply, so the start goes out as one event with the
  // resulting position.
  Apply(input, now, [this] {
    for (int p = 0; p < kPlayers; ++p) {
      game_->IsActive[p] = seats_[p].kind != SeatKind::None;
      game_->IsHuman[p] = game_->IsActive[p] && !seats_[p].computer;
      game_->IsStrong[p] = seats_[p].strong;
      game_->PlayerNames[p] = seats_[p].name.toStdString();
    }
    game_->StartGame();
  });
  BroadcastSeats();
}

void Room::Roll(int member, const Intention& intention, qint64 now) {
  const ConnectionId connection = members_[member].connection;
  // Checked in order, so each refusal names the first rule broken: phase, a roll under way, whose
  // turn, then whether a roll is owed.
  if (phase_ != Phase::Playing) return Refuse(connection, intention.id, "roll", "not-started");
  if (Rolling()) return Refuse(connection, intention.id, "roll", "rolling");
  const int roller = OwingPlayer(*game_);
  // The member must hold the owing colour, and that colour must not be played by the computer at
  // the moment.
  if (!(members_[member].seats & (1u << roller)) || seats_[roller].computer) {
    return Refuse(connection, intention.id, "roll", "not-your-turn");
  }
  if (!game_->AwaitingRoll) return Refuse(connection, intention.id, "roll", "must-move");
  Reply(connection, intention.id, "roll");
  Apply(QJsonObject{{"kind", "roll"}, {"colour", Colour(roller)}}, now, [this] { game_->SpeedButton1Click(); });
}

void Room::Drop(int member, const Intention& intention, qint64 now) {
  const ConnectionId connection = members_[member].connection;
  if (phase_ != Phase::Playing) return Refuse(connection, intention.id, "drop", "not-started");
  if (Rolling()) return Refuse(connection, intention.id, "drop", "rolling");
  const int player = OwingPlayer(*game_);
  if (!(members_[member].seats & (1u << player)) || seats_[player].computer) {
    return Refuse(connection, intention.id, "drop", "not-your-turn");
  }
  if (game_->AwaitingRoll) return Refuse(connection, intention.id, "drop", "must-roll");
  // The move is judged before anything changes, so a refused drop leaves the game untouched.
  switch (JudgeDrop(*game_, player, intention.from, intention.to)) {
    case DropVerdict::IllegalMove:
      return Refuse(connection, intention.id, "drop", "illegal-move");
    case DropVerdict::NoChange:
      // The drop rule would accept and then do nothing: the square holds the
      // player's own piece.
      return Refuse(connection, intention.id, "drop", "no-change");
    case DropVerdict::Moves:
      break;
  }
  Reply(connection, intention.id, "drop");
  const QJsonObject input{{"kind", "drop"}, {"colour", Colour(player)}, {"from", Name(intention.from)}, {"to", Name(intention.to)}};
  // Apply runs the step before Drop returns, so capturing intention by reference holds. The game's
  // call takes the target first.
  Apply(input, now, [this, &intention] { game_->DragDrop(intention.to, intention.from); });
}

void Room::Leave(int member, qint64 now) {
  Member& m = members_[member];
  // Shut broadcasts to all members while the host's connection is still set, so the host gets
  // "host-left" too.
  if (phase_ == Phase::Lobby && m.host) {
    // Without its host a game cannot start: everyone, the host too, is told.
    Shut(QStringLiteral("host-left"));
    m.connection = 0;
    m.left = true;
    return;
  }
  const ConnectionId connection = m.connection;
  // Cleared before the broadcast below, so the leaver gets only its own "closing" message.
  m.connection = 0;
  m.left = true;
  m.lostAt = -1;
  if (phase_ == Phase::Lobby) {
    for (int p = 0; p < kPlayers; ++p) {
      if (m.seats & (1u << p)) {
        seats_[p].member = -1;
        seats_[p].name.clear();
      }
    }
    m.seats = 0;
    // A player who leaves while the nonces are revealed does not hold up the
    // start; one who revealed already keeps its nonce in the dice.
    if (collecting_ && m.nonce.isEmpty()) m.counted = false;
    if (collecting_ && AllNoncesIn()) Start(now);
  } else if (phase_ == Phase::Playing) {
    for (int p = 0; p < kPlayers; ++p) {
      if (m.seats & (1u << p)) {
        if (!seats_[p].computer) SetComputer(p, true, now, Why::Left);
        // Set even on a seat the computer already played, so "away" or "idle" turns into "left".
        seats_[p].why = Why::Left;
      }
    }
  }
  if (connection != 0) output_.Send(connection, ToWire(QJsonObject{{"type", "closing"}, {"reason", "left"}}));
  // The first moment with nobody connected starts the empty countdown.
  if (ConnectedPeople() == 0 && emptySince_ < 0) emptySince_ = now;
  BroadcastSeats();
}

void Room::Resume(int member, qint64 id, qint64 now) {
  const ConnectionId connection = members_[member].connection;
  if (phase_ != Phase::Playing) return Refuse(connection, id, "resume", "not-started");
  Reply(connection, id, "resume");
  HandBack(member, now);
  BroadcastSeats();
}

// Returns whether any seat changed, so callers broadcast seats only when something did.
bool Room::HandBack(int member, qint64 now) {
  bool any = false;
  for (int p = 0; p < kPlayers; ++p) {
    if ((members_[member].seats & (1u << p)) && seats_[p].computer) {
      SetComputer(p, false, now);
      any = true;
    }
  }
  return any;
}

void Room::SetComputer(int player, bool computer, qint64 now, Why why) {
  // Outside play, and for seats that were the computer's from the start, nothing changes and no
  // event is sent.
  if (phase_ != Phase::Playing || seats_[player].kind == SeatKind::Computer) return;
  seats_[player].computer = computer;
  seats_[player].why = computer ? why : Why::None;
  // Read before Apply, as the hand-over depends on whether a roll is running.
  const bool rolling = Rolling();
  const QJsonObject input{{"kind", "control"}, {"colour", Colour(player)}, {"by", computer ? "computer" : "person"}};
  Apply(input, now, [this, rolling, player, computer] { HandOver(*game_, rolling, player, computer); });
}

// Runs one step of the rules between two captures of the position, then broadcasts the step as one
// numbered event. Every change to the game goes through here.
template <typename Step>
void Room::Apply(const QJsonObject& input, qint64 now, Step step) {
  news_ = QJsonArray();
  const WirePosition before = Capture(*game_);
  step();

  // What the step did to the board: at most one move, and with it at most
  // one piece sent home.
  const WirePosition after = Capture(*game_);
  Square from = Square::None, to = Square::None, home = Square::None;
  int mover = 0, hit = 0;
  // The diff relies on board values being 0 for empty and the owner's number, starting at 1,
  // otherwise. A yard square that gains a piece is the home of a hit; a square left empty is the
  // origin; any other change is the target.
  for (int i = 0; i < kBoardSquares; ++i) {
    const auto square = static_cast<Square>(i + 1);
    if (before.board[i] == after.board[i]) continue;
    if (IsYardSquare(square) && after.board[i] != 0) {
      home = square;
      hit = after.board[i];
    } else if (after.board[i] == 0) {
      from = square;
      mover = before.board[i];
    } else {
      to = square;
    }
  }
  // In the order a player sees them: the die, the move and its hit, the
  // turn passing, the next roll starting, the win.
  QJsonArray news;
  // The face of a roll settled in this step comes first: the die, then the move.
  if (!settled_.isEmpty()) news.append(settled_);
  settled_ = QJsonObject();
  if (from != Square::None && to != Square::None) {
    news.append(QJsonObject{{"what", "moved"}, {"colour", Colour(mover - 1)}, {"from", Name(from)}, {"to", Name(to)}});
    if (hit != 0) {
      news.append(QJsonObject{{"what", "hit"}, {"colour", Colour(hit - 1)}, {"from", Name(to)}, {"to", Name(home)}});
    }
  }
  // Turn items come before rolling ones, whatever order the window reported them in.
  for (const char* what : {"turn", "rolling"}) {
    for (const QJsonValue& item : news_) {
      if (item.toObject().value("what") == QLatin1String(what)) news.append(item);
    }
  }
  if (window_->won) {
    const int winner = game_->CheckWinner();
    if (winner > 0) {
      news.append(QJsonObject{{"what", "won"}, {"colour", Colour(winner - 1)}, {"name", seats_[winner - 1].name}});
    }
  }
  news_ = QJsonArray();

  // One more per event; a welcome's seq tells a client which events it has already seen.
  ++seq_;
  Broadcast(ToWire(QJsonObject{{"type", "event"},
                               {"seq", static_cast<qint64>(seq_)},
                               {"input", input},
                               {"news", news},
                               {"position", after.ToJson()}}));
  progressAt_ = now;
  // A roll that just began gets its first tick one interval from now; once no roll runs, the ticks
  // stop.
  if (Rolling() && nextTickAt_ < 0) nextTickAt_ = now + limits_.dieTickMs;
  if (!Rolling()) nextTickAt_ = -1;
  // The "won" event is broadcast first, and the reveal follows it.
  if (window_->won) Finish(now);
}

void Room::Hurry(qint64 now) {
  // Once per wait, and only to the person who owes the step: the others
  // see the seat change hands if it comes to that.
  hurriedSeq_ = seq_;
  const int owing = OwingPlayer(*game_);
  if (!game_->IsHuman[owing] || seats_[owing].computer || seats_[owing].member < 0) return;
  const ConnectionId to = members_[seats_[owing].member].connection;
  if (to == 0) return;
  // Milliseconds left, rounded up to seconds: with progressAt_ 0, a limit of 60000 and now 45500,
  // (14500 + 999) / 1000 gives 15.
  const qint64 left = (progressAt_ + limits_.turnLimitMs - now + 999) / 1000;
  output_.Send(to, ToWire(QJsonObject{{"type", "hurry"}, {"colour", Colour(owing)}, {"seconds", left}}));
}

void Room::OnRollStarted() {
  // Rolls are numbered from 1; the number picks the face and lets clients check it.
  ++rolls_;
  rollingFrames_ = QJsonArray();
  random_->queue.clear();
  // The four frames only animate the die; the face is the fair one.
  for (int f = 0; f < 4; ++f) {
    // Animation frames only, drawn from the ordinary generator; the queue holds 0 to 5, clients
    // get 1 to 6.
    const int frame = static_cast<int>(QRandomGenerator::global()->bounded(6));
    random_->queue.push_back(frame);
    rollingFrames_.append(frame + 1);
  }
  // The face comes from the secret, the nonce digest and the roll number, in 1 to 6, and is queued
  // as 0 to 5.
  random_->queue.push_back(dice_.Face(secret_, nonceDigest_, rolls_) - 1);
  news_.append(QJsonObject{{"what", "rolling"},
                           {"colour", Colour(game_->CurrentPlayer)},
                           {"roll", static_cast<qint64>(rolls_)},
                           {"frames", rollingFrames_}});
}

void Room::Tick(qint64 now) {
  // The four animation ticks advance the game outside Apply and send nothing; the fifth settles
  // the roll as one event.
  if (game_->RollFrames < 4) {
    game_->Timer1Timer();
    return;
  }
  const std::uint64_t roll = rolls_;
  const int player = game_->CurrentPlayer;
  Apply(QJsonObject{{"kind", "settle"}, {"roll", static_cast<qint64>(roll)}}, now, [this, roll, player] {
    game_->Timer1Timer();
    const int face = game_->DieValue + 1;
    // One digit per roll, '1' to '6', in roll order, for clients joining later.
    faces_.append(static_cast<char>('0' + face));
    settled_ = QJsonObject({{"what", "rolled"}, {"colour", Colour(player)}, {"roll", static_cast<qint64>(roll)}, {"face", face}});
  });
}

void Room::Finish(qint64 now) {
  phase_ = Phase::Finished;
  finishedAt_ = now;
  nextTickAt_ = -1;
  // Once the secret is out, every face can be checked against the commitment sent in each welcome.
  Reveal();
}

QByteArray Room::RevealMessage() const {
  return ToWire(QJsonObject{{"type", "reveal"}, {"secret", Hex(secret_)}, {"rolls", static_cast<qint64>(rolls_)}});
}

void Room::Reveal() { Broadcast(RevealMessage()); }

void Room::Shut(const QString& reason) {
  // Shutting twice does nothing; a finished room has revealed already, so only a running game
  // reveals here.
  if (phase_ == Phase::Ended) return;
  if (phase_ == Phase::Playing) Reveal();
  Broadcast(ToWire(QJsonObject{{"type", "closing"}, {"reason", reason}}));
  phase_ = Phase::Ended;
  endReason_ = reason;
  nextTickAt_ = -1;
}

void Room::Disconnected(ConnectionId connection, qint64 now) {
  // The member keeps its seats and token; lostAt starts the grace period that Advance checks.
  Member* m = MemberOf(connection);
  if (m == nullptr) return;
  m->connection = 0;
  m->lostAt = now;
  if (ConnectedPeople() == 0) emptySince_ = now;
  BroadcastSeats();
}

void Room::Advance(qint64 now) {
  if (phase_ == Phase::Ended) return;
  // Catches up on every tick that fell due. With a tick of 100, nextTickAt_ 1000 and now 1250,
  // ticks run at 1000, 1100 and 1200, and the next is set to 1300.
  while (phase_ == Phase::Playing && nextTickAt_ >= 0 && now >= nextTickAt_) {
    // Ticks keep their own rhythm, counted from when each was due.
    const qint64 due = nextTickAt_;
    // Cleared first: a tick that went through Apply sets the next time itself; for an animation
    // frame the line after the tick sets it.
    nextTickAt_ = -1;
    Tick(due);
    if (phase_ == Phase::Playing && Rolling() && nextTickAt_ < 0) nextTickAt_ = due + limits_.dieTickMs;
  }

  // Seats whose person stayed away past the grace period, or who owes a
  // step for too long, are played by the computer.
  for (int i = 0; i < static_cast<int>(members_.size()); ++i) {
    Member& m = members_[i];
    // Only members who lost their connection and stayed away past the grace period; lostAt is
    // cleared so each loss is handled once.
    if (m.connection != 0 || m.lostAt < 0 || now - m.lostAt < limits_.graceMs) continue;
    m.lostAt = -1;
    if (phase_ == Phase::Lobby) {
      if (m.host) continue;  // the room's own timeouts end a lobby without its host
      for (int p = 0; p < kPlayers; ++p) {
        if (m.seats & (1u << p)) {
          seats_[p].member = -1;
          seats_[p].name.clear();
        }
      }
      m.seats = 0;
      m.left = true;
      BroadcastSeats();
    } else if (phase_ == Phase::Playing) {
      for (int p = 0; p < kPlayers; ++p) {
        if ((m.seats & (1u << p)) && !seats_[p].computer) SetComputer(p, true, now, Why::Away);
      }
      BroadcastSeats();
    }
  }
  // The turn limit counts from the last event, and only while no roll runs; the hurry comes
  // earlier, at most once per event.
  if (phase_ == Phase::Playing && !Rolling() && now - progressAt_ >= limits_.turnLimitMs) {
    const int owing = OwingPlayer(*game_);
    if (game_->IsHuman[owing] && !seats_[owing].computer) {
      const int member = seats_[owing].member;
      const bool away = member < 0 || members_[member].connection == 0;
      SetComputer(owing, true, now, away ? Why::Away : Why::Idle);
      BroadcastSeats();
    }
  } else if (phase_ == Phase::Playing && !Rolling() && hurriedSeq_ != seq_ &&
             now - progressAt_ >= limits_.turnLimitMs - limits_.hurryMs) {
    Hurry(now);
  }

  if (ConnectedPeople() > 0) {
    emptySince_ = -1;
  } else if (emptySince_ < 0) {
    emptySince_ = now;
  }
  // A reveal that takes too long starts the game with the nonces revealed so far.
  if (phase_ == Phase::Lobby && collecting_ && now - collectingSince_ >= limits_.revealMs) Start(now);
  // Only one of these shuts the room, in this order of reasons.
  if (phase_ == Phase::Finished && now - finishedAt_ >= limits_.finishedMs) Shut(QStringLiteral("game-over"));
  else if (phase_ == Phase::Lobby && !collecting_ && now - createdAt_ >= limits_.lobbyMs) Shut(QStringLiteral("not-started"));
  else if (emptySince_ >= 0 && now - emptySince_ >= limits_.emptyMs) Shut(QStringLiteral("empty"));
}

// Returns the earliest time at which Advance has something to do, or -1 for none. Each deadline
// here must match a check in Advance, or the room would not be woken when it is due.
qint64 Room::NextWake() const {
  if (phase_ == Phase::Ended) return -1;
  qint64 wake = -1;
  auto consider = [&wake](qint64 t) {
    if (t >= 0 && (wake < 0 || t < wake)) wake = t;
  };
  consider(nextTickAt_);
  for (const Member& m : members_) {
    if (m.connection == 0 && m.lostAt >= 0) consider(m.lostAt + limits_.graceMs);
  }
  if (phase_ == Phase::Playing && !Rolling()) {
    consider(progressAt_ + limits_.turnLimitMs);
    if (hurriedSeq_ != seq_) consider(progressAt_ + limits_.turnLimitMs - limits_.hurryMs);
  }
  if (phase_ == Phase::Finished) consider(finishedAt_ + limits_.finishedMs);
  if (phase_ == Phase::Lobby) consider(createdAt_ + limits_.lobbyMs);
  if (phase_ == Phase::Lobby && collecting_) consider(collectingSince_ + limits_.revealMs);
  if (emptySince_ >= 0) consider(emptySince_ + limits_.emptyMs);
  return wake;
}

}  // namespace brisko::net
