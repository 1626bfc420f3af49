// The single random generator of the system. Every random real is drawn the same way
// (a base draw folded by 32756), and the order of draws is part of every algorithm.
#pragma once

#include <cstdint>

// Discards (initial_seed mod 10000) / 10 base draws; the only way runs differ.
void Zel_initialize_randomizer(uint32_t initial_seed);

// Discards n base draws at once (in about log2(n) steps): the state n draws further on.
void Zel_skip_random_draws(uint64_t n);

// One base draw, 0..32767 (the classic linear congruential generator).
int Zel_base_random();

// One unit draw in [0, 32755/32756].
float Zel_random();

// An angle in degrees in [-180, 180).
float Zel_random_angle();

// 1 when a unit draw is below probability, else 0.
int Zel_chance(double probability);

// A point spread evenly over a disk (two draws).
void Zel_get_random_location_in_disk(double x_center, double y_center, double radius, double* x, double* y);

// Generator state, for tests that count draws and for restarting from the program's first state.
uint32_t Zel_random_state();
void Zel_set_random_state(uint32_t state);
