// A busy pool for the benchmarks: a long run's pool (made once per process at set-up), filled up
// to a chosen count with copies of its own paddlets, each moved a little way off its original.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Zel_randomizer.h"
#include "driver/control.h"
#include "organisms/families.h"
#include "organisms/swimmers.h"
#include "pool/save_load.h"
#include "tests/test_support.h"
#include "ui/run_state.h"
#include "world/pond.h"

namespace busy_pool {

constexpr uint32_t LONG_RUN_FRAMES = 20000;
constexpr int SETTLING_FRAMES = 50;
constexpr int CARNIVORE_EVERY = 20;

inline uint32_t fixed_clock_reading() {
    return 24680;
}

// A start-up aims the microscope at the pool that is there before the new one is made (from
// slot 0 on, living or not), so every slot is first emptied as in a fresh process: each case then
// starts from the same state, whatever ran before it in the process.
inline void start_headless_pool() {
    static const swimmer_type empty{};
    for (int s = 0; s < MAX_SWIMMERS; ++s) set_swimmer_data(s, &empty);
    start_headless(fixed_clock_reading);
}

// The pool after LONG_RUN_FRAMES frames from a fixed start, as a pool file image.
inline const std::vector<uint8_t>& long_run_image() {
    static std::vector<uint8_t> image;
    if (!image.empty()) return image;
    start_headless_pool();
    for (uint32_t frame = 0; frame < LONG_RUN_FRAMES; ++frame) compute();
    image.resize(MAX_POOL_FILE_BYTES);
    image.resize(write_pool_image(get_time(), image.data(), image.size()));
    return image;
}

// The whole body moved by (dx, dy).
inline void translate(swimmer_type* s, float dx, float dy) {
    const auto move = [dx, dy](vector_2D_type* p) {
        p->x += dx;
        p->y += dy;
    };
    move(&s->position);
    move(&s->center_of_mass);
    move(&s->whip.p1);
    move(&s->whip.p2);
    for (part_type& part : s->part) {
        move(&part.mid);
        move(&part.end);
        move(&part.old_mid);
        move(&part.old_end);
    }
}

// The long run's pool with `count` living paddlets: free slots take copies of living paddlets
// (in turn) moved up to 300 units off, or the highest slots die. One copy in twenty is a
// carnivore, as a loaded pool may hold (births make none). Then the first frames run.
inline void make(int count) {
    const std::vector<uint8_t>& image = long_run_image();
    start_headless_pool();
    uint32_t time = 0;
    read_pool_image(image.data(), image.size(), &time);
    set_time(time);
    static int living[MAX_SWIMMERS];
    int num_living = 0;
    for (int s = 0; s < MAX_SWIMMERS; ++s)
        if (get_swimmer_alive(s)) living[num_living++] = s;
    for (int s = MAX_SWIMMERS - 1; s >= 0 && get_number_of_swimmers() > count; --s)
        if (get_swimmer_alive(s)) kill_swimmer(s);
    static swimmer_type copy;
    for (int s = 0, k = 0; s < MAX_SWIMMERS && get_number_of_swimmers() < count; ++s) {
        if (get_swimmer_alive(s)) continue;
        get_swimmer_data(living[k++ % num_living], &copy);
        double x, y;
        Zel_get_random_location_in_disk(0.0, 0.0, 300.0, &x, &y);
        translate(&copy, static_cast<float>(x), static_cast<float>(y));
        copy.index = s;
        if (k % CARNIVORE_EVERY == 0) {
            copy.diet = DIET_CARNIVOROUS;
            copy.brain.ideal_prey_color = k / CARNIVORE_EVERY % NUM_PART_COLORS;
        }
        set_swimmer_data(s, &copy);
        add_to_pond_energy_level(-copy.energy);
    }
    // The copies came without a birth: every paddlet becomes a founder again, so that its family
    // and species count it (nothing is drawn: the frames are the same).
    make_living_swimmers_founders();
    for (int frame = 0; frame < SETTLING_FRAMES; ++frame) compute();
}

}  // namespace busy_pool
