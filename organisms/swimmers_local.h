// Private to the swimmers module: the population array shared by the module's source
// files (population, locomotion, behaviour, queries). No other module includes this.
#pragma once

#include "organisms/swimmers.h"
#include "world/pond.h"

extern swimmer_type swimmer[MAX_SWIMMERS];

// The two walls as fetched from the pond at the start of the frame.
extern pond_obstacle_type pond_obstacle_1;
extern pond_obstacle_type pond_obstacle_2;

// The water's push on one paddlet's strokes, and what they cost (one step of the physics).
void compute_fluid_forces(int s);

// Resets the group record of the queries (called when a new population is made).
void reset_swimmer_group();
