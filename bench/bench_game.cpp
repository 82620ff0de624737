#include <benchmark/benchmark.h>

#include "simulation.h"

static void BM_FullComputerGame(benchmark::State& state) {
  brisko::Simulation simulation(42);
  for (auto _ : state) {
    benchmark::DoNotOptimize(simulation.PlayGame());
  }
}
BENCHMARK(BM_FullComputerGame);

BENCHMARK_MAIN();
