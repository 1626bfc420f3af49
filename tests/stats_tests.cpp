// Statistics: sampling every 100 ticks, scrolling a full history, the energy balance and the
// pool-file copies of the record.
#include <gtest/gtest.h>

#include <cstring>

#include "driver/control.h"
#include "graphics/Zel_graphics_library.h"
#include "organisms/swimmers.h"
#include "pool/stats.h"
#include "ui/interface.h"
#include "world/food.h"
#include "world/pond.h"

namespace {

// Fills a static record through get_statistics_data and returns a copy, so `const statistics_type&
// s = stats()` binds a snapshot that later compute_statistics calls do not change.
statistics_type stats() {
    static statistics_type s;
    get_statistics_data(&s);
    return s;
}

// Writes a zeroed, living record into `slot`, setting only the fields the sample averages read.
// Two paddlets with efficiencies 1.5 and 0.5 and offspring counts 2 and 0 average to 1.0 each.
void make_paddlet(int slot, float energy, int offspring, float efficiency) {
    static swimmer_type s;
    std::memset(&s, 0, sizeof s);
    s.index = slot;
    s.alive = true;
    s.energy = energy;
    s.num_offspring_as_pursuer = offspring;
    s.energy_efficiency = efficiency;
    set_swimmer_data(slot, &s);
}

class StatsTest : public ::testing::Test {
   protected:
    // initialize_statistics comes last, so the header it builds reads the 500 x 400 window and
    // BIG_ATTRACTION set just before it.
    void SetUp() override {
        connect_layers();
        kill_all_swimmers();
        initialize_interface();
        initialize_pond();
        set_food_bit_count(0);
        set_window_size(500, 400);
        set_attraction(BIG_ATTRACTION);
        initialize_statistics(0);
    }
};

TEST_F(StatsTest, InitializationSetsTheHeader) {
    const statistics_type& s = stats();
    EXPECT_EQ(s.counter, 0);
    EXPECT_EQ(s.time, 0u);
    EXPECT_EQ(s.graphics, 0);
    EXPECT_EQ(s.mate_preference_status, BIG_ATTRACTION);
    EXPECT_EQ(s.frame.width, 500.0f);
    EXPECT_EQ(s.frame.height, 400.0f);
    EXPECT_EQ(s.margin, 40.0f);
    // The frame sits inside the window by the margin on each side: 500 - 40 = 460 on the right,
    // 400 - 40 = 360 on top.
    EXPECT_EQ(s.frame.left, 40.0f);
    EXPECT_EQ(s.frame.bottom, 40.0f);
    EXPECT_EQ(s.frame.right, 460.0f);
    EXPECT_EQ(s.frame.top, 360.0f);
}

TEST_F(StatsTest, FirstSampleAtClock100InSlot1) {
    set_food_bit_count(7);
    // Sampling needs the clock to move 100 past the last sample time. Clocks 0 to 99 leave the
    // counter at 0, and clock 100 fills slot 1, not slot 0.
    for (unsigned long t = 0; t < 100; ++t) compute_statistics(t);
    EXPECT_EQ(stats().counter, 0);
    compute_statistics(100);
    EXPECT_EQ(stats().counter, 1);
    EXPECT_EQ(stats().time, 100u);
    EXPECT_EQ(stats().food_count[1], 7);
    // A paused clock stays on 100: no further sample.
    for (int frame = 0; frame < 5; ++frame) compute_statistics(100);
    EXPECT_EQ(stats().counter, 1);
    // Clock 150 is only 50 past the last sample, so only clock 200 adds slot 2.
    compute_statistics(150);
    compute_statistics(200);
    EXPECT_EQ(stats().counter, 2);
    EXPECT_EQ(stats().time, 200u);
}

// The graph shows once the Graph panel has opened (seven frames) and goes with the panel.
TEST_F(StatsTest, GraphFlagFollowsThePanelEveryFrame) {
    switch_panel(GraphPanel, true);
    // The panel needs seven compute_interface frames to count as open. After six, the flag is
    // still 0.
    for (int frame = 0; frame < 6; ++frame) compute_interface();
    compute_statistics(36);
    EXPECT_EQ(stats().graphics, 0);
    compute_interface();
    compute_statistics(37);
    EXPECT_EQ(stats().graphics, 1);
    switch_panel(GraphPanel, false);
    compute_statistics(38);
    EXPECT_EQ(stats().graphics, 0);
}

TEST_F(StatsTest, SampleRecordsTheSystemAndRebalancesThePond) {
    // The pond starts at 50000 (see EmptyPoolRecordsZeroAverages), and the food is worth 50 per
    // bit. The sample records 49000 + 1000 + 1000 = 51000, then takes the 1000 excess off the
    // pond.
    add_to_pond_energy_level(-1000.0f);  // drifted to 49000
    set_food_bit_count(20);              // 1000 in food
    make_paddlet(3, 600.0f, 2, 1.5f);
    make_paddlet(8, 400.0f, 0, 0.5f);  // 1000 in paddlets
    compute_statistics(100);

    const statistics_type& s = stats();
    EXPECT_EQ(s.food_count[1], 20);
    EXPECT_EQ(s.swimmer_count[1], 2);
    EXPECT_EQ(s.swimmer_energy[1], 1000.0f);
    EXPECT_EQ(s.energy_efficiency[1], 1.0f);
    EXPECT_EQ(s.birth_rate[1], 1.0f);
    EXPECT_EQ(s.pond_energy[1], 49000.0f);
    EXPECT_EQ(s.food_energy[1], 1000.0f);
    EXPECT_EQ(s.total_energy[1], 51000.0f);  // before the correction
    EXPECT_EQ(pond_energy_level(), 48000.0f);

    kill_swimmer(3);  // its 600 return to the pond: 48600 + 1000 + 400
    kill_swimmer(3);  // a second kill of a dead slot returns them again: 49200
    // The pond now holds 48000 + 600 + 600 = 49200, so the total is 49200 + 1000 + 400 = 50600.
    // The correction removes the 600 excess, leaving 48600.
    compute_statistics(200);
    EXPECT_EQ(stats().total_energy[2], 50600.0f);
    EXPECT_EQ(pond_energy_level(), 48600.0f);
}

TEST_F(StatsTest, EmptyPoolRecordsZeroAverages) {
    compute_statistics(100);
    EXPECT_EQ(stats().swimmer_count[1], 0);
    EXPECT_EQ(stats().energy_efficiency[1], 0.0f);
    EXPECT_EQ(stats().birth_rate[1], 0.0f);
    EXPECT_EQ(pond_energy_level(), 50000.0f);
}

TEST_F(StatsTest, FullHistoryScrollsLeft) {
    make_paddlet(0, 10.0f, 0, 0.0f);
    unsigned long t = 0;
    // Each sample k holds k food bits, so slot k should read k until the history fills.
    for (int k = 1; k <= 999; ++k) {
        set_food_bit_count(k);
        compute_statistics(t += 100);
    }
    ASSERT_EQ(stats().counter, 999);
    EXPECT_EQ(stats().food_count[1], 1);
    EXPECT_EQ(stats().food_count[999], 999);

    set_food_bit_count(1000);
    // With 999 slots full, the counter stays at 999 and every series shifts one place left. Slot 0
    // takes the old slot 1, and the new sample lands in slot 999.
    compute_statistics(t += 100);
    const statistics_type& s = stats();
    EXPECT_EQ(s.counter, 999);
    EXPECT_EQ(s.time, 100000u);
    EXPECT_EQ(s.food_count[0], 1);  // the old slot 1
    for (int i = 1; i <= 999; ++i) ASSERT_EQ(s.food_count[i], i + 1) << i;
    EXPECT_EQ(s.food_energy[998], 999 * 50.0f);
    EXPECT_EQ(s.food_energy[999], 1000 * 50.0f);
    EXPECT_EQ(s.swimmer_energy[0], 10.0f);
    EXPECT_EQ(s.swimmer_count[999], 1);
}

TEST_F(StatsTest, PoolFileCopiesCarryHeaderAndSeriesOnly) {
    set_food_bit_count(5);
    compute_statistics(100);
    compute_statistics(200);

    static statistics_type out;
    // The 0xAB pattern marks the fields that get_stats_data_for_saving_file leaves unwritten.
    // Graphics and margin must still hold it afterwards.
    std::memset(&out, 0xAB, sizeof out);
    get_stats_data_for_saving_file(&out);
    EXPECT_EQ(out.time, 200u);
    EXPECT_EQ(out.counter, 2);
    EXPECT_EQ(out.mate_preference_status, BIG_ATTRACTION);
    EXPECT_EQ(out.food_count[2], 5);
    EXPECT_EQ(out.food_energy[2], 250.0f);
    int32_t untouched;
    std::memset(&untouched, 0xAB, sizeof untouched);
    EXPECT_EQ(out.graphics, untouched);
    EXPECT_EQ(std::memcmp(&out.margin, &untouched, sizeof untouched), 0);

    // Loading another pool: its header and series come in, the window frame and flag stay.
    out.time = 700;
    // set_stats_data is expected to take time, counter, mate preference and the series, and to
    // keep the graphics flag, margin and frame of the running window.
    out.counter = 7;
    out.mate_preference_status = SHORT_ATTRACTION;
    out.swimmer_count[7] = 123;
    out.graphics = 1;
    out.margin = 5.0f;
    out.frame.width = 9.0f;
    set_stats_data(&out);
    const statistics_type& s = stats();
    EXPECT_EQ(s.time, 700u);
    EXPECT_EQ(s.counter, 7);
    EXPECT_EQ(s.mate_preference_status, SHORT_ATTRACTION);
    EXPECT_EQ(s.swimmer_count[7], 123);
    EXPECT_EQ(s.food_count[2], 5);
    EXPECT_EQ(s.graphics, 0);
    EXPECT_EQ(s.margin, 40.0f);
    EXPECT_EQ(s.frame.width, 500.0f);

    // Sampling goes on from the restored clock and counter.
    compute_statistics(700);
    EXPECT_EQ(stats().counter, 7);
    compute_statistics(800);
    EXPECT_EQ(stats().counter, 8);
}

}  // namespace
