// Group searches over a full pool of 2000 courting paddlets.
#include <benchmark/benchmark.h>

#include "organisms/swimmers.h"

namespace {

// Every slot alive and courting. Rings of three (a triangle each) when rings is set,
// otherwise each paddlet chases a pseudo-random other one, as in a busy pool.
void fill_courting_pool(bool rings) {
    swimmer_type record{};
    record.alive = true;
    record.brain.state = PURSUING_MATE;
    uint32_t mix = 12345u;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        mix = mix * 1664525u + 1013904223u;
        const int ring_start = s - s % 3;
        const int next_in_ring = ring_start + (s - ring_start + 1) % 3;
        record.index = s;
        record.brain.chosen_mate = rings ? (next_in_ring < MAX_SWIMMERS ? next_in_ring : ring_start)
                                         : static_cast<int>((mix >> 8) % MAX_SWIMMERS);
        set_swimmer_data(s, &record);
    }
}

void BM_love_triangle_search(benchmark::State& state) {
    fill_courting_pool(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(set_swimmer_group(SwimmerGroupKindLoveTriangle));
    state.SetLabel(state.range(0) != 0 ? "rings of three" : "random mates");
}
BENCHMARK(BM_love_triangle_search)->Arg(1)->Arg(0);

void BM_mutual_love_search(benchmark::State& state) {
    fill_courting_pool(false);
    for (auto _ : state) benchmark::DoNotOptimize(set_swimmer_group(SwimmerGroupKindMutualLove));
}
BENCHMARK(BM_mutual_love_search);

}  // namespace
