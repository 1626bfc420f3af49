// Private to the food module and its tests: steps of the food algorithms below the public API.
#pragma once

#include "world/food.h"

// Mirrors bit b back inside the food margins (50 units inside the pool's edge) by its
// whole-unit overshoot.
void reflect_food_bit_off_edge_of_pond(int b);
