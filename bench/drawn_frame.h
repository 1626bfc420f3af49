// One drawn frame of a busy pool, computed and drawn at a window size, timed the same way by the
// native benchmark program and by the web page, so that the two figures compare.
#pragma once

#include "busy_pool.h"
#include "driver/control.h"
#include "graphics/Zel_window.h"
#include "session/session_record.h"
#include "ui/run_state.h"

namespace drawn_frame {

// The busy pool of `count` paddlets in a headless window of width x height.
inline void set_up(int count, int width, int height) {
    busy_pool::make(count);
    deliver_resize(headless_window(), width, height);
}

// Milliseconds per frame over `frames` frames of compute and show_graphics; `now` reads a
// millisecond clock.
inline double milliseconds_per_frame(int frames, double (*now)()) {
    const double start = now();
    for (int i = 0; i < frames; ++i) {
        compute();
        show_graphics(headless_window());
    }
    return (now() - start) / frames;
}

// Milliseconds per simulation step over `steps` steps: the part of a frame at max that repeats.
inline double milliseconds_per_step(int steps, double (*now)()) {
    const double start = now();
    for (int i = 0; i < steps; ++i) compute_simulation_step();
    return (now() - start) / steps;
}

// Milliseconds per drawing of the pool as it stands (show_graphics alone) over `frames` drawings.
inline double milliseconds_per_drawing(int frames, double (*now)()) {
    const double start = now();
    for (int i = 0; i < frames; ++i) show_graphics(headless_window());
    return (now() - start) / frames;
}

// The run at max (every step up) or back at 1x.
inline void set_speed(bool at_max) {
    while (simulation_speed() != 1) slower_simulation();
    if (at_max)
        while (simulation_speed() != SPEED_MAX) faster_simulation();
}

}  // namespace drawn_frame
