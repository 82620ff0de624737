// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The server's steps, read from the page and handed to the same follower the
// desktop's replica uses. Everything a call carries is checked before the
// game hears of it: the page passes on what a hostile server may have sent.

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bridge.h"
#include "followed_game.h"

using brisko::kPlayers;
using brisko::Square;
using brisko::web::Followed;

namespace {

// The limit counts bytes, not characters, so a name of two-byte UTF-8 letters holds at most 64 of
// them.
constexpr std::size_t kMaxNameBytes = 128;

// With four players a mask runs from 0 to 15; mask 5 sets bits 0 and 2, Red and Green.
bool IsMask(int mask) { return mask >= 0 && mask < (1 << kPlayers); }
bool Has(int mask, int player) { return (mask & (1 << player)) != 0; }
bool IsFlag(int flag) { return flag == 0 || flag == 1; }

// Splits on line feeds into exactly four names, refusing control bytes and DEL. "Ann\nBo\n\nCy"
// gives four names with the third empty; an empty string or one with two line feeds leaves player
// below 3 and is refused, and a fourth line feed is refused as soon as it is met.
std::optional<std::array<std::string, kPlayers>> ReadNames(const char* text) {
  if (text == nullptr) return std::nullopt;
  std::array<std::string, kPlayers> names;
  int player = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (*c == '\n') {
      if (++player == kPlayers) return std::nullopt;
    } else if (byte < 0x20 || byte == 0x7f || names[player].size() == kMaxNameBytes) {
      // A name that already holds 128 bytes refuses its next byte rather than being cut short.
      return std::nullopt;
    } else {
      names[player] += *c;
    }
  }
  if (player != kPlayers - 1) return std::nullopt;
  return names;
}

// Exactly `count` digits, each from `low` to `high`.
std::optional<std::vector<int>> ReadDigits(const char* text, std::size_t count, int low, int high) {
  if (text == nullptr || std::strlen(text) != count) return std::nullopt;
  std::vector<int> digits;
  for (std::size_t i = 0; i < count; ++i) {
    // A character that is no digit lands outside low..high after subtracting '0', so the whole
    // text is refused.
    const int digit = text[i] - '0';
    if (digit < low || digit > high) return std::nullopt;
    digits.push_back(digit);
  }
  return digits;
}

std::optional<std::vector<int>> ReadFrames(const char* text) { return ReadDigits(text, 4, 1, 6); }

// Anything above kBoardSquares, such as 73 for the board around the squares, is refused here.
bool IsBoardSquare(int square) { return square >= 1 && square <= brisko::net::kBoardSquares; }

}  // namespace

// With the game dropped, the next call that reaches Followed() builds a fresh one.
void bq_reset(void) { brisko::web::ForgetFollowed(); }

int bq_start(int active, int human, int strong, const char* names) {
  const auto read = ReadNames(names);
  // Every check runs before Followed(), so a refused start neither creates nor changes the game.
  if (!IsMask(active) || !IsMask(human) || !IsMask(strong) || !read) return 0;
  std::array<brisko::net::Seat, kPlayers> seats;
  for (int p = 0; p < kPlayers; ++p) seats[p] = {Has(active, p), Has(human, p), Has(strong, p), (*read)[p]};
  Followed().follower.Start(seats);
  return 1;
}

void bq_roll(void) { Followed().follower.Roll(); }

int bq_rolling(const char* frames) {
  const auto faces = ReadFrames(frames);
  if (!faces) return 0;
  Followed().follower.QueueFrames(*faces, 0);
  return 1;
}

// The answer compares RollFrames before and after the tick: when the follower shows a frame the
// count moves, say from 1 to 2, and the call answers 1; a tick with nothing to show leaves it and
// answers 0.
int bq_tick(void) {
  auto& followed = Followed();
  const int before = followed.game.RollFrames;
  followed.follower.AnimationTick();
  return followed.game.RollFrames != before ? 1 : 0;
}

int bq_settle(int face) { return Followed().follower.Settle(face) ? 1 : 0; }

int bq_drop(int to, int from) {
  // -1 keeps squares off the board apart from a drop the rules refuse, which answers 0.
  if (!IsBoardSquare(to) || !IsBoardSquare(from)) return -1;
  return Followed().follower.Drop(static_cast<Square>(to), static_cast<Square>(from)) ? 1 : 0;
}

int bq_control(int colour, int to_computer) {
  // to_computer must be exactly 0 or 1; a 2 is refused rather than read as true.
  if (colour < 0 || colour >= kPlayers || !IsFlag(to_computer)) return 0;
  Followed().follower.Control(colour, to_computer == 1);
  return 1;
}

int bq_restore(const char* board, int current, int die_value, int awaiting_roll, int extra_turn,
               int roll_frames, int active, int human, int strong, const char* names, const char* shown,
               const char* rolling) {
  // current, die_value and roll_frames get no check of their own here; they reach the game only
  // through IsPlausible below.
  const auto digits = ReadDigits(board, brisko::net::kBoardSquares, 0, kPlayers);
  const auto read = ReadNames(names);
  if (!digits || !read || !IsFlag(awaiting_roll) || !IsFlag(extra_turn) || !IsMask(active) || !IsMask(human) ||
      !IsMask(strong) || shown == nullptr || rolling == nullptr) {
    return 0;
  }
  brisko::net::WirePosition position;
  for (int i = 0; i < brisko::net::kBoardSquares; ++i) position.board[i] = static_cast<std::uint8_t>((*digits)[i]);
  position.current = current;
  position.dieValue = die_value;
  position.awaitingRoll = awaiting_roll == 1;
  position.extraTurn = extra_turn == 1;
  position.rollFrames = roll_frames;
  for (int p = 0; p < kPlayers; ++p) {
    position.active[p] = Has(active, p);
    position.human[p] = Has(human, p);
    position.strong[p] = Has(strong, p);
  }
  // Nothing reaches the follower until position, side bar and frames have all passed, so a refusal
  // at any step leaves the game as it was.
  if (!brisko::net::IsPlausible(position)) return 0;

  std::optional<brisko::net::SideBar> sideBar;
  // An empty shown string passes as an empty optional, no side bar; any other text must be exactly
  // 16 digits.
  if (*shown != '\0') {
    // Four dice, then four markers and eight labels as flags.
    const auto bar = ReadDigits(shown, 16, 0, 6);
    if (!bar) return 0;
    sideBar.emplace();
    for (int i = 0; i < 16; ++i) {
      const int digit = (*bar)[i];
      // All 16 digits were read against 0..6; the twelve after the dice must also be 0 or 1.
      // "3000" "1000" "10000000" gives Red's die 3, Red's marker shown and label 1 emphasised.
      if (i >= kPlayers && !IsFlag(digit)) return 0;
      if (i < kPlayers) {
        sideBar->dice[i] = digit;
      } else if (i < 2 * kPlayers) {
        sideBar->markers[i - kPlayers] = digit == 1;
      } else {
        sideBar->emphasis[i - 2 * kPlayers] = digit == 1;
      }
    }
  }
  std::optional<std::vector<int>> frames;
  // Likewise an empty rolling string means no roll turns; otherwise it must be four faces 1-6.
  if (*rolling != '\0') {
    frames = ReadFrames(rolling);
    if (!frames) return 0;
  }
  Followed().follower.Restore(position, *read, sideBar, frames);
  return 1;
}
