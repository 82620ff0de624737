// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "random_source.h"

#include <cstdlib>
#include <ctime>

namespace brisko {

ClockSeededRandom::ClockSeededRandom() {
  // Each construction reseeds the one generator that std::rand shares across the program.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
}

int ClockSeededRandom::Next() { return std::rand(); }

// The seed is mixed by a multiply before becoming the state.
FastRandom::FastRandom(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}

int FastRandom::Next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  // Shifting the 64-bit product right by 33 keeps 31 bits, so the result always fits a
  // non-negative int.
  return static_cast<int>((state_ * 0x2545F4914F6CDD1DULL) >> 33);
}

}  // namespace brisko
