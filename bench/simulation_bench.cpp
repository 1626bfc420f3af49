// Simulation benchmarks: one frame of the whole pool, the paddlet step at full population,
// and the growth of one body. The set-up and warm-up frames are excluded from the timing.
#include <benchmark/benchmark.h>

#include "busy_pool.h"
#include "core/Zel_randomizer.h"
#include "driver/control.h"
#include "organisms/embryology.h"
#include "organisms/swimmers.h"
#include "tests/test_support.h"
#include "world/food.h"
#include "world/pond.h"

namespace {

// A fresh pool (200 paddlets, 800 food bits): one whole frame, as the driver computes it.
void BM_compute_frame_fresh_pool(benchmark::State& state) {
    busy_pool::start_headless_pool();
    for (int i = 0; i < 100; ++i) compute();
    for (auto _ : state) compute();
    state.counters["paddlets"] = get_number_of_swimmers();
}
BENCHMARK(BM_compute_frame_fresh_pool)->Unit(benchmark::kMicrosecond);

// Every one of the 2000 slots alive, spread over the pool: the paddlet step alone.
void BM_compute_all_swimmers_full_pool(benchmark::State& state) {
    busy_pool::start_headless_pool();
    add_to_pond_energy_level(2000 * 50.0f);
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        if (get_swimmer_alive(s)) continue;
        swimmer_type sw;
        get_swimmer_data(s, &sw);
        randomize_genes(&sw.dna);
        set_swimmer_data(s, &sw);
        double x, y;
        Zel_get_random_location_in_disk(0.0, 0.0, 3500.0, &x, &y);
        a_swimmer_is_born(s, static_cast<float>(x), static_cast<float>(y), Zel_random_angle(), 80.0f);
    }
    for (int i = 0; i < 50; ++i) compute_all_swimmers();
    for (auto _ : state) compute_all_swimmers();
    state.counters["paddlets"] = get_number_of_swimmers();
}
BENCHMARK(BM_compute_all_swimmers_full_pool)->Unit(benchmark::kMicrosecond);

// Growing one random genome into a body.
void BM_grow_phenotype(benchmark::State& state) {
    Zel_set_random_state(99);
    static swimmer_type sw;
    randomize_genes(&sw.dna);
    for (auto _ : state) {
        generate_phenotype_from_genotype(&sw, PHENOTYPE_SCHEME_GROWTH);
        benchmark::DoNotOptimize(sw.num_parts);
    }
}
BENCHMARK(BM_grow_phenotype);

}  // namespace
