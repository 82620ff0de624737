#include "game.h"

namespace brisko {

namespace {

constexpr int kHitBonus = 16;
constexpr int kEntryBonus = 15;
constexpr int kThreatPenalty = 25;

struct Candidate {
  Square source;
  Square destination;
  int score;
  int sourceIndex;
  int destinationIndex;
};

}  // namespace

void Game::ComputerMove() {
  if (IsHuman[CurrentPlayer]) return;
  if (!HasLegalMove()) return;

  const PathRow cells = PathCells[CurrentPlayer];
  const int own = CurrentPlayer + 1;
  const int steps = DieValue + 1;
  const auto& path = PathLists[CurrentPlayer];
  const auto& yard = YardLists[CurrentPlayer];

  // A colour has four pieces, so four slots hold every candidate; the bound
  // is kept anyway so that a damaged position can never write past them.
  std::array<Candidate, 4> candidates{};
  int count = 0;
  auto add = [&](Square source, int sourceIndex, int destinationIndex) {
    if (count < static_cast<int>(candidates.size())) {
      candidates[count++] = {source, path[destinationIndex], 0, sourceIndex, destinationIndex};
    }
  };

  if (DieValue == 5) {
    for (int k = 0; k < kYardSize; ++k) {
      if (YardSlots[CurrentPlayer * kYardSize + k] == own && cells[0] != own) add(yard[k], k, 0);
    }
  }
  for (int i = 0; i + steps < kPathLength; ++i) {
    if (cells[i] == own && cells[i + steps] != own) add(path[i], i, i + steps);
  }
  if (count == 0) return;

  for (int n = 0; n < count; ++n) {
    Candidate& c = candidates[n];
    const int d = c.destinationIndex;
    c.score = c.sourceIndex;
    if (cells[d] != 0 && cells[d] != own) c.score += kHitBonus;
    if (d == 0) c.score += kEntryBonus;
    if (d <= 40) c.score -= kThreatPenalty * CountThreats(cells, d, own);
  }

  int best = 0;
  for (int n = 1; n < count; ++n) {
    if (candidates[n].score > candidates[best].score) best = n;
  }
  MovePiece(candidates[best].source, candidates[best].destination);
}

int Game::CountThreats(const PathRow& cells, int a, int own) {
  int count = 0;
  int n = 0;
  for (int j = a; j > a - 11 && j >= 0; --j) {
    if (j < kPathLength && cells[j] != own && cells[j] != 0) ++count;
    ++n;
  }
  if (n >= 11) return count;
  // Behind the entry square the window goes on from the first home cell, as
  // the scoring rule has always done.
  for (int k = 40; k > 29 + n; --k) {
    if (cells[k] != own && cells[k] != 0) ++count;
  }
  return count;
}

}  // namespace brisko
