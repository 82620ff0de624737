// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "client/bot_player.h"

#include <QTimer>

#include "game.h"
#include "protocol/hand_over.h"
#include "headless_window.h"

namespace brisko::net {

// The game stack is built first, because the ClientSession must be constructed over it. The
// session owns the connection and the message handling; this bot only paces and chooses moves in
// reply to its signals.
BotPlayer::BotPlayer(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {
  window_ = std::make_unique<HeadlessWindow>();
  auto random = std::make_unique<ReplayRandom>();
  random_ = random.get();
  game_ = std::make_unique<Game>(*window_, std::move(random));
  window_->Attach(game_.get());
  session_ = std::make_unique<ClientSession>(*game_, *window_, *random_);

  actTimer_ = new QTimer(this);
  actTimer_->setSingleShot(true);
  connect(actTimer_, &QTimer::timeout, this, &BotPlayer::Act);
  connect(session_.get(), &ClientSession::welcomed, this, [this] {
    emit welcomed();
    actTimer_->start(paceMs_);
  });
  // Each applied event is counted and restarts the single-shot timer, so the bot acts paceMs_
  // after the latest change.
  connect(session_.get(), &ClientSession::applied, this, [this] {
    ++events_;
    emit eventApplied();
    actTimer_->start(paceMs_);
  });
  // The verified signal comes with the dice reveal. After it, finished_ keeps Act from sending
  // anything more.
  connect(session_.get(), &ClientSession::verified, this, [this](const DiceCheck::Verdict& verdict) {
    finished_ = true;
    actTimer_->stop();
    emit gameOver(verdict.verified);
  });
  connect(session_.get(), &ClientSession::refused, this, &BotPlayer::refused);
  connect(session_.get(), &ClientSession::failed, this, &BotPlayer::failed);
  connect(session_.get(), &ClientSession::ended, this, &BotPlayer::closed);
}

BotPlayer::~BotPlayer() = default;

const Game& BotPlayer::game() const { return *game_; }

void BotPlayer::Vanish() {
  actTimer_->stop();
  // Reconnect is turned off before the abort so that the session's close handler ends the session
  // instead of scheduling a rejoin.
  session_->SetReconnect(false);
  session_->Abort();
}

void BotPlayer::Act() {
  if (!active_ || finished_) return;
  const Game& game = *game_;
  const int owing = OwingPlayer(game);
  if (!session_->Owes(owing)) return;
  if (game.AwaitingRoll) {
    session_->SendRoll();
    return;
  }
  // When no move exists, or SendDrop finds no connection, nothing is sent and the bot waits for
  // the next event.
  if (const auto move = FurthestPieceFirst(game)) session_->SendDrop(move->source, move->destination);
}

std::optional<Move> FurthestPieceFirst(const Position& position) {
  const MoveList moves = position.LegalMoves();
  const Move* chosen = nullptr;
  for (const Move& move : moves) {
    const bool entry = IsYardSquare(move.source);
    // Any move from the board beats one from the yard. Among board moves the larger sourceIndex
    // wins, and ties keep the earlier move. Among yard moves the first stays. For example, moves
    // from the yard, index 3 and index 7 give index 7.
    if (chosen == nullptr || (!entry && (IsYardSquare(chosen->source) || move.sourceIndex > chosen->sourceIndex))) {
      chosen = &move;
    }
  }
  if (chosen == nullptr) return std::nullopt;
  return *chosen;
}

}  // namespace brisko::net
