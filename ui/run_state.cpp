/*
 * Keeps the run in one file-local record and serves it through free functions: clock, running
 * flag, selected paddlet with its trail, speed and pool-replaced notice. Selecting a different
 * paddlet restarts the trail at its position, and sample_paddlet_trail then appends one position
 * on each tick that is a multiple of the trail's interval. reset_run_state leaves the trail and
 * the notice untouched, so initialize_paddlet_trail must set the interval before any sampling,
 * which divides by it.
 */
#include "ui/run_state.h"

#include <algorithm>

#include "organisms/swimmers.h"

namespace {

constexpr uint16_t TRAIL_TIME_INTERVAL = 10;
// Index 5 is the fastest fixed rate and index 6 the budgeted max, where faster_simulation stops;
// index 0 is 1x, where slower_simulation stops.
constexpr int SPEEDS[] = {1, 2, 4, 8, 16, FASTEST_FIXED_SPEED, SPEED_MAX};
constexpr int NUM_SPEEDS = static_cast<int>(sizeof SPEEDS / sizeof SPEEDS[0]);

struct run_state_type {
    uint32_t time;
    int selected_swimmer;
    bool simulation_running;
    int speed_index;
    paddlet_trail_type paddlet_trail;
    bool pool_replaced;
};

// Starts at clock 0 with nothing selected, running at 1x, an all-zero trail and no pending notice.
run_state_type run = {0, -1, true, 0, {}, false};

}  // namespace

void reset_run_state() {
    run.time = 0;
    run.selected_swimmer = -1;
    run.simulation_running = true;
    run.speed_index = 0;
}

uint32_t get_time() {
    return run.time;
}

void set_time(uint32_t time) {
    run.time = time;
}

bool get_simulation_running() {
    return run.simulation_running;
}

void set_simulation_running(bool running) {
    run.simulation_running = running;
}

int get_selected_swimmer_index() {
    return run.selected_swimmer;
}

// A different paddlet's trail starts over, so the trail never shows another paddlet's path.
void select_swimmer(int s) {
    if (s == run.selected_swimmer) return;
    run.selected_swimmer = s;
    restart_paddlet_trail();
}

void forget_selected_swimmer() {
    run.selected_swimmer = -1;
}

void initialize_paddlet_trail() {
    run.paddlet_trail.num_nodes = 0;
    run.paddlet_trail.time_interval = TRAIL_TIME_INTERVAL;
    for (vector_2D_type& p : run.paddlet_trail.position) p = {0.0f, 0.0f};
}

void get_paddlet_trail(paddlet_trail_type* trail) {
    *trail = run.paddlet_trail;
}

void restart_paddlet_trail() {
    run.paddlet_trail.num_nodes = 0;
    if (run.selected_swimmer < 0) return;
    const vector_2D_type here = position_of_swimmer(run.selected_swimmer);
    for (vector_2D_type& p : run.paddlet_trail.position) p = here;
}

void sample_paddlet_trail() {
    paddlet_trail_type& trail = run.paddlet_trail;
    if (run.time % trail.time_interval != 0) return;
    trail.num_nodes += 1;
    // Past 50 nodes every position shifts one slot down, dropping position[0], and the newest
    // sample goes into position[49].
    if (trail.num_nodes > TRAIL_NODES) {
        trail.num_nodes = TRAIL_NODES;
        for (int i = 0; i < TRAIL_NODES - 1; ++i) trail.position[i] = trail.position[i + 1];
    }
    trail.position[trail.num_nodes - 1] = position_of_swimmer(run.selected_swimmer);
}

int simulation_speed() {
    return SPEEDS[run.speed_index];
}

void faster_simulation() {
    run.speed_index = std::min(run.speed_index + 1, NUM_SPEEDS - 1);
}

void slower_simulation() {
    run.speed_index = std::max(run.speed_index - 1, 0);
}

void note_pool_replaced() {
    run.pool_replaced = true;
}

bool take_pool_replaced_notice() {
    // Reading clears the flag, so each replacement is reported once.
    const bool replaced = run.pool_replaced;
    run.pool_replaced = false;
    return replaced;
}
