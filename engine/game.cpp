// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game.h"

namespace brisko {

Game::Game(Window& window) : Game(window, std::make_unique<ClockSeededRandom>()) {}

Game::Game(Window& window, std::unique_ptr<RandomSource> random)
    : window_(window), random_(std::move(random)) {}

}  // namespace brisko
