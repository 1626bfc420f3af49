// Whole-frame benchmarks on busy pools: one compute frame at 200, 1000 and 2000 living paddlets
// in the states a long run reaches, the floor of a 2000-paddlet frame, a birth, and saving and
// loading a full pool. Set-up and the first frames are excluded from the timing.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <string>

#include "busy_pool.h"
#include "genetics/genetics.h"
#include "organisms/families.h"
#include "organisms/species.h"
#include "world/food.h"

namespace {

// Shares of the population by brain state and diet, so the figures say what kind of pool ran.
void count_states(benchmark::State& state) {
    int hungry = 0, courting = 0, carnivores = 0, alive = 0;
    static swimmer_type sw;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        get_swimmer_data(s, &sw);
        if (!sw.alive) continue;
        ++alive;
        hungry += sw.brain.state == LOOKING_FOR_FOOD || sw.brain.state == PURSUING_FOOD;
        courting += sw.brain.state == LOOKING_FOR_MATE || sw.brain.state == PURSUING_MATE;
        carnivores += sw.diet == DIET_CARNIVOROUS;
    }
    state.counters["paddlets"] = alive;
    state.counters["hungry"] = alive ? static_cast<double>(hungry) / alive : 0;
    state.counters["courting"] = alive ? static_cast<double>(courting) / alive : 0;
    state.counters["carnivores"] = carnivores;
    state.counters["food_bits"] = number_of_food_bits();
}

// A fixed number of frames per repetition, so every repetition times the same frames of the
// same pool (a running pool's make-up drifts as it goes).
constexpr int FRAMES_PER_REPETITION = 400;

void BM_compute_frame_busy_pool(benchmark::State& state) {
    busy_pool::make(static_cast<int>(state.range(0)));
    const uint64_t first_serial = get_next_birth_serial();
    for (auto _ : state) compute();
    count_states(state);
    state.counters["births_per_frame"] =
        static_cast<double>(get_next_birth_serial() - first_serial) / static_cast<double>(state.iterations());
    state.counters["species"] = get_number_of_species_alive();
}
BENCHMARK(BM_compute_frame_busy_pool)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(FRAMES_PER_REPETITION)
    ->Unit(benchmark::kMicrosecond);

// The least any 2000-paddlet frame must do: one pass over every record, with every sine and
// cosine its anatomy needs (the heading's, each muscle's swing, each part's direction), on the
// same kind of arguments. These are library calls whose results must stay bit for bit what they
// are, so no frame can do with fewer.
double floor_pass(const swimmer_type* records) {
    constexpr double DEGREES_TO_RADIANS = M_PI / 180.0;
    double sum = 0.0;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        const swimmer_type& sw = records[s];
        if (!sw.alive) continue;
        const double heading = sw.orientation * DEGREES_TO_RADIANS;
        sum += std::sin(heading) + std::cos(heading);
        for (int p = 2; p <= sw.num_parts; ++p) {
            const muscle_type& muscle = sw.part[p].muscle;
            sum += std::sin(static_cast<double>(sw.timer) * muscle.frequency + muscle.phase);
        }
        for (int p = 1; p <= sw.num_parts; ++p) {
            const double angle = sw.part[p].orientation * DEGREES_TO_RADIANS;
            sum += std::sin(angle) + std::cos(angle);
        }
        sum += sw.energy;
    }
    return sum;
}

// The busy 2000-paddlet pool's records, copied once for the floor passes.
const swimmer_type* records_of_full_pool() {
    static swimmer_type records[MAX_SWIMMERS];
    for (int s = 0; s < MAX_SWIMMERS; ++s) get_swimmer_data(s, &records[s]);
    return records;
}

void BM_floor_frame_2000(benchmark::State& state) {
    busy_pool::make(MAX_SWIMMERS);
    const swimmer_type* records = records_of_full_pool();
    for (auto _ : state) benchmark::DoNotOptimize(floor_pass(records));
    int parts = 0;
    for (int s = 0; s < MAX_SWIMMERS; ++s) parts += records[s].alive ? records[s].num_parts : 0;
    state.counters["paddlets"] = get_number_of_swimmers();
    state.counters["parts"] = parts;
}
BENCHMARK(BM_floor_frame_2000)->Unit(benchmark::kMicrosecond);

// A birth: the record reset, the body grown from the genome, masses, moments and first pose.
void BM_birth(benchmark::State& state) {
    busy_pool::make(200);
    const int slot = reincarnate_dead_swimmer();
    static swimmer_type sw;
    get_swimmer_data(slot, &sw);
    randomize_genes(&sw.dna);
    set_swimmer_data(slot, &sw);
    for (auto _ : state) a_swimmer_is_born(slot, 100.0f, 100.0f, 45.0f, 50.0f);
}
BENCHMARK(BM_birth)->Unit(benchmark::kMicrosecond);

// Saving and loading a pool of 2000 paddlets, in memory and through a file.
void BM_pool_image(benchmark::State& state) {
    busy_pool::make(MAX_SWIMMERS);
    static std::vector<uint8_t> image(MAX_POOL_FILE_BYTES);
    size_t length = write_pool_image(get_time(), image.data(), image.size());
    uint32_t time = 0;
    for (auto _ : state) {
        if (state.range(0) == 0)
            length = write_pool_image(get_time(), image.data(), image.size());
        else
            read_pool_image(image.data(), length, &time);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * length));
}
BENCHMARK(BM_pool_image)->Arg(0)->Arg(1)->ArgName("load")->Unit(benchmark::kMillisecond);

void BM_pool_file(benchmark::State& state) {
    busy_pool::make(MAX_SWIMMERS);
    const std::string name = "/tmp/brinemere_bench_" + std::to_string(getpid()) + ".brm";
    if (!save_pool_file(get_time(), name.c_str()).ok())
        state.SkipWithError("the pool file cannot be written");
    uint32_t time = 0;
    for (auto _ : state) {
        const bool done = state.range(0) == 0 ? save_pool_file(get_time(), name.c_str()).ok()
                                              : load_pool_file(&time, name.c_str()).ok();
        benchmark::DoNotOptimize(done);
    }
    std::remove(name.c_str());
}
BENCHMARK(BM_pool_file)->Arg(0)->Arg(1)->ArgName("load")->Unit(benchmark::kMillisecond);

}  // namespace
