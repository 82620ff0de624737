// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A room on its own, without sockets: time is handed in, the dice are
// scripted, and every message the room sends is kept. Refused intentions
// must change nothing at all.

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <deque>
#include <map>
#include <vector>

#include "game.h"
#include "headless_window.h"
#include "client/replica.h"
#include "protocol/wire_position.h"
#include "server/room.h"

using namespace brisko;
using namespace brisko::net;

namespace {

// Connection ids are only addresses for the room's messages. The host's connection is 1 and the
// guest's is 2.
constexpr ConnectionId kHost = 1;   // Red
constexpr ConnectionId kGuest = 2;  // Blue
// This id never joins, so any intention sent from it exercises the room's refusal of outsiders.
constexpr ConnectionId kStranger = 9;

// Keeps every message the room sends, parsed back into JSON and filed by recipient connection in
// arrival order. Tests can then read the last message to a member, count messages by type, or
// compare totals before and after an intention.
class Recorder : public RoomOutput {
 public:
  void Send(ConnectionId to, const QByteArray& message) override {
    sent[to].push_back(QJsonDocument::fromJson(message).object());
  }
  std::map<ConnectionId, std::vector<QJsonObject>> sent;
  // Sums the messages over all recipients. A refused intention must raise this by exactly one,
  // which proves that nothing was broadcast beside the refusal.
  int Count() const {
    int n = 0;
    for (const auto& [to, list] : sent) n += static_cast<int>(list.size());
    return n;
  }
};

// Ignores the arguments it is given and hands out the queued faces in order. Once the queue is
// empty it returns 1, so each test decides which rolls the room sees.
class ScriptedDice : public DiceSource {
 public:
  int Face(const QByteArray&, const QByteArray&, std::uint64_t) override {
    if (faces.empty()) return 1;
    const int face = faces.front();
    faces.pop_front();
    return face;
  }
  std::deque<int> faces;
};

// Builds an intention with only its type set. Every other field keeps its default, which the
// callers then fill in or leave.
Intention Make(Intention::Type type) {
  Intention i;
  i.type = type;
  return i;
}

// Builds a drag of a piece from one square to another, the same way a drop on the board would be
// sent.
Intention Drop(Square from, Square to) {
  Intention i = Make(Intention::Type::Drop);
  i.from = from;
  i.to = to;
  return i;
}

// A player's nonce, or its commitment to it.
Intention Nonce(char fill) {
  Intention i = Make(Intention::Type::Nonce);
  i.nonce = QByteArray(32, fill);
  return i;
}

// Carries the same message type as Nonce, but holds the Commitment of those 32 bytes rather than
// the bytes themselves. Commit(c) therefore matches Nonce(c), and a reveal with another fill byte
// does not match it.
Intention Commit(char fill) {
  Intention i = Make(Intention::Type::Nonce);
  i.nonceHash = Commitment(QByteArray(32, fill));
  return i;
}

}  // namespace

// Every test rebuilds the room through Open or by hand. `now_` is the only clock: it is passed
// into each call and moved forward explicitly, so timeouts are reached to the exact millisecond.
class RoomTest : public QObject {
  Q_OBJECT

  Recorder out_;
  // Shared across tests, so any faces left over from one test stay queued until the next test
  // assigns `faces`.
  ScriptedDice dice_;
  std::unique_ptr<Room> room_;
  qint64 now_ = 0;

  // Clears the recorded messages and resets the clock, then seats the host as colour 0 ("Ann") and
  // leaves colour 1 open for a guest. The seats after these keep their default request. The guest
  // joins with the room's own code; if Join refuses, the QVERIFY records a failure.
  void Open(RoomLimits limits = {}) {
    out_.sent.clear();
    now_ = 0;
    std::array<SeatRequest, kPlayers> seats{};
    seats[0] = {SeatKind::Host, QStringLiteral("Ann")};
    seats[1] = {SeatKind::Guest, {}};
    room_ = std::make_unique<Room>(QStringLiteral("7KQ3-M9XD-2PWA-H4TE"), seats, out_, now_, &dice_, limits);
    room_->AddHost(kHost, -1, now_);
    Intention join = Make(Intention::Type::Join);
    join.code = room_->code();
    join.name = QStringLiteral("Bo");
    QVERIFY(room_->Join(kGuest, join, now_));
  }

  // Both commit to a nonce, the host starts, both reveal: the game begins.
  void Begin() {
    // Both commitments must arrive before the host's Start, or Start is refused with
    // "nonce-missing". Both reveals must arrive after Start, or a reveal is refused with
    // "not-now". Only then does the phase become Playing.
    room_->Handle(kHost, Commit('\x11'), now_);
    room_->Handle(kGuest, Commit('\x22'), now_);
    room_->Handle(kHost, Make(Intention::Type::Start), now_);
    room_->Handle(kHost, Nonce('\x11'), now_);
    room_->Handle(kGuest, Nonce('\x22'), now_);
    QCOMPARE(room_->phase(), Room::Phase::Playing);
  }

  // Starts the game and lets the first roll (Red's, a six) settle: Red then
  // owes the move of a piece onto its entry square.
  void OpenAndRollASix() {
    // The first scripted face is the six that Red's opening roll shows. As checked below, a face
    // of 6 appears in the game as DieValue 5.
    dice_.faces = {6, 6, 3};
    Open();
    Begin();
    // Without this the die is still turning, and both drops and rolls are refused with "rolling".
    Settle();
    QCOMPARE(room_->game().CurrentPlayer, 0);
    QCOMPARE(room_->game().DieValue, 5);
    QVERIFY(!room_->game().AwaitingRoll);
  }

  // Moves time forward by 5 × 80 = 400 ms in steps, calling Advance at each one. The checks that
  // follow each call rely on a roll having settled by then.
  void Settle() {
    for (int tick = 0; tick < 5; ++tick) {
      now_ += 80;
      room_->Advance(now_);
    }
  }

  // Returns an empty object when `to` has received nothing, so the value() checks that follow
  // simply fail instead of crashing.
  QJsonObject Last(ConnectionId to) { return out_.sent[to].empty() ? QJsonObject() : out_.sent[to].back(); }

  // The seat of `colour` in the last seats message (or welcome) `to` got.
  QJsonObject SeatSeenBy(ConnectionId to, int colour) {
    // Walks backwards so the newest seats list wins. A welcome counts too, because it also carries
    // "seats"; the array is indexed by colour.
    for (auto it = out_.sent[to].rbegin(); it != out_.sent[to].rend(); ++it) {
      if (it->value("type") == QLatin1String("seats") || it->value("type") == QLatin1String("welcome")) return it->value("seats").toArray()[colour].toObject();
    }
    return {};
  }

  // Counts the messages of one type sent to `to`. The hurry checks use it to prove a warning
  // arrives once and reaches only the player whose turn it is.
  int Count(ConnectionId to, const char* type) {
    int n = 0;
    for (const QJsonObject& message : out_.sent[to]) n += message.value("type") == QLatin1String(type) ? 1 : 0;
    return n;
  }

 private slots:
  // Every row runs against the position OpenAndRollASix leaves: Red to move after a six, with
  // nothing on the board yet. Squares travel as ints through SquareId, and the last column is the
  // refusal reason the room must send back.
  void refusedIntentionsChangeNothing_data() {
    QTest::addColumn<int>("sender");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("reason");
    auto row = [](const char* name, ConnectionId sender, Intention::Type type, Square from, Square to, const char* reason) {
      QTest::newRow(name) << static_cast<int>(sender) << static_cast<int>(type) << SquareId(from) << SquareId(to)
                          << QString::fromLatin1(reason);
    };
    // The square a Red yard piece reaches with this six. The test body finishes by making exactly
    // that move, to show the game still accepts it.
    const Square redEntry = TrackSquare(1);
    using T = Intention::Type;
    row("Blue rolls on Red's turn", kGuest, T::Roll, Square::None, Square::None, "not-your-turn");
    row("Red rolls instead of moving", kHost, T::Roll, Square::None, Square::None, "must-move");
    row("Blue moves on Red's turn", kGuest, T::Drop, YardSquare(1, 0), TrackSquare(11), "not-your-turn");
    row("Red moves a blue piece", kHost, T::Drop, YardSquare(1, 0), redEntry, "illegal-move");
    row("Red moves from an empty square", kHost, T::Drop, TrackSquare(5), TrackSquare(11), "illegal-move");
    row("Red moves to the wrong square", kHost, T::Drop, YardSquare(0, 0), TrackSquare(6), "illegal-move");
    row("Red drops into a yard", kHost, T::Drop, YardSquare(0, 0), YardSquare(0, 1), "illegal-move");
    row("Red drops a piece on itself", kHost, T::Drop, YardSquare(0, 0), YardSquare(0, 0), "illegal-move");
    row("Red skips into the home column", kHost, T::Drop, YardSquare(0, 0), HomeSquare(0, 0), "illegal-move");
    // After Begin the room is Playing, so even a well-formed reveal is too late.
    row("a nonce after the start", kGuest, T::Nonce, Square::None, Square::None, "already-started");
    row("the host starts again", kHost, T::Start, Square::None, Square::None, "already-started");
    row("a guest starts", kGuest, T::Start, Square::None, Square::None, "not-host");
    // The guest already holds a seat, so a second Join from the same connection is refused.
    row("a join from inside the room", kGuest, T::Join, Square::None, Square::None, "already-in-room");
    row("a stranger rolls", kStranger, T::Roll, Square::None, Square::None, "not-in-room");
  }

  void refusedIntentionsChangeNothing() {
    QFETCH(int, sender);
    QFETCH(int, type);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, reason);
    OpenAndRollASix();
    const WirePosition before = Capture(room_->game());
    const int sentBefore = out_.Count();
    // A Nonce row needs a real nonce payload. Every other type is built as a Drop and retyped on
    // the next line, so `from` and `to` (None for non-moves) ride along unused.
    Intention intention = type == static_cast<int>(Intention::Type::Nonce)
                              ? Nonce('\x33')
                              : Drop(static_cast<Square>(from), static_cast<Square>(to));
    intention.type = static_cast<Intention::Type>(type);
    // The refusal must echo this id, so a client can tell which of its intentions was turned down.
    intention.id = 77;
    room_->Handle(static_cast<ConnectionId>(sender), intention, now_);

    // The whole game state is compared, not just the squares, so a refusal may not touch the die,
    // the turn or anything else.
    QCOMPARE(Capture(room_->game()), before);
    QCOMPARE(out_.Count(), sentBefore + 1);  // the refusal, to the sender alone
    const QJsonObject answer = Last(static_cast<ConnectionId>(sender));
    QCOMPARE(answer.value("type").toString(), QStringLiteral("refused"));
    QCOMPARE(answer.value("reason").toString(), reason);
    QCOMPARE(answer.value("id").toInt(), 77);
    // And the game goes on: the legal move is still taken.
    room_->Handle(kHost, Drop(YardSquare(0, 0), TrackSquare(1)), now_);
    QCOMPARE(room_->game().SquareOwner(TrackSquare(1)), 1);
  }

  // The event is sent to both members. Its sequence number is one past the guest's previous
  // message, and it carries the input, a "news" list and a full position that must equal the
  // room's own game.
  void aLegalMoveIsBroadcastToEveryone() {
    OpenAndRollASix();
    const int seq = Last(kGuest).value("seq").toInt();
    room_->Handle(kHost, Drop(YardSquare(0, 2), TrackSquare(1)), now_);
    QCOMPARE(Last(kHost).value("type").toString(), QStringLiteral("event"));
    const QJsonObject event = Last(kGuest);
    QCOMPARE(event.value("seq").toInt(), seq + 1);
    QCOMPARE(event.value("input").toObject().value("kind").toString(), QStringLiteral("drop"));
    const QJsonObject moved = event.value("news").toArray().first().toObject();
    QCOMPARE(moved.value("what").toString(), QStringLiteral("moved"));
    QCOMPARE(moved.value("from").toString(), QStringLiteral("Red3"));
    QCOMPARE(moved.value("to").toString(), QStringLiteral("Image1"));
    QCOMPARE(WirePosition::FromJson(event.value("position").toObject()), Capture(room_->game()));
  }

  // The first six brings Red's piece onto TrackSquare(1) and earns another roll, scripted as a
  // second six. Dropping another yard piece onto that same square would change nothing, and it is
  // refused with the distinct reason "no-change".
  void aDropOntoTheOwnPieceIsRefusedAsNoChange() {
    OpenAndRollASix();
    room_->Handle(kHost, Drop(YardSquare(0, 0), TrackSquare(1)), now_);
    // The six earned another roll, which shows a six again.
    room_->Handle(kHost, Make(Intention::Type::Roll), now_);
    Settle();
    QCOMPARE(room_->game().DieValue, 5);
    const WirePosition before = Capture(room_->game());
    room_->Handle(kHost, Drop(YardSquare(0, 1), TrackSquare(1)), now_);
    QCOMPARE(Last(kHost).value("reason").toString(), QStringLiteral("no-change"));
    QCOMPARE(Capture(room_->game()), before);
  }

  // On the screen an emptied yard square cannot be picked up; over the
  // network nobody may drag a piece out of nothing either.
  void anEmptyYardSquareHoldsNoPiece() {
    // Two more sixes: one moves the piece from TrackSquare(1) to TrackSquare(7), six squares on,
    // and the next leaves Red again able to bring a piece out. Yard slot (0,0) has been empty
    // since the first move, so a six alone is not enough and the room must check that the chosen
    // source square holds a piece.
    OpenAndRollASix();
    dice_.faces = {6, 6};
    room_->Handle(kHost, Drop(YardSquare(0, 0), TrackSquare(1)), now_);
    room_->Handle(kHost, Make(Intention::Type::Roll), now_);
    Settle();
    room_->Handle(kHost, Drop(TrackSquare(1), TrackSquare(7)), now_);
    room_->Handle(kHost, Make(Intention::Type::Roll), now_);
    Settle();
    QCOMPARE(room_->game().DieValue, 5);
    QCOMPARE(room_->game().SquareOwner(TrackSquare(1)), 0);
    const WirePosition before = Capture(room_->game());
    room_->Handle(kHost, Drop(YardSquare(0, 0), TrackSquare(1)), now_);
    QCOMPARE(Last(kHost).value("reason").toString(), QStringLiteral("illegal-move"));
    QCOMPARE(Capture(room_->game()), before);
  }

  // No Settle after this Roll, so the die is still turning. Both the move and a second roll get
  // "rolling", and the game is unchanged.
  void aDropWhileTheDieTurnsIsRefused() {
    OpenAndRollASix();
    room_->Handle(kHost, Drop(YardSquare(0, 0), TrackSquare(1)), now_);
    room_->Handle(kHost, Make(Intention::Type::Roll), now_);
    const WirePosition before = Capture(room_->game());
    room_->Handle(kHost, Drop(TrackSquare(1), TrackSquare(7)), now_);
    QCOMPARE(Last(kHost).value("reason").toString(), QStringLiteral("rolling"));
    room_->Handle(kHost, Make(Intention::Type::Roll), now_);
    QCOMPARE(Last(kHost).value("reason").toString(), QStringLiteral("rolling"));
    QCOMPARE(Capture(room_->game()), before);
  }

  // Every nonce is committed to before any is shown, so nobody (the host,
  // whose program runs the server, included) picks one knowing the others.
  void theGameWaitsForCommittedNoncesAndTheHost() {
    // Walks through every refusal in the lobby: a guest's Start, a Start before all commitments, a
    // reveal before Start, a second commitment (the first one stands), a second Start, and a
    // reveal that does not match its commitment.
    Open();
    room_->Handle(kGuest, Make(Intention::Type::Start), now_);
    QCOMPARE(Last(kGuest).value("reason").toString(), QStringLiteral("not-host"));
    room_->Handle(kHost, Commit('\x11'), now_);
    room_->Handle(kHost, Make(Intention::Type::Start), now_);
    QCOMPARE(Last(kHost).value("reason").toString(), QStringLiteral("nonce-missing"));
    room_->Handle(kGuest, Nonce('\x22'), now_);
    QCOMPARE(Last(kGuest).value("reason").toString(), QStringLiteral("not-now"));
    room_->Handle(kGuest, Commit('\x22'), now_);
    room_->Handle(kGuest, Commit('\x23'), now_);
    QCOMPARE(Last(kGuest).value("reason").toString(), QStringLiteral("nonce-already"));
    // Start is accepted once both commitments are in, and it sends every member the list of
    // commitment hashes, two here.
    room_->Handle(kHost, Make(Intention::Type::Start), now_);
    QCOMPARE(Last(kGuest).value("type").toString(), QStringLiteral("commitments"));
    QCOMPARE(Last(kGuest).value("hashes").toArray().size(), 2);
    room_->Handle(kHost, Make(Intention::Type::Start), now_);
    QCOMPARE(Last(kHost).value("reason").toString(), QStringLiteral("already-started"));
    room_->Handle(kGuest, Nonce('\x23'), now_);
    QCOMPARE(Last(kGuest).value("reason").toString(), QStringLiteral("nonce-mismatch"));
    room_->Handle(kHost, Nonce('\x11'), now_);
    // One reveal is not enough; the phase stays Lobby until every committed player has revealed or
    // the reveal time runs out.
    QCOMPARE(room_->phase(), Room::Phase::Lobby);
    room_->Handle(kGuest, Nonce('\x22'), now_);
    QCOMPARE(room_->phase(), Room::Phase::Playing);
    // The message before the last one sent to the guest is the start event, which lists the
    // revealed nonces.
    const QJsonObject start = out_.sent[kGuest].rbegin()[1];
    const QJsonArray nonces = start.value("input").toObject().value("nonces").toArray();
    QCOMPARE(nonces.size(), 2);
    // Thirty-two bytes of 0x22 encode as "22" thirty-two times, which is 64 '2' characters.
    QCOMPARE(nonces[1].toString(), QString(64, QLatin1Char('2')));
  }

  // Every step happens at time 0, so the reveal deadline falls at 10 000 ms. At 9 999 ms the room
  // is still waiting, and one millisecond later it starts without Blue's reveal.
  void aPlayerWhoDoesNotRevealIsLeftOutOfTheDice() {
    RoomLimits limits;
    limits.revealMs = 10'000;
    Open(limits);
    room_->Handle(kHost, Commit('\x11'), now_);
    room_->Handle(kGuest, Commit('\x22'), now_);
    room_->Handle(kHost, Make(Intention::Type::Start), now_);
    room_->Handle(kHost, Nonce('\x11'), now_);
    now_ += 9'999;
    room_->Advance(now_);
    QCOMPARE(room_->phase(), Room::Phase::Lobby);
    now_ += 1;
    room_->Advance(now_);
    QCOMPARE(room_->phase(), Room::Phase::Playing);
    const QJsonObject start = out_.sent[kGuest].rbegin()[1];
    // Blue's commitment is still published but its nonce is absent, so only Red's nonce feeds the
    // dice.
    QCOMPARE(start.value("input").toObject().value("nonces").toArray().size(), 1);
    QCOMPARE(start.value("input").toObject().value("commitments").toArray().size(), 2);
  }

  void aPlayerBackDuringTheRevealIsAskedToReveal() {
    Open();
    // The first message to a new member carries its seat token in hex; this test and the ones
    // below hex-decode it for a rejoin.
    const QString token = out_.sent[kGuest].front().value("token").toString();
    room_->Handle(kHost, Commit('\x11'), now_);
    room_->Handle(kGuest, Commit('\x22'), now_);
    room_->Handle(kHost, Make(Intention::Type::Start), now_);
    room_->Disconnected(kGuest, now_);
    room_->Handle(kHost, Nonce('\x11'), now_);
    // Blue is disconnected but still committed, so the host's reveal alone does not start the
    // game.
    QCOMPARE(room_->phase(), Room::Phase::Lobby);
    Intention back = Make(Intention::Type::Join);
    back.code = room_->code();
    back.token = QByteArray::fromHex(token.toLatin1());
    // Rejoining on a fresh connection, 7, with the seat token is accepted, and the room sends that
    // connection the commitments again so the returning player knows to reveal.
    QVERIFY(room_->Join(7, back, now_));
    QVERIFY(std::any_of(out_.sent[7].begin(), out_.sent[7].end(),
                        [](const QJsonObject& m) { return m.value("type") == QLatin1String("commitments"); }));
    // A reveal from connection 7 counts for Blue's seat, so the game starts.
    room_->Handle(7, Nonce('\x22'), now_);
    QCOMPARE(room_->phase(), Room::Phase::Playing);
  }

  void onlyTheSeatTokenRejoins() {
    OpenAndRollASix();
    const QString token = out_.sent[kGuest].front().value("token").toString();
    room_->Disconnected(kGuest, now_);
    Intention wrong = Make(Intention::Type::Join);
    wrong.code = room_->code();
    wrong.token = QByteArray(16, '\x01');
    // A wrong token is refused with "bad-token". The connection is not kept, though the refusal is
    // still sent to it.
    QVERIFY(!room_->Join(5, wrong, now_));
    QCOMPARE(Last(5).value("reason").toString(), QStringLiteral("bad-token"));
    QVERIFY(!room_->HasConnection(5));
    Intention right = wrong;
    right.token = QByteArray::fromHex(token.toLatin1());
    QVERIFY(room_->Join(6, right, now_));
    const QJsonObject welcome = out_.sent[6].front();
    QCOMPARE(welcome.value("type").toString(), QStringLiteral("welcome"));
    // The welcome names the colour the token belongs to and carries the current position, so the
    // rejoined player resumes at once.
    QCOMPARE(welcome.value("colours").toArray().first().toString(), QStringLiteral("Blue"));
    QCOMPARE(WirePosition::FromJson(welcome.value("position").toObject()), Capture(room_->game()));
    QVERIFY(room_->game().IsHuman[1]);

    // A program started afresh shows the game as the room's window does,
    // the dice and the turn beside the board included.
    HeadlessWindow window;
    // The Game takes ownership of the ReplayRandom, but moving the unique_ptr does not move the
    // object, so the reference handed to Replica stays valid for as long as `game` lives.
    auto random = std::make_unique<ReplayRandom>();
    ReplayRandom& replay = *random;
    Game game(window, std::move(random));
    Replica replica(game, window, replay);
    QVERIFY2(replica.ApplyWelcome(welcome), qPrintable(replica.error()));
    const HeadlessWindow& shown = room_->window();
    // The replica's window must match the room's own headless window for each player's die face
    // and turn marker. The seats it shows must be exactly the active ones.
    for (int p = 0; p < kPlayers; ++p) {
      QCOMPARE(window.DieFace(p), shown.DieFace(p));
      QCOMPARE(window.TurnMarkerVisible(p), shown.TurnMarkerVisible(p));
      QCOMPARE(window.SeatVisible(p), game.IsActive[p]);
    }
    QCOMPARE(window.RollButtonEnabled(), shown.RollButtonEnabled());
    QCOMPARE(window.AutoRollEnabled(), shown.AutoRollEnabled());
    // The eight labels wrap around the players, so label n and label n + kPlayers carry the same
    // name.
    for (int label = 1; label <= 8; ++label) {
      QCOMPARE(window.LabelEmphasised(label), shown.LabelEmphasised(label));
      QCOMPARE(window.LabelCaption(label), game.PlayerNames[(label - 1) % kPlayers]);
    }
    // The six left its face on a die, where a new window's are blank.
    bool someFace = false;
    for (int p = 0; p < kPlayers; ++p) someFace = someFace || window.DieFace(p) != 0;
    QVERIFY(someFace);

    // A welcome with any malformed part is refused, and changes nothing:
    // not the window, not the game's names, not the dice check. The part at
    // fault comes last, after parts that would change something.
    const QJsonArray four{false, false, false, false};
    const QJsonArray eight{false, false, false, false, false, false, false, false};
    QJsonArray badName = welcome.value("names").toArray();
    badName.replace(kPlayers - 1, QStringLiteral("Bo\x07"));
    QJsonArray badCommitments = welcome.value("commitments").toArray();
    badCommitments.replace(0, badCommitments.at(0).toString().toUpper());
    const std::pair<const char*, QJsonValue> bad[] = {
        {"shown", QJsonObject{{"dice", QJsonArray{0, 7, 0, 0}}, {"markers", four}, {"emphasis", eight}}},
        {"shown", QJsonObject{{"dice", QJsonArray{0, 1.5, 0, 0}}, {"markers", four}, {"emphasis", eight}}},
        {"shown", QJsonObject{{"dice", QJsonArray{0, 0, 0, 0}}, {"markers", QJsonArray{1, 0, 0, 0}},
                              {"emphasis", eight}}},
        {"shown", QJsonObject{{"dice", QJsonArray{0, 0, 0, 0}}, {"markers", four}, {"emphasis", four}}},
        {"names", badName},
        {"commitments", badCommitments},
    };
    // Each bad welcome goes to a fresh game, window and replica. insert() replaces the good field
    // in a copy of the real welcome, so nothing else about the message is wrong.
    for (const auto& [field, value] : bad) {
      QJsonObject message = welcome;
      message.insert(field, value);
      HeadlessWindow other;
      auto otherRandom = std::make_unique<ReplayRandom>();
      ReplayRandom& otherReplay = *otherRandom;
      Game otherGame(other, std::move(otherRandom));
      const auto namesBefore = otherGame.PlayerNames;
      Replica refused(otherGame, other, otherReplay);
      // On failure the offending field and value are printed as JSON.
      QVERIFY2(!refused.ApplyWelcome(message), qPrintable(QJsonDocument(QJsonObject{{field, value}}).toJson()));
      // Even the parts that come before the bad one must leave no trace: captions, names, dice
      // faces, commitment, sequence number and the started flag all stay as they were in a new
      // replica.
      QCOMPARE(other.LabelCaption(1), HeadlessWindow().LabelCaption(1));
      QVERIFY(otherGame.PlayerNames == namesBefore);
      QCOMPARE(refused.dice().FacesSeen(), 0);
      QVERIFY(refused.dice().commitment().isEmpty());
      QCOMPARE(refused.seq(), quint64{0});
      QVERIFY(!refused.started());
    }
  }

  // With the turn limit at 5000 ms, Red's silence after the settled six hands its seat to the
  // computer, which makes the owed move onto TrackSquare(1). Resume gives the seat back to the
  // person.
  void nobodyCanStallTheGame() {
    RoomLimits limits;
    limits.graceMs = 1000;
    limits.turnLimitMs = 5000;
    dice_.faces = {6, 6, 3};
    Open(limits);
    Begin();
    Settle();
    // Red owes a move and stays silent: past the turn limit the computer makes it.
    now_ += 5000;
    room_->Advance(now_);
    QVERIFY(!room_->game().IsHuman[0]);
    QCOMPARE(room_->game().SquareOwner(TrackSquare(1)), 1);
    // Red takes its seat back.
    room_->Handle(kHost, Make(Intention::Type::Resume), now_);
    QVERIFY(room_->game().IsHuman[0]);
    // Blue goes away; within the grace period its seat waits, then the computer plays it.
    room_->Disconnected(kGuest, now_);
    now_ += 999;
    room_->Advance(now_);
    QVERIFY(room_->game().IsHuman[1]);
    now_ += 1;
    room_->Advance(now_);
    QVERIFY(!room_->game().IsHuman[1]);
  }

  // How Red's player loses the seat to the computer, and how they come
  // back: every member is told why, and the seat returns only to a player
  // who did not leave.
  void theComputerStandsInForAPersonAndSaysWhy_data() {
    QTest::addColumn<QString>("lost");
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("why");
    QTest::newRow("idle, then a roll") << "idle" << "roll" << "idle";
    QTest::newRow("idle, then a move") << "idle" << "drop" << "idle";
    QTest::newRow("idle, then the button") << "idle" << "resume" << "idle";
    QTest::newRow("away, then a rejoin") << "away" << "rejoin" << "away";
    QTest::newRow("away past the turn limit too") << "away late" << "rejoin" << "away";
    QTest::newRow("left for good") << "left" << "rejoin" << "left";
  }

  // The hurry warning falls at the turn limit minus hurryMs: 5000 − 2000 = 3000 ms after the roll
  // settles. The seat is taken at 5000 ms, unless the player disconnects or leaves first.
  void theComputerStandsInForAPersonAndSaysWhy() {
    QFETCH(QString, lost);
    QFETCH(QString, back);
    QFETCH(QString, why);
    RoomLimits limits;
    limits.graceMs = 1000;
    limits.turnLimitMs = 5000;
    limits.hurryMs = 2000;
    dice_.faces = {6, 6, 3};
    Open(limits);
    // Red's seat token, taken from the first message the host received, is used by the rejoin
    // rows.
    const QByteArray token = QByteArray::fromHex(out_.sent[kHost].front().value("token").toString().toLatin1());
    Begin();
    Settle();
    QCOMPARE(SeatSeenBy(kGuest, 0).value("control").toString(), QStringLiteral("person"));

    if (lost == QLatin1String("idle")) {
      // Red owes a move: its player alone is warned, once, before the limit.
      now_ += 2999;
      room_->Advance(now_);
      QCOMPARE(Count(kHost, "hurry"), 0);
      now_ += 1;
      room_->Advance(now_);
      // A second Advance at the same moment must not send the warning again.
      room_->Advance(now_);
      QCOMPARE(Count(kHost, "hurry"), 1);
      QCOMPARE(Count(kGuest, "hurry"), 0);
      // The warning says 2 seconds, the 2000 ms left before the turn limit.
      QCOMPARE(Last(kHost), (QJsonObject{{"type", "hurry"}, {"colour", "Red"}, {"seconds", 2}}));
      now_ += 2000;
      room_->Advance(now_);
    } else if (lost.startsWith(QLatin1String("away"))) {
      room_->Disconnected(kHost, now_);
      // Gone past the turn limit before the grace ran out, the player is
      // still away rather than idle.
      now_ += lost == QLatin1String("away late") ? 5000 : 1000;
      room_->Advance(now_);
    } else {
      room_->Handle(kHost, Make(Intention::Type::Leave), now_);
    }
    QVERIFY(!room_->game().IsHuman[0]);
    for (const ConnectionId member : {kHost, kGuest}) {
      // Red's own view is checked only in the idle case; in the others its connection has
      // disconnected or left the room.
      if (lost != QLatin1String("idle") && member == kHost) continue;
      const QJsonObject red = SeatSeenBy(member, 0);
      QCOMPARE(red.value("control").toString(), QStringLiteral("computer"));
      QCOMPARE(red.value("why").toString(), why);
    }

    if (back == QLatin1String("rejoin")) {
      Intention rejoin = Make(Intention::Type::Join);
      rejoin.code = room_->code();
      rejoin.token = token;
      // The return value is not checked, because in the "left" row the seat must stay with the
      // computer either way.
      room_->Join(kStranger, rejoin, now_);
    } else if (back == QLatin1String("drop")) {
      // Any move, even one the rules then refuse, brings the player back.
      room_->Handle(kHost, Drop(YardSquare(0, 1), TrackSquare(30)), now_);
    } else {
      room_->Handle(kHost, Make(back == QLatin1String("roll") ? Intention::Type::Roll : Intention::Type::Resume), now_);
    }
    // Only a player who left for good does not get the seat back.
    const bool returns = why != QLatin1String("left");
    QCOMPARE(room_->game().IsHuman[0], returns);
    const QJsonObject red = SeatSeenBy(kGuest, 0);
    QCOMPARE(red.value("control").toString(), returns ? QStringLiteral("person") : QStringLiteral("computer"));
    // "why" appears only while the computer holds the seat, and it is removed once the person is
    // back.
    QCOMPARE(red.contains("why"), !returns);
  }

  // Builds the room by hand: a strong computer seat named "Deep" at colour 2, and a guest seat
  // that nobody joins. No limits are passed, so the room's defaults apply.
  void anUntakenSeatIsTheComputersFromTheStart() {
    out_.sent.clear();
    now_ = 0;
    std::array<SeatRequest, kPlayers> seats{};
    seats[0] = {SeatKind::Host, QStringLiteral("Ann")};
    seats[1] = {SeatKind::Guest, {}};
    seats[2] = {SeatKind::Computer, QStringLiteral("Deep"), true};
    room_ = std::make_unique<Room>(QStringLiteral("7KQ3-M9XD-2PWA-H4TE"), seats, out_, now_, &dice_);
    room_->AddHost(kHost, -1, now_);
    // The seats list shows strength only for the computer seat, and before the game starts.
    QCOMPARE(SeatSeenBy(kHost, 2).value("strength").toString(), QStringLiteral("strong"));
    QVERIFY(!SeatSeenBy(kHost, 1).contains("strength"));
    // Only the host is present, so its commitment and reveal alone are enough to start.
    room_->Handle(kHost, Commit('\x11'), now_);
    room_->Handle(kHost, Make(Intention::Type::Start), now_);
    room_->Handle(kHost, Nonce('\x11'), now_);
    QCOMPARE(room_->phase(), Room::Phase::Playing);

    const QJsonObject blue = SeatSeenBy(kHost, 1);
    QCOMPARE(blue.value("control").toString(), QStringLiteral("computer"));
    // The open guest seat goes to the computer at the start, with "untaken" as its reason.
    QCOMPARE(blue.value("why").toString(), QStringLiteral("untaken"));
    // A computer seat plays as it was made; there is no one to wait for.
    QVERIFY(!SeatSeenBy(kHost, 2).contains("why"));
    QVERIFY(room_->game().IsStrong[2]);
    QVERIFY(!room_->game().IsStrong[1]);
    QJsonObject start;
    // The first event sent to the host is the start, which lists each seat's setup.
    for (const QJsonObject& message : out_.sent[kHost]) {
      if (message.value("type") == QLatin1String("event") && start.isEmpty()) start = message;
    }
    const QJsonArray started = start.value("input").toObject().value("seats").toArray();
    QCOMPARE(started[2].toObject().value("strong").toBool(), true);
    QVERIFY(!started[1].toObject().contains("strong"));
    // The position carries one strength flag per colour, true only for the computer seat made
    // strong.
    QCOMPARE(start.value("position").toObject().value("strong").toArray(), (QJsonArray{false, false, true, false}));
  }

  // Once every member is gone, the room ends when emptyMs has passed.
  void anEmptyRoomEnds() {
    RoomLimits limits;
    limits.emptyMs = 10'000;
    Open(limits);
    Begin();
    room_->Disconnected(kHost, now_);
    room_->Disconnected(kGuest, now_);
    // NextWake may not promise a later time than the deadline for the empty room, or a server
    // driving Advance from it would keep the room open too long.
    QCOMPARE(room_->NextWake() <= now_ + 10'000, true);
    now_ += 10'000;
    room_->Advance(now_);
    QCOMPARE(room_->phase(), Room::Phase::Ended);
  }
};

// Runs every private slot as a test under a QCoreApplication, so no display is needed. The
// included moc file supplies the Q_OBJECT code for a class defined in this .cpp.
QTEST_GUILESS_MAIN(RoomTest)
#include "test_room.moc"
