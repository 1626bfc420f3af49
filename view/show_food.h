// Food view: for now only the pixel-to-pool mapping of the food's mouse handling.
#pragma once

// The window pixel (mouse_x, mouse_y) in pool coordinates, on the current world view.
void map_mouse_cursor_to_food_space(int mouse_x, int mouse_y, float* x, float* y);
