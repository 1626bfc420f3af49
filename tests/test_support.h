// Helpers shared by the simulation tests: counting and seeking draws, and running the driver
// headless as a fresh process would.
#pragma once

#include <cstdint>
#include <functional>

#include "core/Zel_randomizer.h"
#include "driver/control.h"
#include "ui/run_state.h"

// Start-up as in a fresh process without a window: the generator at its first state, the given
// start-up clock reading, no frame pacing, and the autosave `autosave_name` (none by default).
inline void start_headless(uint32_t (*clock_reading)(), const char* autosave_name = nullptr) {
    Zel_set_random_state(1);
    set_control_clock_sources({clock_reading, nullptr});
    set_autosave_file_name(autosave_name);
    start_without_window();
}

// `frames` frames of the driver's step on the clock *Time, running and unpaced.
inline void run_frames(int frames, uint32_t* Time) {
    set_control_clock_sources({default_clock_sources().startup_clock_reading, nullptr});
    set_simulation_running(true);
    set_time(*Time);
    for (int i = 0; i < frames; ++i) compute();
    *Time = get_time();
}

// Number of base draws that lead from state `before` to state `after` (at most `limit`), or -1.
inline long draws_between(uint32_t before, uint32_t after, long limit = 10000000) {
    const uint32_t saved = Zel_random_state();
    Zel_set_random_state(before);
    long count = 0;
    while (Zel_random_state() != after && count <= limit) {
        Zel_base_random();
        ++count;
    }
    Zel_set_random_state(saved);
    return count > limit ? -1 : count;
}

// Sets the generator to the first state (searched along the sequence from state 1) whose
// following draws satisfy `wanted`; returns false if none is found within `limit` states.
inline bool seek_random_state(const std::function<bool()>& wanted, long limit = 5000000) {
    uint32_t state = 1;
    for (long i = 0; i < limit; ++i) {
        Zel_set_random_state(state);
        if (wanted()) {
            Zel_set_random_state(state);
            return true;
        }
        Zel_set_random_state(state);
        Zel_base_random();
        state = Zel_random_state();
    }
    return false;
}
