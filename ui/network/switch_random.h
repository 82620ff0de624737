// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's die: the clock-seeded generator of a game at one
// computer, or, during a network game, the values the server announced.
#pragma once

#include "random_source.h"
#include "client/replica.h"

namespace brisko::ui {

class SwitchRandom final : public brisko::RandomSource {
 public:
  int Next() override { return network_ ? replay_.Next() : local_.Next(); }
  void UseNetwork(bool on) {
    network_ = on;
    replay_.queue.clear();
  }
  brisko::net::ReplayRandom& replay() { return replay_; }

 private:
  brisko::ClockSeededRandom local_;
  brisko::net::ReplayRandom replay_;
  bool network_ = false;
};

}  // namespace brisko::ui
