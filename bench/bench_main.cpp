/*
 * Times one Zel_random draw per iteration, its result kept from being discarded.
 */
#include <benchmark/benchmark.h>

#include "core/Zel_randomizer.h"

static void BM_random_draw(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Zel_random());
}
BENCHMARK(BM_random_draw);
