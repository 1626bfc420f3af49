// Drawing of the food bits and the grabbed bit's ring, and the pixel-to-pool mapping of the
// food's mouse handling.
#pragma once

#include "world/food.h"

// Every bit strictly inside the view, at a size that depends on the zoom; then the ring round
// the grabbed bit, if any.
void display_food_graphics(const food_type* food);

// The window pixel (mouse_x, mouse_y) in pool coordinates, on the current world view.
void map_mouse_cursor_to_food_space(int mouse_x, int mouse_y, float* x, float* y);
