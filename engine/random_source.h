// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the die's chance comes from. The program uses the C library's
// generator, seeded once from the clock; tests script exact values and the
// simulator injects a faster generator.
#pragma once

#include <cstdint>

namespace brisko {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // The next non-negative pseudo-random integer.
  virtual int Next() = 0;
};

// std::rand, seeded with std::time once at construction.
class ClockSeededRandom final : public RandomSource {
 public:
  ClockSeededRandom();
  int Next() override;
};

// A small, fast generator for simulations (xorshift64*): same seed, same run.
class FastRandom final : public RandomSource {
 public:
  explicit FastRandom(std::uint64_t seed);
  int Next() override;

 private:
  std::uint64_t state_;
};

}  // namespace brisko
