// Fast-forward at max speed in a 1280 x 720 window: each iteration is one drawn frame (its
// computation with the real tick and sleep, then its drawing). The counters say how many
// simulation frames a drawn frame computed, how many frames were drawn a second and the longest
// gap between two drawn frames, which bounds how long a key press waits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "busy_pool.h"
#include "graphics/Zel_window.h"
#include "ui/interface.h"

namespace {

constexpr int FAST_FORWARD_PADDLETS = 500;

void BM_fast_forward_max_500_paddlets_1280x720(benchmark::State& state) {
    busy_pool::make(FAST_FORWARD_PADDLETS);
    static Zel_window window{1280, 720, nullptr, nullptr};
    resize_screen(&window);
    switch_title(0);
    control_clock_sources sources = default_clock_sources();
    sources.startup_clock_reading = busy_pool::fixed_clock_reading;
    set_control_clock_sources(sources);
    for (int i = 0; i < 10; ++i) faster_simulation();
    compute();  // the first frame sets the pacing mark
    show_graphics(&window);
    const uint32_t first_time = get_time();
    double longest_gap_ms = 0.0;
    auto previous = std::chrono::steady_clock::now();
    for (auto _ : state) {
        compute();
        show_graphics(&window);
        const auto now = std::chrono::steady_clock::now();
        longest_gap_ms =
            std::max(longest_gap_ms, std::chrono::duration<double, std::milli>(now - previous).count());
        previous = now;
    }
    const double drawn = static_cast<double>(state.iterations());
    state.counters["sim_frames_per_drawn_frame"] = (get_time() - first_time) / drawn;
    state.counters["drawn_frames_per_second"] = benchmark::Counter(drawn, benchmark::Counter::kIsRate);
    state.counters["longest_gap_ms"] = longest_gap_ms;
    state.counters["paddlets"] = get_number_of_swimmers();
    set_control_clock_sources({busy_pool::fixed_clock_reading, nullptr});
    while (simulation_speed() != 1) slower_simulation();
}
BENCHMARK(BM_fast_forward_max_500_paddlets_1280x720)
    ->Iterations(90)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The two parts of a fast drawn frame on their own: one simulation step, and the drawing.
void BM_simulation_step_500_paddlets(benchmark::State& state) {
    busy_pool::make(FAST_FORWARD_PADDLETS);
    for (auto _ : state) compute_simulation_step();
    state.counters["paddlets"] = get_number_of_swimmers();
}
BENCHMARK(BM_simulation_step_500_paddlets)->Unit(benchmark::kMicrosecond);

void BM_drawn_frame_500_paddlets_1280x720(benchmark::State& state) {
    busy_pool::make(FAST_FORWARD_PADDLETS);
    static Zel_window window{1280, 720, nullptr, nullptr};
    resize_screen(&window);
    switch_title(0);
    for (auto _ : state) show_graphics(&window);
}
BENCHMARK(BM_drawn_frame_500_paddlets_1280x720)->Unit(benchmark::kMicrosecond);

}  // namespace
