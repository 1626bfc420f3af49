// A finger's press within reach of a paddlet's body is delivered at that paddlet's centre of mass;
// a press out of reach, on a button, inside an open panel or on a paused pool keeps its own point.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/Zel_buttons.h"
#include "graphics/Zel_graphics_library.h"
#include "organisms/swimmers.h"
#include "pool/microscope.h"
#include "test_support.h"
#include "ui/control_input.h"
#include "ui/interface.h"
#include "ui/interface_buttons.h"
#include "ui/run_state.h"
#include "ui/touch_reach.h"

namespace {

uint32_t fixed_clock_reading() {
    return 123456;
}

void pixel_of(vector_2D_type p, int* x, int* y) {
    rectangle_type view;
    get_microscope_projection(&view);
    map_world_to_screen_through(view, p.x, p.y, x, y);
}

// The living paddlet whose centre lies farthest from every other's, and that distance in pixels.
int loneliest_paddlet(double* room) {
    int best = -1;
    *room = 0.0;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        if (!get_swimmer_alive(s)) continue;
        int x = 0, y = 0;
        pixel_of(position_of_swimmer(s), &x, &y);
        if (x < 60 || y < 60 || x > 440 || y > 400) continue;  // clear of the menu and the controls
        double nearest = 1e9;
        for (int o = 0; o < MAX_SWIMMERS; ++o) {
            if (o == s || !get_swimmer_alive(o)) continue;
            int ox = 0, oy = 0;
            pixel_of(position_of_swimmer(o), &ox, &oy);
            nearest = std::fmin(nearest, std::hypot(ox - x, oy - y));
        }
        if (nearest > *room) {
            *room = nearest;
            best = s;
        }
    }
    return best;
}

TEST(TouchReach, APressNearABodyMovesToItsCentreAndOnlyThen) {
    start_headless(fixed_clock_reading);
    switch_title(0);
    for (int i = 0; i < 5; ++i) compute();
    double room = 0.0;
    const int s = loneliest_paddlet(&room);
    ASSERT_GE(s, 0);
    ASSERT_GT(room, 40.0) << "no paddlet stands alone enough for the taps";
    const swimmer_type* sw = get_swimmer_record(s);
    int cx = 0, cy = 0;
    pixel_of(sw->center_of_mass, &cx, &cy);
    int x = 0, y = 0;
    // A few pixels off the centre, within reach: the press moves onto it and grabs the paddlet.
    touch_press_point(cx + 6, cy - 5, 12.0, &x, &y);
    EXPECT_EQ(x, cx);
    EXPECT_EQ(y, cy);
    press_mouse_button(0, x, y);
    EXPECT_EQ(get_selected_swimmer_index(), s);
    release_mouse_button(0, x, y);
    // Out of reach, the press stays where it was.
    touch_press_point(cx + 6, cy - 5, 2.0, &x, &y);
    EXPECT_EQ(x, cx + 6);
    EXPECT_EQ(y, cy - 5);
    // Paused, nothing of the pool is drawn: the press stays.
    set_simulation_running(false);
    touch_press_point(cx + 6, cy - 5, 12.0, &x, &y);
    EXPECT_EQ(x, cx + 6);
    set_simulation_running(true);
    // On a button the press is the button's, whatever paddlet is near.
    const vector_2D_type button = Zel_button_center(VIEW_BUTTON);
    int width = 0, height = 0;
    get_graphics_window_size(&width, &height);
    const int bx = static_cast<int>(button.x * width), by = static_cast<int>((1.0f - button.y) * height);
    touch_press_point(bx, by, 10000.0, &x, &y);
    EXPECT_EQ(x, bx);
    EXPECT_EQ(y, by);
    // Anywhere else within a huge reach, some paddlet's centre.
    touch_press_point(cx + 6, cy - 5, 10000.0, &x, &y);
    EXPECT_EQ(x, cx);
    EXPECT_EQ(y, cy);
}

}  // namespace
