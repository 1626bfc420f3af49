// Pond view: the outside of the pool, its edge, the walls, the cursor dab and the sparkles.
#include "view/show_pond.h"

#include <cmath>

#include "core/Zel_randomizer.h"
#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_palette.h"
#include "pool/microscope.h"

namespace {

constexpr int WALL_GREY = MID_GREY;
constexpr int EDGE_GREY = LIGHTER_GREY;
constexpr int WALL_CAP_GREY = LIGHTER_GREY;
constexpr int WALL_OUTLINE_GREY = NEAR_WHITE;
constexpr int SPARKLE_BLUE_GREY = 29;
constexpr int DAB_PALE_BLUE = 31;
constexpr int DAB_BLUE_GREY = 29;

constexpr double OUTSIDE_BAND = 1000.0;  // how far beyond the edge the darkness reaches
constexpr double WALL_HALF_THICKNESS = 30.0;
constexpr int DAB_FRAMES = 7;
constexpr float ONE_SEVENTH = 0.142857149f;
constexpr float ONE_SIXTIETH = 0.0166666675f;
constexpr float VIEW_WIDTH_FRACTION = 0.03f;  // the dab's largest radius and a sparkle's size
constexpr int SPARKLE_LIFE = 60;

// The sparkles, and the view the pond is drawn for.
struct display_pond_type {
    sparkle_type sparkle[NUM_SPARKLES];
    double sine_table[NUM_SPARKLES];  // half a sine wave over a sparkle's life
    rectangle_type microscope;        // the microscope's view, fetched as a frame's drawing starts
};

display_pond_type display_pond = {};

void display_boundary(const pond_type* pond) {
    const rectangle_type& e = pond->edge;
    const rectangle_type& v = display_pond.microscope;
    if (v.bottom < e.bottom) {
        color(BLACK);
        rectf(e.left - OUTSIDE_BAND, e.bottom, e.right + OUTSIDE_BAND, e.bottom - OUTSIDE_BAND);
        color(EDGE_GREY);
        move2(e.left, e.bottom);
        draw2(e.right, e.bottom);
    }
    if (v.top > e.top) {
        color(BLACK);
        rectf(e.left - OUTSIDE_BAND, e.top, e.right + OUTSIDE_BAND, e.top + OUTSIDE_BAND);
        color(EDGE_GREY);
        move2(e.left, e.top);
        draw2(e.right, e.top);
    }
    if (v.left < e.left) {
        color(BLACK);
        rectf(e.left, e.bottom, e.left - OUTSIDE_BAND, e.top);
        color(EDGE_GREY);
        move2(e.left, e.top);
        draw2(e.left, e.bottom);
    }
    if (v.right > e.right) {
        color(BLACK);
        rectf(e.right, e.bottom, e.right + OUTSIDE_BAND, e.top);
        color(EDGE_GREY);
        move2(e.right, e.top);
        draw2(e.right, e.bottom);
    }
}

// The wall, its outline while the middle is under the mouse, and round caps on its centre line;
// the cap under the mouse gets a white ring.
void display_obstacle(const pond_obstacle_type* o) {
    color(WALL_GREY);
    rectf(o->left, o->bottom, o->right, o->top);
    if (o->grab_part == ObstacleGrabPartMiddle) {
        color(WALL_OUTLINE_GREY);
        rect(o->left, o->bottom, o->right, o->top);
    }
    const double r = WALL_HALF_THICKNESS;
    if (o->vertical) {
        const double x = o->left + r;
        color(WALL_CAP_GREY);
        circf(x, o->bottom, r);
        circf(x, o->top, r);
        color(WHITE);
        if (o->grab_part == ObstacleGrabPartBottom) circ(x, o->bottom, r);
        if (o->grab_part == ObstacleGrabPartTop) circ(x, o->top, r);
    } else {
        const double y = o->bottom + r;
        color(WALL_CAP_GREY);
        circf(o->left, y, r);
        circf(o->right, y, r);
        color(WHITE);
        if (o->grab_part == ObstacleGrabPartLeft) circ(o->left, y, r);
        if (o->grab_part == ObstacleGrabPartRight) circ(o->right, y, r);
    }
}

// A ring at the touched spot that grows (touching out) or shrinks (touching in) over seven frames,
// always the same apparent size whatever the zoom.
void display_cursor_dab(const pond_type* pond) {
    const cursor_dab_type& dab = pond->cursor_dab;
    const int v = dab.in ? DAB_FRAMES - dab.clock : dab.clock;
    color(v < 3.5 ? DAB_PALE_BLUE : DAB_BLUE_GREY);
    const float fraction = static_cast<float>(v) * ONE_SEVENTH;
    const double radius =
        fraction * ((display_pond.microscope.right - display_pond.microscope.left) * VIEW_WIDTH_FRACTION);
    circ(dab.position.x, dab.position.y, radius);
}

// Each sparkle is a horizontal dash that swells and fades over its life; sparkle i always comes
// back at height i/60 of the view, at a random x.
void display_sparkles() {
    color(SPARKLE_BLUE_GREY);
    const float view_width = display_pond.microscope.right - display_pond.microscope.left;
    const float view_height = display_pond.microscope.top - display_pond.microscope.bottom;
    for (int i = 0; i < NUM_SPARKLES; ++i) {
        sparkle_type& s = display_pond.sparkle[i];
        s.age += 1;
        if (s.age > SPARKLE_LIFE) {
            s.position.x = Zel_random() * view_width + display_pond.microscope.left;
            s.position.y =
                view_height * (static_cast<float>(i) * ONE_SIXTIETH) + display_pond.microscope.bottom;
            s.age = 0;
            s.size = view_width * VIEW_WIDTH_FRACTION;
        }
        const double h = s.age < NUM_SPARKLES ? s.size * display_pond.sine_table[s.age] : 0.0;
        move2(s.position.x - h, s.position.y);
        draw2(s.position.x + h, s.position.y);
    }
}

}  // namespace

void initialize_display_pond(const pond_type* /*pond*/) {
    for (int i = 0; i < NUM_SPARKLES; ++i) {
        display_pond.sparkle[i] = {{0.0f, 0.0f}, i, 0.0f};
        display_pond.sine_table[i] = std::sin(i * static_cast<double>(ONE_SIXTIETH) * 3.141592653589793);
    }
}

void display_pond_graphics(const pond_type* pond) {
    get_microscope_view(&display_pond.microscope);
    if (pond->cursor_dab.clock < DAB_FRAMES) display_cursor_dab(pond);
    display_sparkles();
    display_boundary(pond);
    display_obstacle(&pond->obstacle_1);
    display_obstacle(&pond->obstacle_2);
}

void get_sparkle(int i, sparkle_type* out) {
    *out = display_pond.sparkle[i];
}

void show_pond() {
    display_pond_graphics(get_pond_record());
}
