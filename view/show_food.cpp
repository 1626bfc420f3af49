// Food view: all food bits look alike, a green point, dot or disc depending on the zoom.
#include "view/show_food.h"

#include "graphics/Zel_graphics_library.h"
#include "pool/microscope.h"

namespace {

constexpr int FOOD_GREEN = 11;
constexpr int GRABBED_RING_BLUE = 31;
constexpr double GRABBED_RING_RADIUS = 8.0;
constexpr float PIXEL_VIEW_WIDTH = 800.0f;  // wider views show each bit as one pixel
constexpr float DOT_VIEW_WIDTH = 500.0f;    // wider views a 2 x 2 dot; narrower a disc
constexpr double DISC_RADIUS = 1.0;

bool strictly_inside(const vector_2D_type& p, const rectangle_type& v) {
    return v.left < p.x && p.x < v.right && v.bottom < p.y && p.y < v.top;
}

}  // namespace

void display_food_graphics(const food_type* food) {
    rectangle_type view;
    get_microscope_view(&view);
    const float w = view.right - view.left;
    color(FOOD_GREEN);
    for (int i = 0; i < food->num_bits; ++i) {
        const vector_2D_type& p = food->bit[i].position;
        if (!strictly_inside(p, view)) continue;
        if (w > PIXEL_VIEW_WIDTH)
            pnt2(p.x, p.y);
        else if (w > DOT_VIEW_WIDTH)
            big_pnt2(p.x, p.y);
        else
            circf(p.x, p.y, DISC_RADIUS);
    }
    if (food->grabbed_food_bit != NO_GRABBED_FOOD_BIT) {
        const vector_2D_type& p = food->bit[food->grabbed_food_bit].position;
        color(GRABBED_RING_BLUE);
        circ(p.x, p.y, GRABBED_RING_RADIUS);
    }
}

void show_food() {
    display_food_graphics(get_food_record());
}
