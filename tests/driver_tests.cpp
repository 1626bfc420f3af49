// The driver without a window: start-up, the per-frame order, pausing, the trail.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Zel_randomizer.h"
#include "core/Zel_vector_tools.h"
#include "driver/control.h"
#include "organisms/swimmers.h"
#include "pool/microscope.h"
#include "test_support.h"
#include "ui/interface.h"
#include "ui/run_state.h"
#include "world/food.h"
#include "world/pond.h"

namespace {

uint32_t fixed_clock_reading() {
    return 123456;
}

double total_energy() {
    double total = pond_energy_level() + number_of_food_bits() * 50.0;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        swimmer_type sw;
        get_swimmer_data(s, &sw);
        if (sw.alive) total += sw.energy;
    }
    return total;
}

TEST(Driver, StartUpMakesAFreshPoolWithFixedDraws) {
    start_headless(fixed_clock_reading);
    EXPECT_EQ(get_time(), 0u);
    EXPECT_EQ(get_number_of_swimmers(), 200);
    EXPECT_EQ(number_of_food_bits(), 800);
    EXPECT_EQ(pond_energy_level(), 0.0f);
    EXPECT_TRUE(get_simulation_running());
    EXPECT_TRUE(title_showing());
    EXPECT_EQ(get_selected_swimmer_index(), -1);
    EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleActivity);
    // 345 discarded for the clock reading, 200 for the start-up aim, 204400 for the
    // population and 3 per food bit.
    EXPECT_EQ(draws_between(1, Zel_random_state()), 345 + 200 + 204400 + 2400);
}

// The "selected" style follows the selection the driver handed in after the step before: in the
// frame the style is chosen (as "View selected paddlet" does: the focus on the paddlet, then the
// style) it follows nothing yet and the view stands; from the next frame on it glides.
TEST(Driver, TheSelectedStyleFollowsTheSelectionFromTheNextStep) {
    start_headless(fixed_clock_reading);
    select_swimmer(7);
    vector_2D_type focus = position_of_swimmer(7);
    set_microscope_focus(&focus);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleSelected);
    microscope_type before, first, second;
    get_microscope_data_for_saving_file(&before);
    ASSERT_GT(std::hypot(before.center.x - focus.x, before.center.y - focus.y), 100.0);
    compute();
    get_microscope_data_for_saving_file(&first);
    compute();
    get_microscope_data_for_saving_file(&second);
    EXPECT_EQ(first.center.x, before.center.x);
    EXPECT_EQ(first.center.y, before.center.y);
    EXPECT_EQ(first.velocity.x, 0.0f);
    EXPECT_EQ(first.velocity.y, 0.0f);
    EXPECT_NE(second.velocity.x, 0.0f);
    EXPECT_LT(std::hypot(second.center.x - focus.x, second.center.y - focus.y),
              std::hypot(first.center.x - focus.x, first.center.y - focus.y));
}

TEST(Driver, PausedFramesComputeNoPool) {
    start_headless(fixed_clock_reading);
    set_simulation_running(false);
    swimmer_type before;
    get_swimmer_data(0, &before);
    const uint32_t state = Zel_random_state();
    for (int i = 0; i < 5; ++i) compute();
    swimmer_type after;
    get_swimmer_data(0, &after);
    EXPECT_EQ(get_time(), 0u);
    EXPECT_EQ(after.age, before.age);
    EXPECT_EQ(after.position.x, before.position.x);
    EXPECT_EQ(Zel_random_state(), state);
    set_simulation_running(true);
    compute();
    EXPECT_EQ(get_time(), 1u);
    get_swimmer_data(0, &after);
    EXPECT_EQ(after.age, before.age + 1);
}

TEST(Driver, TrailSamplesEveryTenTicksAndKeepsFifty) {
    start_headless(fixed_clock_reading);
    while (get_time() < 995) compute();
    int s = 0;
    while (!get_swimmer_alive(s) || [&] {
        swimmer_type sw;
        get_swimmer_data(s, &sw);
        return sw.age > 30000;  // one that will not die of age during the test
    }()) {
        ++s;
    }
    select_swimmer(s);
    switch_panel(PaddletPanel, true);
    paddlet_trail_type trail;
    for (int i = 0; i < 4; ++i) compute();
    get_paddlet_trail(&trail);
    EXPECT_EQ(trail.num_nodes, 0);
    compute();  // Time 1000
    get_paddlet_trail(&trail);
    ASSERT_EQ(get_time(), 1000u);
    EXPECT_EQ(trail.num_nodes, 1);
    EXPECT_EQ(trail.position[0].x, position_of_swimmer(s).x);
    EXPECT_EQ(interface_selected_swimmer(), s);
    for (int i = 0; i < 510; ++i) compute();
    get_paddlet_trail(&trail);
    ASSERT_TRUE(get_swimmer_alive(s));
    EXPECT_EQ(trail.num_nodes, 50);
    EXPECT_EQ(trail.time_interval, 10);
}

TEST(Driver, SelectedPaddletDyingClosesItsPanel) {
    start_headless(fixed_clock_reading);
    select_swimmer(3);
    switch_panel(PaddletPanel, true);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleSelected);
    kill_swimmer(3);
    compute();
    EXPECT_EQ(get_selected_swimmer_index(), -1);
    EXPECT_FALSE(panel_on(PaddletPanel));
    EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleNull);
}

// A millisecond clock that advances one tick each time it is read.
uint32_t fake_milliseconds = 0;
uint32_t fake_tick() {
    return ++fake_milliseconds;
}

TEST(Driver, FramesStartAtLeast33MillisecondsApart) {
    start_headless(fixed_clock_reading);
    set_control_clock_sources({fixed_clock_reading, fake_tick});
    fake_milliseconds = 1000;
    compute();
    uint32_t previous_end = fake_milliseconds;
    for (int frame = 0; frame < 6; ++frame) {
        compute();
        EXPECT_EQ(fake_milliseconds - previous_end, 33u) << "frame " << frame;
        previous_end = fake_milliseconds;
    }
    // A slow frame is not made up for: the next one starts right after it.
    fake_milliseconds += 100;
    const uint32_t slow_end = fake_milliseconds;
    compute();
    EXPECT_EQ(fake_milliseconds - slow_end, 1u);
    set_control_clock_sources({fixed_clock_reading, nullptr});
}

// With a sleep the pacing reads the tick only before and after sleeping out the frame's rest.
int fake_tick_reads = 0;
uint32_t counted_fake_tick() {
    ++fake_tick_reads;
    return fake_milliseconds;
}
void fake_sleep(uint32_t milliseconds) {
    fake_milliseconds += milliseconds;
}

TEST(Driver, PacingSleepsOutTheRestOfTheFrame) {
    start_headless(fixed_clock_reading);
    set_control_clock_sources({fixed_clock_reading, counted_fake_tick, fake_sleep});
    fake_milliseconds = 5000;
    compute();
    for (int frame = 0; frame < 5; ++frame) {
        const uint32_t start = fake_milliseconds;
        fake_milliseconds += 4;  // the frame's own work
        fake_tick_reads = 0;
        compute();
        EXPECT_EQ(fake_milliseconds - start, 33u) << "frame " << frame;
        EXPECT_EQ(fake_tick_reads, 2) << "frame " << frame;
    }
    set_control_clock_sources({fixed_clock_reading, nullptr});
}

TEST(Driver, TwoThousandFramesMoveAgeAndConserveEnergy) {
    start_headless(fixed_clock_reading);
    swimmer_type first;
    get_swimmer_data(0, &first);
    double total = total_energy();
    for (int frame = 1; frame <= 2000; ++frame) {
        compute();
        const double now = total_energy();
        // Every hundredth tick the statistics put the total back to 50000; in between,
        // swimming only moves energy from paddlets to the pond.
        if (get_time() % 100 != 0) {
            ASSERT_NEAR(now, total, 0.05) << "frame " << frame;
        }
        total = now;
    }
    EXPECT_EQ(get_time(), 2000u);
    swimmer_type later;
    get_swimmer_data(0, &later);
    ASSERT_TRUE(later.alive);
    EXPECT_EQ(later.age, first.age + 2000);
    EXPECT_GT(Zel_distance_2D(later.position, first.position), 1.0);
    int moved = 0;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        swimmer_type sw;
        get_swimmer_data(s, &sw);
        if (sw.alive && std::fabs(sw.velocity.x) + std::fabs(sw.velocity.y) > 0.01f) ++moved;
    }
    EXPECT_GT(moved, 50);
}

}  // namespace
