// Pond view: the mapping from window pixels to the pool used by the walls and ripples.
#include "view/show_pond.h"

#include "graphics/Zel_graphics_library.h"

void map_screen_coordinate_to_pond_coordinate(int screen_x, int screen_y, float* x, float* y) {
    map_screen_coordinate_to_world_coordinate(screen_x, screen_y, x, y);
}
