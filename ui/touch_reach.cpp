// The nearest paddlet body within a finger's reach, in window pixels through the microscope's view.
#include "ui/touch_reach.h"

#include <cmath>

#include "graphics/Zel_buttons.h"
#include "graphics/Zel_graphics_library.h"
#include "organisms/swimmers.h"
#include "pool/microscope.h"
#include "ui/interface.h"
#include "ui/interface_buttons.h"
#include "ui/run_state.h"

namespace {

struct pixel_point {
    double x, y;
};

pixel_point on_screen(const rectangle_type& view, vector_2D_type p) {
    int x = 0, y = 0;
    map_world_to_screen_through(view, p.x, p.y, &x, &y);
    return {static_cast<double>(x), static_cast<double>(y)};
}

// Projects p onto the line through a and b and clamps t to [0, 1], so the nearest point stays on
// the segment. A zero-length segment takes t = 0, the distance to a. Example: a (0,0), b (10,0), p
// (15,3) gives t 1.5, clamped to 1, distance hypot(5, 3) ≈ 5.83.
double distance_to_segment(pixel_point p, pixel_point a, pixel_point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length_squared = dx * dx + dy * dy;
    double t = length_squared > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length_squared : 0.0;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Pixels from the tap to the nearest point of the paddlet's body: its parts and its centre.
double distance_to_body(const rectangle_type& view, const swimmer_type& sw, pixel_point tap) {
    const pixel_point center = on_screen(view, sw.center_of_mass);
    double nearest = std::hypot(tap.x - center.x, tap.y - center.y);
    // Part 0 is skipped, since each part is drawn from its root's end; the second bound caps the
    // index below SWIMMER_PART_SLOTS whatever num_parts holds.
    for (int p = 1; p <= sw.num_parts && p < SWIMMER_PART_SLOTS; ++p) {
        const pixel_point joint = on_screen(view, sw.part[sw.part[p].root].end);
        const pixel_point end = on_screen(view, sw.part[p].end);
        nearest = std::fmin(nearest, distance_to_segment(tap, joint, end));
    }
    return nearest;
}

// Whether the tap lands where the interface takes it rather than the pool.
bool on_the_interface(int x, int y) {
    int width = 0, height = 0;
    get_graphics_window_size(&width, &height);
    // A window with no size counts as interface, so the tap keeps its own point.
    if (width <= 0 || height <= 0) return true;
    const float px = static_cast<float>(static_cast<double>(x) / width);
    // Buttons and panels are tested in fractions of the window with y upwards, so y is flipped: at
    // height 461, y = 0 gives 1.0.
    const float py = static_cast<float>(static_cast<double>(height - y) / height);
    for (int b = 0; b < NUM_INTERFACE_BUTTON_SLOTS; ++b) {
        const auto id = static_cast<uint16_t>(b);
        if (Zel_button_enabled(id) && Zel_cursor_over_button(id, px, py)) return true;
    }
    return mouse_cursor_inside_of_interface_panel(px, py) != 0;
}

}  // namespace

void touch_press_point(int x, int y, double reach, int* press_x, int* press_y) {
    *press_x = x;
    *press_y = y;
    // The outputs are set first so that every early return leaves the tap's own point.
    if (!get_simulation_running() || on_the_interface(x, y)) return;
    rectangle_type view;
    get_microscope_projection(&view);
    const pixel_point tap = {static_cast<double>(x), static_cast<double>(y)};
    // Starting at reach means only bodies within reach can win; a body exactly reach away still
    // counts, and with <= a later slot at equal distance replaces an earlier one.
    double nearest = reach;
    int chosen = -1;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        const swimmer_type* sw = get_swimmer_record(s);
        if (!sw->alive) continue;
        const double d = distance_to_body(view, *sw, tap);
        if (d <= nearest) {
            nearest = d;
            chosen = s;
        }
    }
    // The press goes to the chosen paddlet's centre of mass, mapped through the same view, not to
    // the nearest point of its body.
    if (chosen < 0) return;
    map_world_to_screen_through(view, get_swimmer_record(chosen)->center_of_mass.x,
                                get_swimmer_record(chosen)->center_of_mass.y, press_x, press_y);
}
