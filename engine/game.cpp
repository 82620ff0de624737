// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game.h"

namespace brisko {

Game::Game(Window& window) : Game(window, std::make_unique<ClockSeededRandom>()) {}

Game::Game(Window& window, std::unique_ptr<RandomSource> random)
    : window_(window), random_(std::move(random)) {
  BuildTables();
}

void Game::BuildTables() {
  for (int c = 0; c < kPlayers; ++c) {
    for (int k = 0; k < kYardSize; ++k) YardSlots[c * kYardSize + k] = c + 1;
  }
  static constexpr int kEntryOffset[kPlayers] = {0, 20, 10, 30};
  for (int i = 0; i < kPathLength; ++i) {
    for (int c = 0; c < kPlayers; ++c) {
      PathLists[c][i] = i < kTrackLength ? TrackSquare(1 + (kEntryOffset[c] + i) % kTrackLength)
                                         : HomeSquare(c, i - kTrackLength);
      PathCells[c][i] = 0;
    }
  }
  for (int c = 0; c < kPlayers; ++c) {
    for (int k = 0; k < kYardSize; ++k) YardLists[c][k] = YardSquare(c, k);
  }

  // The position tables answer what a search of the lists would: the first
  // occurrence, or -1.
  for (auto& row : pathIndex_) row.fill(-1);
  for (int c = 0; c < kPlayers; ++c) {
    for (int i = kPathLength - 1; i >= 0; --i) {
      pathIndex_[SquareId(PathLists[c][i])][c] = static_cast<std::int8_t>(i);
    }
  }
}

}  // namespace brisko
