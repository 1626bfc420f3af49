// Pond view: for now only the pixel-to-pool mapping of the pond's mouse handling (walls, ripples).
#pragma once

// The window pixel (screen_x, screen_y) in pool coordinates, on the current world view.
void map_screen_coordinate_to_pond_coordinate(int screen_x, int screen_y, float* x, float* y);
