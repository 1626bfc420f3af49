// Food view: the mapping from window pixels to the pool used when dragging food bits.
#include "view/show_food.h"

#include "graphics/Zel_graphics_library.h"

void map_mouse_cursor_to_food_space(int mouse_x, int mouse_y, float* x, float* y) {
    map_screen_coordinate_to_world_coordinate(mouse_x, mouse_y, x, y);
}
