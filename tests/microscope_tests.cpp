// The microscope: size limits, the pond margin, the projection for wide and tall windows,
// settling, tracking jumps and the Activity jump to the densest clump.
#include <gtest/gtest.h>

#include "core/Zel_randomizer.h"
#include "driver/control.h"
#include "graphics/Zel_graphics_library.h"
#include "organisms/swimmers.h"
#include "pool/microscope.h"
#include "ui/run_state.h"

#include "swimmer_fixtures.h"

namespace {

// Writes a bare living paddlet into slot s, with its position and centre of mass both at (x, y).
// chosen_mate is set to -1 here; the group test overwrites it with a real slot.
void put_living(int s, float x, float y) {
    swimmer_type record{};
    record.index = s;
    record.alive = true;
    record.position = {x, y};
    record.center_of_mass = {x, y};
    record.brain.chosen_mate = -1;
    set_swimmer_data(s, &record);
}

// Reads the microscope's whole state through the save-file getter, so each check sees the current
// values rather than a copy kept from earlier.
microscope_type record() {
    microscope_type m;
    get_microscope_data_for_saving_file(&m);
    return m;
}

// Advances the microscope alone by n frames, without compute() moving the rest of the pool.
void step(int n) {
    for (int i = 0; i < n; ++i) compute_microscope();
}

class MicroscopeTest : public ::testing::Test {
   protected:
    // Each test starts from a square 500 x 500 window (aspect 1), a freshly initialized
    // microscope, no global view, nothing selected and no autotracking.
    void SetUp() override {
        clear_all_slots();
        connect_layers();
        set_window_size(500, 500);
        adjust_microscope_to_resize(500, 500);
        initialize_microscope();
        set_global_view_of_microscope(0);
        select_swimmer(-1);
        set_selected_swimmer(-1);
        set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
    }
};

TEST_F(MicroscopeTest, SizeIsHeldBetween200And8800) {
    const struct {
        double asked;
        float held;
    } cases[] = {{80000.0, 8800.0f}, {8800.0, 8800.0f}, {1000.0, 1000.0f}, {199.0, 200.0f}, {-5.0, 200.0f}};
    for (const auto& c : cases) {
        set_microscope_size(c.asked);
        EXPECT_EQ(record().size, c.held) << c.asked;
    }
    // At the largest size the centre is reported at the origin.
    set_microscope_size(80000.0);
    EXPECT_EQ(record().center.x, 0.0f);
    EXPECT_EQ(record().center.y, 0.0f);

    // A positive zoom widens the view. After 200 nudges the size rests on 8800 without ever
    // passing it, and 400 negative nudges bring it down to 200.
    for (int i = 0; i < 200; ++i) {
        zoom_microscope(1.0f);
        step(1);
        EXPECT_LE(record().size, 8800.0f);
    }
    EXPECT_EQ(record().size, 8800.0f);
    for (int i = 0; i < 400; ++i) {
        zoom_microscope(-1.0f);
        step(1);
        EXPECT_GE(record().size, 200.0f);
    }
    EXPECT_EQ(record().size, 200.0f);
}

TEST_F(MicroscopeTest, EdgesStayWithinATenthOfTheSizeOutsideThePond) {
    const struct { float x, y; } pushes[] = {{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}};
    // The allowed overshoot grows with the size: at 1000 the limit is 4000 + 100 = 4100, and at
    // 8000 it is 4800.
    for (float size : {1000.0f, 8000.0f}) {
        for (const auto& push : pushes) {
            set_microscope_size(size);
            bool reached = false;
            for (int i = 0; i < 300; ++i) {
                translate_microscope(push.x * 5.0f, push.y * 5.0f);
                step(1);
                const microscope_type m = record();
                const float limit = 4000.0f + m.size * 0.1f;
                EXPECT_GE(m.left, -limit - 0.01f);
                EXPECT_LE(m.right, limit + 0.01f);
                EXPECT_GE(m.bottom, -limit - 0.01f);
                EXPECT_LE(m.top, limit + 0.01f);
                // Picks the edge on the side being pushed, negated for left and bottom, so a
                // larger value always means farther out.
                const float edge = push.x < 0   ? -m.left
                                   : push.x > 0 ? m.right
                                   : push.y < 0 ? -m.bottom
                                                : m.top;
                // reached proves the clamp actually lets the edge touch the limit, not merely stay
                // inside it.
                if (edge > limit - 0.01f) reached = true;
            }
            EXPECT_TRUE(reached) << size;
        }
    }
}

TEST_F(MicroscopeTest, VisibleAreaFollowsTheWindowShape) {
    const struct {
        int width, height;
        float visible_width, visible_height;
    } windows[] = {{800, 600, 1000.0f, 750.0f}, {600, 800, 750.0f, 1000.0f}, {500, 500, 1000.0f, 1000.0f}};
    for (const auto& w : windows) {
        set_window_size(w.width, w.height);
        adjust_microscope_to_resize(w.width, w.height);
        set_microscope_size(1000.0);
        const vector_2D_type center = {-700.0f, 1200.0f};
        microscope_type m = record();
        // The centre is written straight into the record. One step is then needed before the
        // projection reflects it.
        m.center = center;
        set_microscope_data(&m);
        step(1);
        rectangle_type p;
        get_microscope_projection(&p);
        // A view's width is spread over as many pixels as the window is high.
        const float shown_width = p.width * w.width / w.height;
        EXPECT_NEAR(shown_width, w.visible_width, 0.01f) << w.width << " x " << w.height;
        EXPECT_NEAR(p.height, w.visible_height, 0.01f);
        EXPECT_NEAR(p.left + shown_width * 0.5f, center.x, 0.01f);
        EXPECT_NEAR(p.bottom + p.height * 0.5f, center.y, 0.01f);
        // The graphics layer got the same view: the centre lands mid-window.
        int px = 0;
        int py = 0;
        map_world_coordinate_to_screen_coordinate(center.x, center.y, &px, &py);
        // A tolerance of one pixel allows for rounding when the world point is mapped to integer
        // screen coordinates.
        EXPECT_NEAR(px, w.width / 2, 1);
        EXPECT_NEAR(py, w.height / 2, 1);
    }
}

// In global view the projection is the pond's full square from -4000 to 4000, whatever the window
// shape or microscope size.
TEST_F(MicroscopeTest, GlobalViewShowsTheWholePond) {
    set_window_size(800, 600);
    adjust_microscope_to_resize(800, 600);
    set_microscope_size(1000.0);
    set_global_view_of_microscope(1);
    step(1);
    rectangle_type p;
    get_microscope_projection(&p);
    EXPECT_EQ(p.left, -4000.0f);
    EXPECT_EQ(p.right, 4000.0f);
    EXPECT_EQ(p.bottom, -4000.0f);
    EXPECT_EQ(p.top, 4000.0f);
}

TEST_F(MicroscopeTest, SettlesAfterTwentyStepsAndWakesOnAnyDisturbance) {
    // Four different disturbances, each of zero strength; any one of them must reset the settle
    // timer.
    void (*wake_ups[])() = {[] { translate_microscope(0.0f, 0.0f); }, [] { zoom_microscope(0.0f); },
                            [] { set_microscope_autotracking_style(MicroscopeAutotrackingStyleFittest); },
                            [] { adjust_microscope_to_resize(500, 500); }};
    for (auto wake_up : wake_ups) {
        // The style is reset every round because the third disturbance leaves Fittest tracking
        // switched on.
        set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
        set_microscope_size(2000.0);
        translate_microscope(1.0f, 0.5f);
        step(20);
        const microscope_type settled = record();
        // After 20 steps the timer stops counting, and the next 30 steps leave the centre exactly
        // where it was.
        EXPECT_EQ(settled.timer, 20);
        EXPECT_GT(settled.center.x, 0.0f);
        step(30);
        EXPECT_EQ(record().center.x, settled.center.x);
        EXPECT_EQ(record().center.y, settled.center.y);
        // The velocity left after settling is small but not zero, so waking up moves the view on.
        wake_up();
        EXPECT_EQ(record().timer, 0);
        step(1);
        EXPECT_GT(record().center.x, settled.center.x);
    }
}

TEST_F(MicroscopeTest, FirstPushOfADragMovesNothing) {
    set_microscope_size(2000.0);
    // The view is settled first, so no leftover velocity disturbs the drag.
    step(25);
    push_microscope_view(100, 100);
    step(1);
    EXPECT_EQ(record().velocity.x, 0.0f);
    // The first push only records the pointer. From (100, 100) to (110, 95) the velocity becomes
    // (-10 * 2000 * 0.0005, -5 * 2000 * 0.0005) = (-10, -5): x moves against the pointer, while y
    // follows the pixel change.
    push_microscope_view(110, 95);
    const microscope_type m = record();
    EXPECT_FLOAT_EQ(m.velocity.x, -10.0f * 2000.0f * 0.0005f);
    EXPECT_FLOAT_EQ(m.velocity.y, -5.0f * 2000.0f * 0.0005f);
}

TEST_F(MicroscopeTest, FarTrackedPaddletMakesTheViewJumpThenDrift) {
    put_living(12, 3000.0f, 2500.0f);
    set_microscope_size(513.0);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleSelected);
    set_selected_swimmer(12);  // as the driver hands it in while the style is on
    const vector_2D_type focus = {3000.0f, 2500.0f};
    set_microscope_focus(&focus);
    step(1);
    // Jump to the focus, then the velocity from before the jump (6 % of the distance, damped by 0.8).
    const microscope_type m = record();
    // Traced for this paddlet: x = 3000 + 3000 * 0.048 = 3144 and y = 2500 + 120 = 2620. The size
    // stays at the 513 it was given.
    EXPECT_FLOAT_EQ(m.center.x, 3000.0f + 3000.0f * 0.06f * 0.8f);
    EXPECT_FLOAT_EQ(m.center.y, 2500.0f + 2500.0f * 0.06f * 0.8f);
    EXPECT_FLOAT_EQ(m.size, 513.0f);
}

TEST_F(MicroscopeTest, NearTrackedPaddletIsApproachedWithoutAJump) {
    put_living(7, 400.0f, 0.0f);
    set_microscope_size(1000.0);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleSelected);
    set_selected_swimmer(7);
    const vector_2D_type focus = {400.0f, 0.0f};
    set_microscope_focus(&focus);
    step(1);
    const microscope_type m = record();
    // 400 units away there is no jump. The centre moves 400 * 0.06 * 0.8 = 19.2, and the size
    // eases a tenth of the way toward 513, giving 951.3.
    EXPECT_FLOAT_EQ(m.center.x, 400.0f * 0.06f * 0.8f);
    EXPECT_FLOAT_EQ(m.size, 1000.0f - (1000.0f - 513.0f) * 0.1f);
}

TEST_F(MicroscopeTest, ActivityOverAnEmptyViewJumpsToTheDensestClump) {
    // The climb starts at slot 0, which is part of the clump; the view round the origin holds nobody.
    for (int s = 0; s < 20; ++s) put_living(s, -1500.0f + 5.0f * s, 1200.0f);
    set_microscope_size(1000.0);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
    // The same random state is set before the reference search and before the step, so both clump
    // searches draw identical numbers and their centroids match exactly.
    Zel_set_random_state(4242);
    const vector_2D_type expected = get_centroid_of_dense_clump_of_swimmers(513.0);
    Zel_set_random_state(4242);
    step(1);
    const microscope_type m = record();
    EXPECT_EQ(m.size, 513.0f);
    EXPECT_EQ(m.center.x, expected.x);
    EXPECT_EQ(m.center.y, expected.y);
    // The clump spans x from -1500 to -1405, with a mean of -1452.5, so the chosen centroid must
    // lie within one view of it.
    EXPECT_NEAR(m.center.x, -1450.0f, 513.0f);
    EXPECT_NEAR(m.center.y, 1200.0f, 513.0f);
}

TEST_F(MicroscopeTest, GroupIsFramedAndAPointLikeGroupShrinksToTheSmallestSize) {
    put_living(3, 100.0f, 0.0f);
    put_living(9, 300.0f, 0.0f);
    swimmer_type r;
    // The two paddlets pursue each other, which is what the MutualLove style looks for.
    for (const auto& [s, mate] : {std::pair{3, 9}, std::pair{9, 3}}) {
        get_swimmer_data(s, &r);
        r.brain.state = PURSUING_MATE;
        r.brain.chosen_mate = mate;
        set_swimmer_data(s, &r);
    }
    set_microscope_size(1000.0);
    ASSERT_EQ(set_microscope_autotracking_style(MicroscopeAutotrackingStyleMutualLove), 1);
    step(1);
    // Focus on the pair's mean; target size 1.5 x their 200-unit spread.
    microscope_type m = record();
    EXPECT_FLOAT_EQ(m.autotracking_focus.x, 200.0f);
    // The focus is the pair's mean, 200. The target size is 1.5 * 200 = 300, and one step moves
    // the size 5 % of the way: 1000 - 35 = 965.
    EXPECT_FLOAT_EQ(m.size, 1000.0f - (1000.0f - 300.0f) * 0.05f);

    // r still holds slot 9's record from the loop's last pass, so slot 9 is moved onto slot 3 at
    // (100, 0).
    r.position = r.center_of_mass = {100.0f, 0.0f};  // both members in one place
    set_swimmer_data(9, &r);
    step(200);
    // With zero spread the target size falls below the minimum, and after 200 steps the size rests
    // on the 200 floor.
    EXPECT_EQ(record().size, 200.0f);
}

TEST_F(MicroscopeTest, GroupStyleWithoutAGroupReportsNotFound) {
    // The style is accepted even though no group exists, but the call returns 0. With nothing to
    // follow, the view settles and its timer stops at 20.
    EXPECT_EQ(set_microscope_autotracking_style(MicroscopeAutotrackingStyleLoveTriangle), 0);
    step(25);
    EXPECT_EQ(record().timer, 20);
    EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleLoveTriangle);
}

TEST_F(MicroscopeTest, SavedRecordComesBackWithTheWindowShapeKept) {
    set_microscope_size(3000.0);
    translate_microscope(2.0f, -1.0f);
    step(3);
    microscope_type saved = record();
    saved.aspect_ratio = 2.5f;
    set_window_size(800, 600);
    adjust_microscope_to_resize(800, 600);
    set_microscope_data(&saved);
    const microscope_type loaded = record();
    EXPECT_EQ(loaded.center.x, saved.center.x);
    EXPECT_EQ(loaded.left, saved.left);
    EXPECT_EQ(loaded.timer, saved.timer);
    // A loaded record keeps its centre, edges and timer, but takes its aspect ratio from the
    // current window: 800 / 600.
    EXPECT_FLOAT_EQ(loaded.aspect_ratio, 800.0f / 600.0f);
    rectangle_type p;
    get_microscope_projection(&p);
    EXPECT_EQ(p.left, saved.left);
    // The projection height is size * 600 / 800, so 3000 * 0.75 = 2250.
    EXPECT_NEAR(p.height, saved.size * 0.75f, 0.01f);
}

}  // namespace
