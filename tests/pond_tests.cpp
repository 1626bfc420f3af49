// The pond: start layout, sight lines, energy, ripples, and hovering over and dragging walls.
#include <gtest/gtest.h>

#include "pool_view_support.h"
#include "world/pond.h"

namespace {

// Wall bounds in pond units, in the same order as the cases' brace lists.
struct Rect {
    double left, right, bottom, top;
};

// Compares all four edges and the length exactly; `what` names the case in any failure message.
void expect_wall(const pond_obstacle_type& o, Rect r, double length, const char* what) {
    EXPECT_DOUBLE_EQ(o.left, r.left) << what;
    EXPECT_DOUBLE_EQ(o.right, r.right) << what;
    EXPECT_DOUBLE_EQ(o.bottom, r.bottom) << what;
    EXPECT_DOUBLE_EQ(o.top, r.top) << what;
    EXPECT_DOUBLE_EQ(o.length, length) << what;
}

// Copies the current state of wall 1, or of wall 2 for any other number, so each check reads the
// pond as it stands after the last call.
pond_obstacle_type wall(int which) {
    pond_obstacle_type o;
    if (which == 1) {
        get_pond_obstacle_1(&o);
    } else {
        get_pond_obstacle_2(&o);
    }
    return o;
}

class PondTest : public ::testing::Test {
   protected:
    // The pond is reached only through free functions, so each test starts from the start layout
    // and from the pool view that pool_point depends on.
    void SetUp() override {
        initialize_pond();
        use_pool_view();
    }
    // Moving the mouse is what sets a wall's grab_part, as the hover cases show.
    static void hover(double x, double y) { set_mouse_position_in_pond(pool_point(x, y)); }
};

// The pond is 8000 across, centred on the origin. Each wall is 60 thick, and its length is its
// long side: -2250 minus -2950 gives 700.
TEST_F(PondTest, StartLayout) {
    EXPECT_EQ(pond_energy_level(), 50000.0f);
    pond_type p;
    get_pond_data_for_saving_file(&p);
    EXPECT_EQ(p.size, 8000.0f);
    EXPECT_EQ(p.edge.left, -4000.0f);
    EXPECT_EQ(p.edge.bottom, -4000.0f);
    EXPECT_EQ(p.edge.right, 4000.0f);
    EXPECT_EQ(p.edge.top, 4000.0f);
    EXPECT_TRUE(wall(1).vertical);
    EXPECT_FALSE(wall(2).vertical);
    expect_wall(wall(1), {-2430, -2370, -2950, -2250}, 700, "wall 1");
    expect_wall(wall(2), {-2800, -1800, -3230, -3170}, 1000, "wall 2");
    for (int w : {1, 2}) {
        EXPECT_EQ(wall(w).mouse_state, ObstacleMouseStateNull);
        EXPECT_EQ(wall(w).grab_part, ObstacleGrabPartNull);
    }
}

TEST_F(PondTest, SightLinesThroughAndPastWalls) {
    struct Case {
        vector_2D_type p1, p2;
        bool obscured;
        const char* what;
    } cases[] = {
        {{-2600, -2600}, {-2200, -2600}, true, "straight through the vertical wall"},
        {{-2600, -2000}, {-2200, -2000}, false, "both points above the vertical wall"},
        {{-2600, -2300}, {-2200, -2100}, false, "diagonal passing over the wall's top end"},
        {{-2600, -2250}, {-2200, -2250}, false, "exactly through the wall's top end"},
        {{-2600, -2600}, {-2450, -2600}, false, "both points left of the wall"},
        {{-2300, -3300}, {-2300, -3100}, true, "straight through the horizontal wall"},
        {{-2900, -3300}, {-2900, -3100}, false, "beside the horizontal wall's left end"},
        {{-3000, -3500}, {-1000, -2900}, true, "diagonal through the horizontal wall"},
    };
    // Each segment is tried both ways round, so the result cannot depend on point order. In the
    // last case the line rises 600 over 2000, so at y -3200 it is at x -2000, inside wall 2's span
    // of -2800 to -1800. A line meeting only the top end is not blocked.
    for (const Case& c : cases) {
        EXPECT_EQ(obscured_by_pond_obstacle(c.p1, c.p2), c.obscured) << c.what;
        EXPECT_EQ(obscured_by_pond_obstacle(c.p2, c.p1), c.obscured) << c.what << " (reversed)";
    }
}

// set_pond_data takes the walls and the energy from the record. Wall 1, moved to x 1970..2030, no
// longer blocks at x -2400 and now blocks at x 2000.
TEST_F(PondTest, LoadedWallsReplaceTheSightBlockers) {
    pond_type p;
    get_pond_data_for_saving_file(&p);
    p.obstacle_1.left = 1970;
    p.obstacle_1.right = 2030;
    p.energy_level = 123.0f;
    set_pond_data(&p);
    EXPECT_FALSE(obscured_by_pond_obstacle({-2600, -2600}, {-2200, -2600}));
    EXPECT_TRUE(obscured_by_pond_obstacle({1800, -2600}, {2200, -2600}));
    EXPECT_EQ(pond_energy_level(), 123.0f);
}

// From 50000, taking 51000 gives -1000 with no clamp at zero, and adding 2500.5 gives 1500.5.
TEST_F(PondTest, EnergyHasNoBounds) {
    add_to_pond_energy_level(-51000.0f);
    EXPECT_EQ(pond_energy_level(), -1000.0f);
    add_to_pond_energy_level(2500.5f);
    EXPECT_EQ(pond_energy_level(), 1500.5f);
}

// Each compute_pond advances the ripple clock by one; after 65535 it wraps to 0.
TEST_F(PondTest, RippleClockCountsOnAndWraps) {
    make_pond_ripple({12.5f, -7.0f}, true);
    for (int i = 0; i < 3; ++i) compute_pond();
    pond_type p;
    get_pond_data_for_saving_file(&p);
    EXPECT_TRUE(p.cursor_dab.in);
    EXPECT_EQ(p.cursor_dab.position.x, 12.5f);
    EXPECT_EQ(p.cursor_dab.position.y, -7.0f);
    EXPECT_EQ(p.cursor_dab.clock, 3);

    p.cursor_dab.clock = 65535;
    set_pond_data(&p);
    compute_pond();
    get_pond_data_for_saving_file(&p);
    EXPECT_EQ(p.cursor_dab.clock, 0);
}

// A point within 30 of an end, on the wall or beyond it, grabs that end. A point 40 beyond an end,
// or 10 off the wall's side, grabs nothing, and in every case the other wall stays unhovered.
TEST_F(PondTest, HoverFindsEndsAndMiddle) {
    struct Case {
        double x, y;
        int wall;
        ObstacleGrabPart part;
    } cases[] = {
        // Horizontal wall 2: x -2800..-1800, y -3230..-3170.
        {-1790, -3200, 2, ObstacleGrabPartRight},  // 10 beyond the right end
        {-1760, -3200, 2, ObstacleGrabPartNull},   // 40 beyond it
        {-1820, -3200, 2, ObstacleGrabPartRight},  // on the wall, within 30 of the end
        {-2820, -3200, 2, ObstacleGrabPartLeft},
        {-2300, -3200, 2, ObstacleGrabPartMiddle},
        {-2300, -3160, 2, ObstacleGrabPartNull},  // above the wall
        // Vertical wall 1: x -2430..-2370, y -2950..-2250.
        {-2400, -2240, 1, ObstacleGrabPartTop},
        {-2400, -2210, 1, ObstacleGrabPartNull},
        {-2400, -2960, 1, ObstacleGrabPartBottom},
        {-2400, -2600, 1, ObstacleGrabPartMiddle},
        {-2440, -2600, 1, ObstacleGrabPartNull},  // beside the wall
    };
    for (const Case& c : cases) {
        hover(c.x, c.y);
        const int other = c.wall == 1 ? 2 : 1;
        EXPECT_EQ(wall(c.wall).grab_part, c.part) << c.x << ", " << c.y;
        EXPECT_EQ(wall(other).grab_part, ObstacleGrabPartNull) << c.x << ", " << c.y;
    }
}

// A grab fails unless a wall is hovered. Grabbing at x -2300, 500 from either end of wall 2,
// records a grab_offset of -500.
TEST_F(PondTest, GrabNeedsAHoveredWallAndFreezesTheHover) {
    hover(0, 0);
    EXPECT_FALSE(grab_pond_obstacle(pool_point(0, 0)));
    hover(-2300, -3200);
    ASSERT_TRUE(grab_pond_obstacle(pool_point(-2300, -3200)));
    EXPECT_EQ(wall(2).mouse_state, ObstacleMouseStateGrabbing);
    EXPECT_DOUBLE_EQ(wall(2).grab_offset, -500.0);
    // While grabbing, moving the mouse away leaves the hover part frozen at Middle.
    hover(0, 0);
    EXPECT_EQ(wall(2).grab_part, ObstacleGrabPartMiddle);

    release_grabbed_pond_obstacle();
    EXPECT_EQ(wall(2).mouse_state, ObstacleMouseStateNull);
    EXPECT_EQ(wall(2).grab_part, ObstacleGrabPartNull);
    // After release a move has no wall to drag, so wall 2 keeps its start rectangle.
    move_grabbed_pond_obstacle(pool_point(0, 0));
    expect_wall(wall(2), {-2800, -1800, -3230, -3170}, 1000, "released wall stays");
}

TEST_F(PondTest, DragLimits) {
    struct Case {
        const char* what;
        double grab_x, grab_y, drag_x, drag_y;
        int wall;
        Rect rect;
        double length;
    } cases[] = {
        {"left end past the right end", -2790, -3200, 0, -3200, 2, {-1860, -1800, -3230, -3170}, 60},
        {"left end past the pool edge", -2790, -3200, -4500, -3000, 2, {-3970, -1800, -3230, -3170}, 2170},
        {"right end past the pool edge", -1810, -3200, 4500, 0, 2, {-2800, 3970, -3230, -3170}, 6770},
        {"middle down past the bottom", -2300, -3200, -2300, -4500, 2, {-2800, -1800, -4000, -3940}, 1000},
        {"middle left past the edge", -2300, -3200, -4500, 0, 2, {-3970, -2970, -30, 30}, 1000},
        {"middle up past the top", -2300, -3200, 0, 4500, 2, {-500, 500, 3940, 4000}, 1000},
        {"top end below the bottom end", -2400, -2240, -2400, -4000, 1, {-2430, -2370, -2950, -2890}, 60},
        {"bottom end past the pool edge", -2400, -2960, 0, -4500, 1, {-2430, -2370, -3970, -2250}, 1720},
        {"middle up past the top", -2400, -2600, 0, 3900, 1, {-30, 30, 3270, 3970}, 700},
        {"middle right past the edge", -2400, -2600, 4500, 0, 1, {3940, 4000, -350, 350}, 700},
    };
    // Each case restarts the pond so drags do not add up. A dragged end stops 60 from the other
    // end and 30 inside the pond edge; wall 2's right end pulled to 4500 gives -2800 to 3970, a
    // length of 6770. A middle drag centres the wall on the pointer, keeping its ends 30 inside
    // the edge while its sides may reach it. Wall 1 pulled to y 3900 stops with its top at 3970.
    for (const Case& c : cases) {
        initialize_pond();
        hover(c.grab_x, c.grab_y);
        ASSERT_TRUE(grab_pond_obstacle(pool_point(c.grab_x, c.grab_y))) << c.what;
        move_grabbed_pond_obstacle(pool_point(c.drag_x, c.drag_y));
        expect_wall(wall(c.wall), c.rect, c.length, c.what);
        release_grabbed_pond_obstacle();
    }
}

}  // namespace
