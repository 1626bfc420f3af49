// Paddlet view: for now only the mapping of the mouse into the pool.
#include "view/show_swimmers.h"

#include "graphics/Zel_graphics_library.h"

void map_mouse_cursor_to_pond_location(int mouse_x, int mouse_y, float* pond_x, float* pond_y) {
    map_screen_coordinate_to_world_coordinate(mouse_x, mouse_y, pond_x, pond_y);
}
