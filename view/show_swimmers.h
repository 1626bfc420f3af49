// Paddlet view: for now only the mapping of the mouse into the pool.
#pragma once

// The window pixel (mouse_x, mouse_y) in pool coordinates, through the current view.
void map_mouse_cursor_to_pond_location(int mouse_x, int mouse_y, float* pond_x, float* pond_y);
