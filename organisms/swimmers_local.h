// Private to the swimmers module: how the module's source files (population, locomotion,
// behaviour, queries) reach the population that swimmers.cpp owns. No other module includes this.
#pragma once

#include "organisms/swimmers.h"

// The record in slot s (0 <= s < MAX_SWIMMERS), owned by swimmers.cpp.
swimmer_type& swimmer_record(int s);

// Copies the two walls from the pond; collisions use this copy until the next fetch.
void fetch_pond_walls();

// The water's push on one paddlet's strokes, and what they cost (one step of the physics).
void compute_fluid_forces(int s);

// Resets the group record of the queries (called when a new population is made).
void reset_swimmer_group();
