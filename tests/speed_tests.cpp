// Fast-forward: simulation frames per drawn frame at each speed, the pool untouched by a speed
// change, pausing panels at every speed and the speed read-out in the window's corner.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Zel_randomizer.h"
#include "driver/control.h"
#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_png.h"
#include "pool/save_load.h"
#include "test_support.h"
#include "ui/control_input.h"
#include "ui/interface.h"
#include "ui/run_state.h"
#include "view/show_swimmers.h"

namespace fs = std::filesystem;

namespace {

uint32_t fixed_clock_reading() {
    return 123456;
}

// Presses ']' until the speed is `frames` per drawn frame (SPEED_MAX for max).
void speed_up_to(int frames) {
    for (int i = 0; i < 10 && simulation_speed() != frames; ++i) press_key(KEY_RIGHT_BRACKET);
    ASSERT_EQ(simulation_speed(), frames);
}

std::vector<char> saved_pool_bytes(const char* tag) {
    const fs::path file =
        fs::path(testing::TempDir()) / ("brinemere_speed_" + std::string(tag) + std::to_string(getpid()));
    EXPECT_TRUE(save_pool_file(get_time(), file.c_str()).ok());
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(file);
    return bytes;
}

uint32_t fake_milliseconds = 0;
uint32_t one_millisecond_per_read() {
    return ++fake_milliseconds;
}

// A replay forces one frame's steps whatever the speed; the count of every frame is reported.
TEST(Speed, AForcedFrameComputesExactlyItsStepsThenTheSpeedDecidesAgain) {
    start_headless(fixed_clock_reading);
    speed_up_to(4);
    const int cases[][2] = {{7, 7}, {-1, 4}, {0, 0}, {-1, 4}, {1, 1}};  // forced (-1: none), steps
    for (const auto& c : cases) {
        const uint32_t before = get_time();
        if (c[0] >= 0) set_simulation_steps_of_next_frame(c[0]);
        compute();
        EXPECT_EQ(get_time() - before, static_cast<uint32_t>(c[1])) << c[0];
        EXPECT_EQ(simulation_steps_of_last_frame(), c[1]) << c[0];
    }
}

TEST(Speed, EachSpeedComputesThatManySimulationFramesPerDrawnFrame) {
    start_headless(fixed_clock_reading);
    EXPECT_EQ(simulation_speed(), 1);
    press_key(KEY_LEFT_BRACKET);  // nothing below 1x
    EXPECT_EQ(simulation_speed(), 1);
    // Without a tick there is no budget to fill, and max computes as many frames as 32x.
    const int cases[][2] = {{1, 1}, {2, 2}, {4, 4}, {8, 8}, {16, 16}, {32, 32}, {SPEED_MAX, 32}};
    for (const auto& c : cases) {
        speed_up_to(c[0]);
        for (int frame = 0; frame < 3; ++frame) {
            const uint32_t before = get_time();
            compute();
            EXPECT_EQ(get_time() - before, static_cast<uint32_t>(c[1])) << "speed " << c[0];
        }
    }
    press_key(KEY_RIGHT_BRACKET);  // nothing beyond max
    EXPECT_EQ(simulation_speed(), SPEED_MAX);
    // Every start-up begins at 1x.
    start_headless(fixed_clock_reading);
    EXPECT_EQ(simulation_speed(), 1);
}

// At max a drawn frame steps until its 33 ms from the last pacing mark are spent, and the
// pacing then has nothing left to wait for.
TEST(Speed, MaxFillsTheFrameBudget) {
    start_headless(fixed_clock_reading);
    set_control_clock_sources({fixed_clock_reading, one_millisecond_per_read});
    fake_milliseconds = 1000;
    compute();
    speed_up_to(SPEED_MAX);
    for (int frame = 0; frame < 3; ++frame) {
        const uint32_t start = fake_milliseconds;
        const uint32_t before = get_time();
        compute();
        const uint32_t steps = get_time() - before;
        EXPECT_GT(steps, 20u) << "frame " << frame;
        EXPECT_LE(fake_milliseconds - start, 35u) << "frame " << frame;
    }
    set_control_clock_sources({fixed_clock_reading, nullptr});
}

// A drawn frame at 4x leaves the same pool as four drawn frames at 1x, speed keys and all: the
// speed changes how often the pool is drawn, never what is computed.
TEST(Speed, ChangingSpeedKeepsThePoolsState) {
    // Start-up aims the microscope at the pool that was there before, and the view steers the
    // pool: each run starts twice so that both aim at the same fresh pool.
    start_headless(fixed_clock_reading);
    start_headless(fixed_clock_reading);
    for (int frame = 0; frame < 4; ++frame) compute();
    const std::vector<char> at_1x = saved_pool_bytes("1x");
    start_headless(fixed_clock_reading);
    start_headless(fixed_clock_reading);
    speed_up_to(SPEED_MAX);
    for (int i = 0; i < 6; ++i) press_key(KEY_LEFT_BRACKET);
    ASSERT_EQ(simulation_speed(), 1);
    speed_up_to(4);
    compute();
    const std::vector<char> at_4x = saved_pool_bytes("4x");
    ASSERT_FALSE(at_1x.empty());
    EXPECT_EQ(get_time(), 4u);
    EXPECT_TRUE(at_1x == at_4x);
}

TEST(Speed, PausingPanelsPauseAtEverySpeed) {
    const unsigned short pausing_keys[] = {KEY_P, KEY_F1, KEY_I, KEY_L};
    for (unsigned short key : pausing_keys) {
        start_headless(fixed_clock_reading);
        press_key(key);
        ASSERT_FALSE(get_simulation_running());
        for (int speed : {1, 2, 4, 8, 16, 32, SPEED_MAX}) {
            speed_up_to(speed);
            const uint32_t state = Zel_random_state();
            for (int frame = 0; frame < 3; ++frame) compute();
            EXPECT_EQ(get_time(), 0u) << "key " << key << " speed " << speed;
            EXPECT_EQ(Zel_random_state(), state) << "key " << key << " speed " << speed;
        }
    }
}

std::vector<uint16_t> drawn_frame() {
    show_graphics(headless_window());
    const uint16_t* p = Zel_back_buffer_pixels();
    return std::vector<uint16_t>(p, p + Zel_back_buffer_width() * Zel_back_buffer_height());
}

// The read-out stands in the lower left corner: every pixel it changes lies there.
TEST(Speed, ReadOutAppearsOnlyAbove1x) {
    start_headless(fixed_clock_reading);
    switch_title(0);
    set_simulation_running(false);  // the water and the panels only: the same frame each time
    const std::vector<uint16_t> plain = drawn_frame();
    const int width = Zel_back_buffer_width();
    const int height = Zel_back_buffer_height();
    for (int speed : {2, 4, 8, 16, 32, SPEED_MAX}) {
        speed_up_to(speed);
        const std::vector<uint16_t> frame = drawn_frame();
        int changed = 0, outside_corner = 0;
        for (int i = 0; i < width * height; ++i) {
            if (frame[i] == plain[i]) continue;
            ++changed;
            const int x = i % width, y = i / width;
            outside_corner += x > width / 4 || y < height - height / 10;
        }
        EXPECT_GT(changed, 20) << "speed " << speed;
        EXPECT_EQ(outside_corner, 0) << "speed " << speed;
    }
    for (int i = 0; i < 6; ++i) press_key(KEY_LEFT_BRACKET);
    EXPECT_TRUE(drawn_frame() == plain);
}

// The species alive are counted beside the speed only while species colours are on, in the lower
// left corner and clear of the widest speed read-out.
TEST(Speed, SpeciesReadOutOnlyWithSpeciesColours) {
    start_headless(fixed_clock_reading);
    switch_title(0);
    set_simulation_running(false);
    const std::vector<uint16_t> plain = drawn_frame();
    const int width = Zel_back_buffer_width();
    const int height = Zel_back_buffer_height();
    press_key(KEY_F);
    EXPECT_TRUE(drawn_frame() == plain) << "family colours";
    press_key(KEY_F);
    ASSERT_EQ(paddlet_colors(), PADDLET_COLORS_SPECIES);
    const std::vector<uint16_t> species = drawn_frame();
    speed_up_to(SPEED_MAX);
    const std::vector<uint16_t> both = drawn_frame();
    std::filesystem::create_directories(BRINEMERE_GALLERY_DIR);
    Zel_write_back_buffer_png((fs::path(BRINEMERE_GALLERY_DIR) / "species_readout.png").c_str());
    press_key(KEY_F);
    const std::vector<uint16_t> speed = drawn_frame();
    int changed = 0, outside_corner = 0, over_the_speed = 0;
    for (int i = 0; i < width * height; ++i) {
        if (species[i] == plain[i]) continue;
        ++changed;
        const int x = i % width, y = i / width;
        outside_corner += x > width / 2 || y < height - height / 10;
        over_the_speed += speed[i] != plain[i];
        EXPECT_EQ(both[i], species[i]);
    }
    EXPECT_GT(changed, 20);
    EXPECT_EQ(outside_corner, 0);
    EXPECT_EQ(over_the_speed, 0);
    for (int i = 0; i < 6; ++i) press_key(KEY_LEFT_BRACKET);
    EXPECT_TRUE(drawn_frame() == plain);
}

}  // namespace
