// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// brisko-load: a load generator for brisko-qorva-server.
//
// It opens rooms of four network players on a server started separately on
// this machine's loopback interface, plays their games through the protocol
// (a create, three joins, the nonces, the start, then rolls and drops), and
// measures what a player would feel and what the server pays for it:
// connections held, intentions per second, the time from sending a roll or a
// drop to receiving the event that carries it, and the server's resident
// memory and processor time per room.
//
// Each room keeps one copy of the game (the host's), checked against every
// event's position as any client does; the other three players read what
// they are sent and act when the copy says their colour owes the next step.
// The generator only ever talks to 127.0.0.0/8, holds a bounded number of
// rooms and stops by itself.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <openssl/crypto.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <sstream>
#include <string>
#include <vector>

#include "client/bot_player.h"
#include "client/client_connection.h"
#include "server/epoll_dispatcher.h"
#include "protocol/fair_dice.h"
#include "game.h"
#include "protocol/hand_over.h"
#include "headless_window.h"
#include "protocol/invitation.h"
#include "protocol/protocol.h"
#include "client/replica.h"
#include "protocol/secure_random.h"

namespace {

using brisko::Game;
using brisko::HeadlessWindow;
using brisko::kPlayers;
using brisko::net::ClientConnection;
using brisko::net::Invitation;
using brisko::net::Replica;
using brisko::net::ReplayRandom;

using Clock = std::chrono::steady_clock;

qint64 NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

constexpr int kMaxRooms = 5000;
constexpr int kMaxThreads = 16;
constexpr int kMaxDurationS = 900;

struct Options {
  Invitation server;
  int rooms = 10;
  int paceMs = 1000;
  int durationS = 30;
  int warmupS = 5;
  int rampPerSecond = 100;
  int threads = 2;
  int serverPid = 0;
  bool qtEventLoop = false;
};

// What every worker adds to; the main thread reads it.
struct Totals {
  std::atomic<bool> measuring{false};
  std::atomic<long> connections{0};  // open now
  std::atomic<long> playing{0};      // rooms whose game has started, now
  std::atomic<long> between{0};      // rooms between a game's end and the next one's start
  std::atomic<long> intentions{0};   // rolls and drops sent
  std::atomic<long> received{0};     // messages received by all players
  std::atomic<long> refusals{0};
  std::atomic<long> games{0};        // games played to their end
  std::atomic<long> verified{0};     // of which the dice checked out
  std::atomic<long> failures{0};     // a copy that left the server's game, a lost connection
  std::atomic<long> reported{0};
};

Totals totals;

void Report(const QString& line) {
  // The first few problems are worth reading; thousands of copies are not.
  if (totals.reported.fetch_add(1) < 10) std::fprintf(stderr, "brisko-load: %s\n", qPrintable(line));
}

// Processor time (user + system) of a process in seconds, from /proc.
std::optional<double> CpuSeconds(int pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) stime = std::stod(field);
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Time a process's threads spent runnable but waiting for a processor, in
// seconds (second field of /proc/PID/task/TID/schedstat): on a shared
// machine, what the other processes took from it.
double WaitSeconds(int pid) {
  double total = 0;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  if (QDir tasksDir(QString::fromStdString(dir)); tasksDir.exists()) {
    for (const QString& tid : tasksDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      std::ifstream file(dir + "/" + tid.toStdString() + "/schedstat");
      double run = 0, wait = 0;
      if (file >> run >> wait) total += wait / 1e9;
    }
  }
  return total;
}

// A line of /proc/PID/status in KiB ("VmRSS", "VmHWM").
std::optional<long> StatusKib(int pid, const char* key) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(file, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return std::nullopt;
}

class Worker;

// One room: four connections, the host's copy of the game, and whose turn it
// is to send what.
class LoadRoom : public QObject {
 public:
  LoadRoom(Worker& worker, int index);
  void Begin();
  void Act();
  void Abort();

 private:
  enum class State { Connecting, Lobby, Playing, Leaving, Dead };

  void OnMessage(int player, const QJsonObject& message);
  void OnHostEvent(const QJsonObject& event);
  void Consider();
  void Send(int player, QJsonObject message);
  void Fail(const QString& why);
  void NewGame();
  std::optional<QJsonObject> ChooseDrop() const;

  Worker& worker_;
  int index_;
  std::array<ClientConnection*, kPlayers> clients_{};
  std::array<bool, kPlayers> open_{};
  std::unique_ptr<HeadlessWindow> window_;
  ReplayRandom* random_ = nullptr;
  std::unique_ptr<Game> game_;
  std::unique_ptr<Replica> replica_;
  State state_ = State::Connecting;
  QString code_;
  int noncesAccepted_ = 0;
  std::array<QByteArray, kPlayers> nonces_;
  qint64 nextId_ = 1;
  // The intention on its way: who sent it, which kind, when.
  int pendingPlayer_ = -1;
  QString pendingKind_;
  qint64 pendingSentUs_ = 0;
  qint64 lastSentUs_ = 0;
  // The host's copy was at this event when the intention was sent: the
  // event carrying it comes later, and the sender may still be reading
  // older events (another colour's roll) when its own is on its way.
  quint64 pendingAfterSeq_ = 0;
  // The event the sender has seen; the host's copy must have it too before
  // the next step is chosen from it.
  quint64 awaitSeq_ = 0;
  bool counted_ = false;
  bool between_ = false;
};

// A thread's share of the rooms, with one timer for all their next steps.
class Worker : public QObject {
 public:
  Worker(const Options& options, int rooms, double rampPerSecond) : options_(options), rooms_(rooms), ramp_(rampPerSecond) {}

  void Begin() {
    tick_ = new QTimer(this);
    tick_->setSingleShot(true);
    tick_->setTimerType(Qt::PreciseTimer);
    connect(tick_, &QTimer::timeout, this, [this] { RunDue(); });
    ramp_timer_ = new QTimer(this);
    ramp_timer_->setInterval(20);
    connect(ramp_timer_, &QTimer::timeout, this, [this] { Ramp(); });
    rampStartUs_ = NowUs();
    ramp_timer_->start();
    Ramp();
  }

  void Stop() {
    if (ramp_timer_ != nullptr) ramp_timer_->stop();
    if (tick_ != nullptr) tick_->stop();
    for (auto& room : rooms_list_) room->Abort();
    rooms_list_.clear();
  }

  // Runs the room's next step at `dueUs` (microseconds on the steady clock).
  void ScheduleAt(int room, qint64 dueUs) {
    due_.push({dueUs, room});
    Rearm();
  }

  void RecordLatency(qint64 us) {
    QMutexLocker lock(&mutex_);
    latencies_.push_back(static_cast<float>(us) / 1000.0f);
  }

  std::vector<float> TakeLatencies() {
    QMutexLocker lock(&mutex_);
    return std::move(latencies_);
  }

  const Options& options() const { return options_; }

 private:
  void Ramp() {
    const double elapsed = (NowUs() - rampStartUs_) / 1e6;
    const int target = std::min(rooms_, static_cast<int>(elapsed * ramp_) + 1);
    while (static_cast<int>(rooms_list_.size()) < target) {
      rooms_list_.push_back(std::make_unique<LoadRoom>(*this, static_cast<int>(rooms_list_.size())));
      rooms_list_.back()->Begin();
    }
    if (static_cast<int>(rooms_list_.size()) >= rooms_) ramp_timer_->stop();
  }

  void Rearm() {
    if (due_.empty()) return;
    const qint64 wait = std::max<qint64>(0, due_.top().first - NowUs());
    const int ms = static_cast<int>((wait + 999) / 1000);
    if (!tick_->isActive() || tick_->remainingTime() > ms) tick_->start(ms);
  }

  void RunDue() {
    const qint64 now = NowUs();
    while (!due_.empty() && due_.top().first <= now) {
      const int room = due_.top().second;
      due_.pop();
      if (room < static_cast<int>(rooms_list_.size())) rooms_list_[room]->Act();
    }
    Rearm();
  }

  const Options& options_;
  int rooms_;
  double ramp_;
  qint64 rampStartUs_ = 0;
  QTimer* tick_ = nullptr;
  QTimer* ramp_timer_ = nullptr;
  std::vector<std::unique_ptr<LoadRoom>> rooms_list_;
  std::priority_queue<std::pair<qint64, int>, std::vector<std::pair<qint64, int>>, std::greater<>> due_;
  QMutex mutex_;
  std::vector<float> latencies_;
};

LoadRoom::LoadRoom(Worker& worker, int index) : worker_(worker), index_(index) {
  for (int p = 0; p < kPlayers; ++p) {
    clients_[p] = new ClientConnection(this);
    connect(clients_[p], &ClientConnection::opened, this, [this, p] {
      open_[p] = true;
      totals.connections.fetch_add(1);
      if (p == 0) {
        QJsonArray seats{QJsonObject{{"kind", "host"}, {"name", QStringLiteral("Load %1").arg(index_)}}};
        for (int g = 1; g < kPlayers; ++g) seats.append(QJsonObject{{"kind", "guest"}});
        clients_[0]->Send(QJsonObject{{"type", "create"}, {"seats", seats}});
      } else {
        clients_[p]->Send(QJsonObject{{"type", "join"},
                                      {"code", code_},
                                      {"name", QStringLiteral("Load %1.%2").arg(index_).arg(p)},
                                      {"colour", QLatin1String(brisko::kColourNames[p])}});
      }
    });
    connect(clients_[p], &ClientConnection::received, this, [this, p](const QJsonObject& m) { OnMessage(p, m); });
    connect(clients_[p], &ClientConnection::closed, this, [this, p](const QString& reason) {
      if (open_[p]) totals.connections.fetch_sub(1);
      open_[p] = false;
      if (state_ != State::Dead) Fail(QStringLiteral("player %1 of room %2 lost its connection: %3").arg(p).arg(index_).arg(reason));
    });
  }
}

void LoadRoom::NewGame() {
  window_ = std::make_unique<HeadlessWindow>();
  auto random = std::make_unique<ReplayRandom>();
  random_ = random.get();
  game_ = std::make_unique<Game>(*window_, std::move(random));
  window_->Attach(game_.get());
  replica_ = std::make_unique<Replica>(*game_, *window_, *random_);
  noncesAccepted_ = 0;
  pendingPlayer_ = -1;
  awaitSeq_ = 0;
  code_.clear();
}

void LoadRoom::Begin() {
  NewGame();
  clients_[0]->Open(worker_.options().server);
}

void LoadRoom::Abort() {
  state_ = State::Dead;
  for (ClientConnection* c : clients_) {
    c->disconnect(this);
    c->Abort();
  }
  for (bool& open : open_) {
    if (open) totals.connections.fetch_sub(1);
    open = false;
  }
  if (counted_) totals.playing.fetch_sub(1);
  if (between_) totals.between.fetch_sub(1);
  counted_ = false;
  between_ = false;
}

void LoadRoom::Fail(const QString& why) {
  if (state_ == State::Dead) return;
  Report(why);
  totals.failures.fetch_add(1);
  Abort();
}

void LoadRoom::Send(int player, QJsonObject message) {
  message.insert("id", nextId_++);
  clients_[player]->Send(message);
}

void LoadRoom::OnMessage(int player, const QJsonObject& message) {
  if (state_ == State::Dead) return;
  totals.received.fetch_add(1, std::memory_order_relaxed);
  const QString type = message.value(QLatin1String("type")).toString();
  if (type == QLatin1String("event")) {
    // The time a player waits for its own step to come back.
    const auto seq = static_cast<quint64>(message.value(QLatin1String("seq")).toDouble(0));
    if (player == pendingPlayer_ && seq > pendingAfterSeq_ &&
        message.value(QLatin1String("input")).toObject().value(QLatin1String("kind")).toString() == pendingKind_) {
      if (totals.measuring.load(std::memory_order_relaxed)) worker_.RecordLatency(NowUs() - pendingSentUs_);
      pendingPlayer_ = -1;
      awaitSeq_ = seq;
      if (player != 0) Consider();
    }
    if (player == 0) OnHostEvent(message);
  } else if (type == QLatin1String("welcome")) {
    if (player == 0) {
      code_ = message.value(QLatin1String("code")).toString();
      if (!replica_->ApplyWelcome(message)) return Fail(replica_->error());
      state_ = State::Lobby;
      for (int g = 1; g < kPlayers; ++g) {
        if (open_[g]) {
          clients_[g]->Send(QJsonObject{{"type", "join"},
                                        {"code", code_},
                                        {"name", QStringLiteral("Load %1.%2").arg(index_).arg(g)},
                                        {"colour", QLatin1String(brisko::kColourNames[g])}});
        } else {
          clients_[g]->Open(worker_.options().server);
        }
      }
    }
    // Commit to a nonce now; reveal it when the host has started.
    nonces_[player] = brisko::net::SecureRandomBytes(brisko::net::kNonceBytes);
    if (player == 0) replica_->dice().SetOwnNonce(nonces_[player]);
    Send(player, QJsonObject{{"type", "nonce"},
                             {"hash", QString::fromLatin1(brisko::net::Commitment(nonces_[player]).toHex())}});
  } else if (type == QLatin1String("commitments")) {
    Send(player, QJsonObject{{"type", "nonce"}, {"value", QString::fromLatin1(nonces_[player].toHex())}});
  } else if (type == QLatin1String("ok")) {
    if (message.value(QLatin1String("for")).toString() == QLatin1String("nonce") && ++noncesAccepted_ == kPlayers) {
      Send(0, QJsonObject{{"type", "start"}});
    }
  } else if (type == QLatin1String("refused")) {
    totals.refusals.fetch_add(1);
    Report(QStringLiteral("room %1 player %2 refused: %3 for %4")
               .arg(index_)
               .arg(player)
               .arg(message.value(QLatin1String("reason")).toString(), message.value(QLatin1String("for")).toString()));
    if (player == pendingPlayer_) {
      pendingPlayer_ = -1;
      // Try again a little later from the copy of the game.
      worker_.ScheduleAt(index_, NowUs() + 100'000);
    }
  } else if (type == QLatin1String("reveal") && player == 0) {
    const QByteArray secret = QByteArray::fromHex(message.value(QLatin1String("secret")).toString().toLatin1());
    totals.games.fetch_add(1);
    if (replica_->dice().Check(secret).verified) {
      totals.verified.fetch_add(1);
    } else {
      Report(QStringLiteral("room %1: the dice did not check out").arg(index_));
    }
    // Everybody leaves; the host opens the next room on the same connection
    // and the others join it there.
    state_ = State::Leaving;
    if (counted_) {
      totals.playing.fetch_sub(1);
      totals.between.fetch_add(1);
      between_ = true;
    }
    counted_ = false;
    for (int p = 0; p < kPlayers; ++p) Send(p, QJsonObject{{"type", "leave"}});
    NewGame();
    state_ = State::Connecting;
    QJsonArray seats{QJsonObject{{"kind", "host"}, {"name", QStringLiteral("Load %1").arg(index_)}}};
    for (int g = 1; g < kPlayers; ++g) seats.append(QJsonObject{{"kind", "guest"}});
    clients_[0]->Send(QJsonObject{{"type", "create"}, {"seats", seats}});
  }
}

void LoadRoom::OnHostEvent(const QJsonObject& event) {
  if (!replica_->ApplyEvent(event)) return Fail(QStringLiteral("room %1: %2").arg(index_).arg(replica_->error()));
  if (state_ == State::Lobby && replica_->started()) {
    state_ = State::Playing;
    counted_ = true;
    totals.playing.fetch_add(1);
    if (between_) totals.between.fetch_sub(1);
    between_ = false;
    // Rooms start at their own moments within the pace, not in step.
    const int pace = worker_.options().paceMs;
    lastSentUs_ = NowUs() - static_cast<qint64>(QRandomGenerator::global()->bounded(std::max(pace, 1))) * 1000;
  }
  Consider();
}

void LoadRoom::Consider() {
  if (state_ != State::Playing || pendingPlayer_ >= 0 || replica_->rolling() || replica_->seq() < awaitSeq_) return;
  worker_.ScheduleAt(index_, std::max(NowUs(), lastSentUs_ + worker_.options().paceMs * 1000LL));
}

std::optional<QJsonObject> LoadRoom::ChooseDrop() const {
  // A move the drag-over rule accepts, the furthest piece first.
  const auto move = brisko::net::FurthestPieceFirst(*game_);
  if (!move) return std::nullopt;
  return QJsonObject{{"type", "drop"},
                     {"from", QString::fromStdString(brisko::SquareName(move->source))},
                     {"to", QString::fromStdString(brisko::SquareName(move->destination))}};
}

void LoadRoom::Act() {
  if (state_ != State::Playing || pendingPlayer_ >= 0 || replica_->rolling() || replica_->seq() < awaitSeq_) return;
  const qint64 now = NowUs();
  const qint64 due = lastSentUs_ + worker_.options().paceMs * 1000LL;
  if (now < due) {
    worker_.ScheduleAt(index_, due);
    return;
  }
  const Game& game = *game_;
  const int owing = brisko::net::OwingPlayer(game);
  if (!game.IsHuman[owing]) return;  // the server's computer plays this seat now
  QJsonObject intention;
  if (game.AwaitingRoll) {
    intention = QJsonObject{{"type", "roll"}};
  } else if (auto drop = ChooseDrop()) {
    intention = *drop;
  } else {
    return Fail(QStringLiteral("room %1: no move found after a roll").arg(index_));
  }
  pendingPlayer_ = owing;
  pendingKind_ = intention.value(QLatin1String("type")).toString();
  pendingSentUs_ = now;
  pendingAfterSeq_ = replica_->seq();
  lastSentUs_ = now;
  totals.intentions.fetch_add(1, std::memory_order_relaxed);
  Send(owing, intention);
}

// Thousands of sockets need thousands of descriptors.
long RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  getrlimit(RLIMIT_NOFILE, &limit);
  return static_cast<long>(limit.rlim_cur);
}

double Percentile(std::vector<float>& sorted, double p) {
  if (sorted.empty()) return NAN;
  const double rank = p / 100.0 * (sorted.size() - 1);
  const auto low = static_cast<size_t>(std::floor(rank));
  const auto high = std::min(sorted.size() - 1, low + 1);
  return sorted[low] + (sorted[high] - sorted[low]) * (rank - low);
}

std::optional<Options> ParseOptions(const QStringList& arguments, QString* error) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Plays rooms of four network players against a brisko-qorva-server on this machine's loopback\n"
      "interface and reports connections, intentions per second, the time from an intention to the\n"
      "event that carries it, and the server's memory and processor time per room."));
  parser.addHelpOption();
  const QCommandLineOption url("url", "Server address, ws:// or wss:// on 127.0.0.0/8 (default ws://127.0.0.1:7427).", "url");
  const QCommandLineOption fingerprint("fingerprint", "SHA-256 of the server's certificate in hex, for wss.", "hex");
  const QCommandLineOption rooms("rooms", QStringLiteral("Rooms of four players, 1 to %1 (default 10).").arg(kMaxRooms), "n");
  const QCommandLineOption pace("pace-ms", "Time between two intentions of a room; 0 plays at full speed (default 1000).", "ms");
  const QCommandLineOption duration("duration", QStringLiteral("Seconds measured, 1 to %1 (default 30).").arg(kMaxDurationS), "s");
  const QCommandLineOption warmup("warmup", "Seconds played after every room has started, before measuring (default 5).", "s");
  const QCommandLineOption ramp("ramp", "Rooms opened per second (default 100).", "n");
  const QCommandLineOption threads("threads", QStringLiteral("Threads the rooms are spread over, 1 to %1 (default 2).").arg(kMaxThreads), "n");
  const QCommandLineOption pid("server-pid", "The server's process id, for its memory and processor time.", "pid");
  const QCommandLineOption qtLoop("qt-event-loop", "Qt's own event loop in the threads instead of an epoll set.");
  parser.addOptions({url, fingerprint, rooms, pace, duration, warmup, ramp, threads, pid, qtLoop});
  if (!parser.parse(arguments)) {
    *error = parser.errorText();
    return std::nullopt;
  }
  if (parser.isSet("help")) {
    std::fputs(qPrintable(parser.helpText()), stdout);
    std::exit(0);
  }
  auto number = [&](const QCommandLineOption& option, int fallback, int low, int high) -> std::optional<int> {
    if (!parser.isSet(option)) return fallback;
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < low || value > high) {
      *error = QStringLiteral("--%1 needs a number from %2 to %3").arg(option.names().first()).arg(low).arg(high);
      return std::nullopt;
    }
    return value;
  };
  Options o;
  const auto r = number(rooms, 10, 1, kMaxRooms);
  const auto pc = number(pace, 1000, 0, 60'000);
  const auto d = number(duration, 30, 1, kMaxDurationS);
  const auto w = number(warmup, 5, 0, 120);
  const auto rp = number(ramp, 100, 1, 10'000);
  const auto t = number(threads, 2, 1, kMaxThreads);
  const auto sp = number(pid, 0, 1, 1 << 30);
  if (!r || !pc || !d || !w || !rp || !t || !sp) return std::nullopt;
  o.rooms = *r, o.paceMs = *pc, o.durationS = *d, o.warmupS = *w, o.rampPerSecond = *rp, o.threads = *t, o.serverPid = *sp;
  o.qtEventLoop = parser.isSet(qtLoop);

  const QUrl address(parser.isSet(url) ? parser.value(url) : QStringLiteral("ws://127.0.0.1:7427"));
  const QHostAddress host(address.host());
  if (!address.isValid() || (address.scheme() != "ws" && address.scheme() != "wss")) {
    *error = QStringLiteral("--url needs ws://ADDRESS:PORT or wss://ADDRESS:PORT");
    return std::nullopt;
  }
  // Only this machine: a load generator aimed elsewhere is an attack.
  if (host.protocol() != QAbstractSocket::IPv4Protocol || !host.isInSubnet(QHostAddress("127.0.0.0"), 8)) {
    *error = QStringLiteral("--url must name an address in 127.0.0.0/8");
    return std::nullopt;
  }
  o.server.host = host.toString();
  o.server.port = static_cast<quint16>(address.port(brisko::net::kDefaultPort));
  o.server.tls = address.scheme() == "wss";
  if (o.server.tls) {
    o.server.fingerprint = QByteArray::fromHex(parser.value(fingerprint).toLatin1());
    if (o.server.fingerprint.size() != 32) {
      *error = QStringLiteral("wss needs --fingerprint with the certificate's SHA-256 (64 hex digits)");
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace

int main(int argc, char* argv[]) {
  // GLib's event loop keeps socket notifiers in lists, and Qt switches a
  // socket's write notifier on and off for every message: with thousands of
  // sockets that alone would make the generator the bottleneck. Qt's own
  // dispatcher keeps them in a hash.
  if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  QCoreApplication app(argc, argv);
  QString error;
  const auto parsed = ParseOptions(QCoreApplication::arguments(), &error);
  if (!parsed) {
    std::fprintf(stderr, "brisko-load: %s\n", qPrintable(error));
    return 2;
  }
  const Options options = *parsed;
  const long descriptors = RaiseDescriptorLimit();
  if (descriptors < options.rooms * kPlayers + 64L) {
    std::fprintf(stderr, "brisko-load: %d rooms need %d descriptors; this process may have %ld\n", options.rooms,
                 options.rooms * kPlayers + 64, descriptors);
    return 2;
  }
  const int pid = options.serverPid;
  if (pid != 0 && !CpuSeconds(pid)) {
    std::fprintf(stderr, "brisko-load: no process %d\n", pid);
    return 2;
  }
  const std::optional<long> baseRss = pid ? StatusKib(pid, "VmRSS") : std::nullopt;

  // The rooms, spread over the threads.
  const int threadCount = std::min(options.threads, options.rooms);
  std::vector<QThread*> threads;
  std::vector<Worker*> workers;
  for (int t = 0; t < threadCount; ++t) {
    const int share = options.rooms / threadCount + (t < options.rooms % threadCount ? 1 : 0);
    auto* worker = new Worker(options, share, static_cast<double>(options.rampPerSecond) * share / options.rooms);
    auto* thread = new QThread;
    // Each thread holds thousands of sockets: an epoll set, not Qt's poll of
    // them all at every turn.
    if (!options.qtEventLoop) thread->setEventDispatcher(new brisko::net::EpollDispatcher);
    worker->moveToThread(thread);
    // OpenSSL keeps a random generator per thread (the players' nonces come
    // from it); a thread it does not own must hand it back when it ends.
    QObject::connect(thread, &QThread::finished, [] { OPENSSL_thread_stop(); });
    thread->start();
    QMetaObject::invokeMethod(worker, [worker] { worker->Begin(); }, Qt::QueuedConnection);
    threads.push_back(thread);
    workers.push_back(worker);
  }
  std::fprintf(stderr, "brisko-load: %d rooms (%d connections) on %s, pace %d ms, %d threads\n", options.rooms,
               options.rooms * kPlayers, qPrintable(options.server.Url()), options.paceMs, threadCount);

  enum class Phase { Ramp, Warmup, Measure, Done };
  Phase phase = Phase::Ramp;
  const qint64 startUs = NowUs();
  // Opening every room may take this long before the run goes on without
  // the stragglers.
  const qint64 rampLimitUs = (static_cast<qint64>(options.rooms) * 1'000'000 / options.rampPerSecond) + 60'000'000;
  qint64 phaseUs = startUs;
  struct Snapshot {
    qint64 us = 0;
    long intentions = 0, received = 0;
    double serverCpu = 0, ownCpu = 0, serverWait = 0, ownWait = 0;
  };
  auto snap = [&] {
    Snapshot s;
    s.us = NowUs();
    s.intentions = totals.intentions.load();
    s.received = totals.received.load();
    if (pid) s.serverCpu = CpuSeconds(pid).value_or(0);
    s.ownCpu = CpuSeconds(static_cast<int>(getpid())).value_or(0);
    if (pid) s.serverWait = WaitSeconds(pid);
    s.ownWait = WaitSeconds(static_cast<int>(getpid()));
    return s;
  };
  Snapshot begin, last = snap();
  long roomsAtStart = 0;
  int exitCode = 0;

  QTimer poll;
  poll.setInterval(250);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const qint64 now = NowUs();
    if (now - last.us >= 5'000'000) {
      const Snapshot s = snap();
      const double seconds = (s.us - last.us) / 1e6;
      std::fprintf(stderr,
                   "brisko-load: t=%.0fs connections=%ld playing=%ld intentions/s=%.0f messages/s=%.0f "
                   "server-cpu=%.0f%% server-waiting=%.0f%% own-cpu=%.0f%%\n",
                   (now - startUs) / 1e6, totals.connections.load(), totals.playing.load(),
                   (s.intentions - last.intentions) / seconds, (s.received - last.received) / seconds,
                   100 * (s.serverCpu - last.serverCpu) / seconds, 100 * (s.serverWait - last.serverWait) / seconds,
                   100 * (s.ownCpu - last.ownCpu) / seconds);
      last = s;
    }
    if (phase == Phase::Ramp && (totals.playing.load() >= options.rooms || now - startUs > rampLimitUs)) {
      if (totals.playing.load() < options.rooms) {
        std::fprintf(stderr, "brisko-load: only %ld of %d rooms started; measuring those\n", totals.playing.load(), options.rooms);
      }
      phase = Phase::Warmup;
      phaseUs = now;
    }
    if (phase == Phase::Warmup && now - phaseUs >= options.warmupS * 1'000'000LL) {
      phase = Phase::Measure;
      phaseUs = now;
      roomsAtStart = totals.playing.load() + totals.between.load();
      begin = snap();
      totals.measuring = true;
    }
    if (phase == Phase::Measure && now - phaseUs >= options.durationS * 1'000'000LL) {
      totals.measuring = false;
      phase = Phase::Done;
      const Snapshot end = snap();
      const double seconds = (end.us - begin.us) / 1e6;
      const long connections = totals.connections.load();
      // The rooms held: those playing, and those between two games (their
      // connections stay). Memory is the end's; processor time is spread
      // over the measurement, so it is shared by the rooms held on average.
      const long roomsEnd = std::max(1L, totals.playing.load() + totals.between.load());
      const double rooms = std::max(1.0, (roomsAtStart + roomsEnd) / 2.0);
      std::vector<float> latencies;
      for (Worker* w : workers) {
        std::vector<float> part = w->TakeLatencies();
        latencies.insert(latencies.end(), part.begin(), part.end());
      }
      std::sort(latencies.begin(), latencies.end());
      const double p50 = Percentile(latencies, 50), p99 = Percentile(latencies, 99);
      const double maxLatency = latencies.empty() ? NAN : latencies.back();
      const double intentionsPerS = (end.intentions - begin.intentions) / seconds;
      const double messagesPerS = (end.received - begin.received) / seconds;
      const double ownCpu = 100 * (end.ownCpu - begin.ownCpu) / seconds;

      std::printf("rooms playing            %ld of %d (%ld between games)\n", totals.playing.load(), options.rooms,
                  totals.between.load());
      std::printf("connections held         %ld\n", connections);
      std::printf("transport                %s\n", options.server.tls ? "wss (TLS)" : "ws (no TLS)");
      std::printf("pace                     %s\n",
                  options.paceMs == 0 ? "full speed" : qPrintable(QStringLiteral("%1 ms per room").arg(options.paceMs)));
      std::printf("measured                 %.1f s\n", seconds);
      std::printf("intentions per second    %.1f\n", intentionsPerS);
      std::printf("messages received per s  %.1f\n", messagesPerS);
      std::printf("intention to event       median %.2f ms, 99th percentile %.2f ms, max %.2f ms (%zu samples)\n",
                  p50, p99, maxLatency, latencies.size());
      std::printf("games ended              %ld (%ld with dice verified)\n", totals.games.load(), totals.verified.load());
      std::printf("refusals, failures       %ld, %ld\n", totals.refusals.load(), totals.failures.load());
      const double ownWait = 100 * (end.ownWait - begin.ownWait) / seconds;
      std::printf("generator cpu            %.1f %% of one core (its threads waited for a processor %.1f %% of the time)\n",
                  ownCpu, ownWait);
      double serverCpu = NAN, serverWait = NAN, rssKib = NAN, hwmKib = NAN, perRoomKib = NAN;
      if (pid) {
        serverCpu = 100 * (end.serverCpu - begin.serverCpu) / seconds;
        rssKib = static_cast<double>(StatusKib(pid, "VmRSS").value_or(0));
        hwmKib = static_cast<double>(StatusKib(pid, "VmHWM").value_or(0));
        perRoomKib = baseRss ? (rssKib - static_cast<double>(*baseRss)) / static_cast<double>(roomsEnd) : NAN;
        serverWait = 100 * (end.serverWait - begin.serverWait) / seconds;
        std::printf("server cpu               %.1f %% of one core, %.4f %% per room; %.2f ms per intention\n", serverCpu,
                    serverCpu / rooms, intentionsPerS > 0 ? 10 * serverCpu / intentionsPerS : NAN);
        std::printf("server waited            %.1f %% of the time for a processor (other processes on its core)\n", serverWait);
        std::printf("server memory            VmRSS %.0f KiB (%ld KiB before the load, peak %.0f KiB), %.1f KiB per room\n",
                    rssKib, baseRss.value_or(0), hwmKib, perRoomKib);
      }
      std::printf(
          "SUMMARY rooms=%ld connections=%ld tls=%s pace_ms=%d intentions_per_s=%.1f p50_ms=%.2f p99_ms=%.2f "
          "server_cpu_pct=%.1f server_cpu_pct_per_room=%.4f server_wait_pct=%.1f server_kib_per_room=%.1f "
          "generator_cpu_pct=%.1f refusals=%ld failures=%ld games=%ld\n",
          roomsEnd, connections, options.server.tls ? "yes" : "no", options.paceMs, intentionsPerS, p50, p99, serverCpu,
          serverCpu / rooms, serverWait, perRoomKib, ownCpu, totals.refusals.load(), totals.failures.load(),
          totals.games.load());
      std::fflush(stdout);
      if (totals.failures.load() > 0 || latencies.empty()) exitCode = 1;
      QCoreApplication::quit();
    }
  });
  poll.start();
  // However the server behaves, the generator ends.
  const qint64 limitMs = rampLimitUs / 1000 + (options.warmupS + options.durationS + 30) * 1000LL;
  QTimer::singleShot(static_cast<int>(limitMs), &app, [&] {
    std::fprintf(stderr, "brisko-load: gave up after %lld s\n", limitMs / 1000);
    exitCode = 1;
    QCoreApplication::quit();
  });
  app.exec();

  for (size_t t = 0; t < workers.size(); ++t) {
    Worker* worker = workers[t];
    QMetaObject::invokeMethod(worker, [worker] { worker->Stop(); }, Qt::BlockingQueuedConnection);
    threads[t]->quit();
    threads[t]->wait();
    delete worker;
    delete threads[t];
  }
  return exitCode;
}
