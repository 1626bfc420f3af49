// Drawing of the food bits and the grabbed bit's ring.
#pragma once

#include "world/food.h"

// Every bit strictly inside the view, at a size that depends on the zoom; then the ring round
// the grabbed bit, if any.
void display_food_graphics(const food_type* food);
// The food as it is now, on the current (pool) view.
void show_food();
