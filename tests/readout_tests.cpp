// The run state in sight: Space pauses and runs the pool, the paused and criterion read-out shows
// only in those states and only in the lower left corner, and a slot save says what it wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/control.h"
#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_palette.h"
#include "organisms/swimmers.h"
#include "pool/save_load.h"
#include "test_support.h"
#include "ui/control_input.h"
#include "ui/interface.h"
#include "ui/run_state.h"
#include "ui/show_run_state.h"
#include "ui/slot_report.h"

namespace fs = std::filesystem;

namespace {

uint32_t fixed_clock_reading() {
    return 123456;
}

std::vector<uint16_t> back_buffer() {
    const uint16_t* p = Zel_back_buffer_pixels();
    return std::vector<uint16_t>(p, p + Zel_back_buffer_width() * Zel_back_buffer_height());
}

// The read-out alone over plain water, for the pool's state as it is.
std::vector<uint16_t> readout_over_water() {
    color(WATER_COLOR);
    clear();
    show_run_state_readout();
    return back_buffer();
}

struct difference_type {
    int changed;
    int outside_corner;  // changed pixels beyond the lower left corner's read-out line
};

difference_type difference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    const int width = Zel_back_buffer_width(), height = Zel_back_buffer_height();
    difference_type d = {0, 0};
    for (int i = 0; i < width * height; ++i) {
        if (a[i] == b[i]) continue;
        ++d.changed;
        const int x = i % width, y = i / width;
        d.outside_corner += x > width * 3 / 5 || y < height - height / 10;
    }
    return d;
}

TEST(RunStateReadout, TextSaysPausedAndTheCriterionOnlyInThoseStates) {
    struct readout_case {
        bool running;
        Attraction_criterion criterion;
        const char* text;
    };
    const readout_case cases[] = {
        {true, NORMAL_ATTRACTION, ""},
        {false, NORMAL_ATTRACTION, "paused: Space runs the pool"},
        {true, BIG_ATTRACTION, "love criterion: big"},
        {true, SIMILAR_COLOR_ATTRACTION, "love criterion: similar color"},
        {true, NO_ATTRACTION, "love criterion: none"},
        {false, CROOKED_ATTRACTION, "paused: Space runs the pool   love criterion: crooked"},
    };
    for (const readout_case& c : cases) {
        char text[96];
        run_state_readout_text(c.running, c.criterion, text, sizeof text);
        EXPECT_STREQ(c.text, text) << c.running << " " << static_cast<int>(c.criterion);
    }
}

// Space pauses a running pool (its clock stands) and runs it again; the read-out is drawn while
// paused and under another criterion, in the lower left corner alone, and not otherwise.
TEST(RunStateReadout, SpacePausesAndRunsAndTheReadoutShowsOnlyThen) {
    start_headless(fixed_clock_reading);
    switch_title(0);
    set_attraction_criterion(NORMAL_ATTRACTION);
    ASSERT_TRUE(get_simulation_running());
    for (int i = 0; i < 3; ++i) compute();
    const uint32_t before = get_time();
    press_key(KEY_SPACE);
    EXPECT_FALSE(get_simulation_running());
    for (int i = 0; i < 5; ++i) compute();
    EXPECT_EQ(get_time(), before);
    press_key(KEY_SPACE);
    EXPECT_TRUE(get_simulation_running());
    compute();
    EXPECT_EQ(get_time(), before + 1);

    // Over plain water: nothing while running under the normal criterion, the lower left corner
    // alone while paused or under another criterion.
    set_simulation_running(false);
    color(WATER_COLOR);
    clear();
    const std::vector<uint16_t> water = back_buffer();
    const std::vector<uint16_t> paused = readout_over_water();
    set_simulation_running(true);
    EXPECT_TRUE(readout_over_water() == water) << "nothing is drawn while running under the normal criterion";
    set_attraction_criterion(BIG_ATTRACTION);
    const std::vector<uint16_t> big = readout_over_water();
    set_attraction_criterion(NORMAL_ATTRACTION);
    EXPECT_TRUE(readout_over_water() == water) << "the normal criterion again draws nothing";
    for (const auto& [name, picture] : {std::pair{"paused", &paused}, std::pair{"big", &big}}) {
        const difference_type d = difference(water, *picture);
        EXPECT_GT(d.changed, 40) << name;
        EXPECT_EQ(d.outside_corner, 0) << name;
    }
    EXPECT_FALSE(paused == big);
    // The window's frame carries it: every read-out pixel of the paused pool is in a paused frame.
    set_simulation_running(false);
    show_graphics(headless_window());
    const std::vector<uint16_t> frame = back_buffer();
    int missing = 0;
    for (size_t i = 0; i < frame.size(); ++i) missing += paused[i] != water[i] && frame[i] != paused[i];
    EXPECT_EQ(missing, 0);
}

// Space after Esc left a paused pool with no panel brings the microscope controls back with the
// running pool; Space with a panel open leaves the panels as they are.
TEST(RunStateReadout, SpaceRunningAPoolWithoutPanelsBringsTheMicroscopeControls) {
    start_headless(fixed_clock_reading);
    press_key(KEY_P);
    press_key(KEY_ESCAPE);
    ASSERT_FALSE(get_simulation_running());
    ASSERT_FALSE(panel_on(MicroscopeControls));
    press_key(KEY_SPACE);
    EXPECT_TRUE(get_simulation_running());
    EXPECT_TRUE(panel_on(MicroscopeControls));
    press_key(KEY_P);
    press_key(KEY_SPACE);
    EXPECT_TRUE(get_simulation_running());
    EXPECT_TRUE(panel_on(PoolPanel));
}

std::string reported;

TEST(SlotReport, ASaveToASlotSaysItsSlotClockAndPaddlets) {
    char line[96];
    slot_save_line(2, 12345, 412, line, sizeof line);
    EXPECT_STREQ("Saved slot 2: clock 12345, 412 paddlets", line);
    slot_save_line(4, 4294967295u, 1, line, sizeof line);
    EXPECT_STREQ("Saved slot 4: clock 4294967295, 1 paddlet", line);

    const fs::path folder =
        fs::path(testing::TempDir()) / ("brinemere_slot_report_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path was = fs::current_path();
    fs::current_path(folder);
    start_headless(fixed_clock_reading);
    for (int i = 0; i < 20; ++i) compute();
    set_slot_save_reporter([](const char* text) { reported += std::string(text) + "\n"; });
    press_key(KEY_P);
    set_interface_file_IO_action(FileActionSave, 3);
    ASSERT_TRUE(process_pool_file_choices());
    const std::string expected = "Saved slot 3: clock " + std::to_string(get_time()) + ", " +
                                 std::to_string(get_number_of_swimmers()) + " paddlets\n";
    EXPECT_EQ(reported, expected);
    EXPECT_TRUE(fs::exists("pool_3.brm"));
    // A load says nothing.
    reported.clear();
    press_key(KEY_P);
    set_interface_file_IO_action(FileActionLoad, 3);
    ASSERT_TRUE(process_pool_file_choices());
    EXPECT_EQ(reported, "");
    set_slot_save_reporter(nullptr);
    fs::current_path(was);
    fs::remove_all(folder);
}

}  // namespace
