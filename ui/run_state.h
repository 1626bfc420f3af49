// The run as the user steers it: the pool's clock, whether the simulation runs, the selected
// paddlet with its trail, and the speed. The driver advances and reads it every frame; the
// input handlers and the panel commands change it.
#pragma once

#include <cstdint>

#include "core/Zel_types.h"

constexpr int TRAIL_NODES = 50;

struct paddlet_trail_type {
    uint16_t time_interval;
    vector_2D_type position[TRAIL_NODES];
    uint16_t num_nodes;
};

// The simulation speed: how many simulation frames each drawn frame computes. Every start-up
// begins at 1x; the speeds are 1x, 2x, 4x, 8x, 16x, 32x and max. At max a drawn frame computes
// steps until its 33 ms budget is spent (at most MAX_SPEED_FRAME_LIMIT); with no tick source
// there is no budget to measure, and max computes as many as the fastest fixed speed. A
// paused simulation computes one step per drawn frame at every speed, as at 1x.
constexpr int SPEED_MAX = 0;
constexpr int MAX_SPEED_FRAME_LIMIT = 1000;
constexpr int FASTEST_FIXED_SPEED = 32;

// Clock 0, nothing selected, running, at 1x (the trail is set up by initialize_paddlet_trail).
void reset_run_state();

uint32_t get_time();
void set_time(uint32_t time);

bool get_simulation_running();
void set_simulation_running(bool running);

int get_selected_swimmer_index();
// Selects paddlet s (-1: none); a different paddlet starts its trail afresh.
void select_swimmer(int s);
// Drops the selection without touching the trail (the selected paddlet has died).
void forget_selected_swimmer();

// No nodes, sampled every 10 ticks.
void initialize_paddlet_trail();
void get_paddlet_trail(paddlet_trail_type* trail);
// Every trail node at the selected paddlet's position, none counted yet.
void restart_paddlet_trail();
// One sample of the selected paddlet's position every time_interval ticks; the oldest is
// dropped once 50 are held.
void sample_paddlet_trail();

// A panel command replaced the whole pool (a fresh start, a pool load): the driver saves it.
void note_pool_replaced();
// Whether a command replaced the pool since the last call.
bool take_pool_replaced_notice();

// Simulation frames per drawn frame at the current speed: 1, 2, 4, 8, 16, 32, or SPEED_MAX.
int simulation_speed();
// One speed up or down; nothing beyond max or below 1x.
void faster_simulation();
void slower_simulation();
