// The running pool of the fuzz targets. Refused inputs must leave it untouched, so it is put
// back from the start image only after an input was loaded.
#include "fuzz/fuzz_pool.h"

#include <cstdio>
#include <cstring>

#include "core/Zel_randomizer.h"
#include "driver/control.h"
#include "graphics/Zel_graphics_library.h"
#include "organisms/swimmers.h"
#include "pool/microscope.h"
#include "pool/save_load.h"
#include "pool/stats.h"
#include "ui/interface.h"
#include "ui/run_state.h"
#include "world/food.h"
#include "world/pond.h"

namespace {

constexpr int START_PADDLETS = 30;
constexpr int START_FOOD_BITS = 100;
constexpr int START_FRAMES = 200;
constexpr uint32_t INPUT_RANDOM_STATE = 12345;

uint8_t start_image[MAX_POOL_FILE_BYTES];
size_t start_length = 0;
uint32_t start_time = 0;
uint8_t image[MAX_POOL_FILE_BYTES];
bool pool_changed = false;
// Every slot, dead ones included: a brain may point at a dead slot, so they are part of the start.
swimmer_type start_slots[MAX_SWIMMERS];

// Puts back everything an input can change, so that each input runs from the same state and a
// finding replays alone: all slots with their efficiency references, the food clocks, the view's
// tracking clock, the tracked group and selection, then the start image.
void restore_start_pool() {
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        set_swimmer_data(s, &start_slots[s]);
        compute_energy_efficiency(s, 1);
        set_swimmer_data(s, &start_slots[s]);
    }
    initialize_food();
    initialize_microscope();
    set_swimmer_group(SwimmerGroupKindNull);
    select_swimmer(-1);
    uint32_t Time = 0;
    if (read_pool_image(start_image, start_length, &Time) != FileResultOK)
        fail("the start pool does not load");
}

}  // namespace

void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    __builtin_trap();
}

void set_up_fuzz_pool() {
    Zel_set_random_state(1);
    connect_layers();
    // The driver's step runs the frames: running, and unpaced.
    set_control_clock_sources({default_clock_sources().startup_clock_reading, nullptr});
    set_simulation_running(true);
    set_window_size(500, 520);
    initialize_interface();
    initialize_pond();
    initialize_swimmer_pond_world();
    initialize_food_pond_world();
    initialize_microscope();
    adjust_microscope_to_resize(500, 520);
    initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
    initialize_food();
    initialize_statistics(0);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
    for (int s = START_PADDLETS; s < MAX_SWIMMERS; ++s) {
        if (get_swimmer_alive(s)) kill_swimmer(s);
    }
    set_food_bit_count(START_FOOD_BITS);
    start_time = 0;
    compute_fuzz_frames(START_FRAMES, &start_time);
    start_length = write_pool_image(start_time, start_image, sizeof start_image);
    uint32_t Time = 0;
    if (read_pool_image(start_image, start_length, &Time) != FileResultOK)
        fail("the start pool does not load");
    for (int s = 0; s < MAX_SWIMMERS; ++s) get_swimmer_data(s, &start_slots[s]);
    restore_start_pool();
}

void start_fuzz_input() {
    if (pool_changed) {
        restore_start_pool();
        pool_changed = false;
    }
    Zel_set_random_state(INPUT_RANDOM_STATE);
}

void mark_fuzz_pool_changed() {
    pool_changed = true;
}

uint32_t start_pool_time() {
    return start_time;
}

void require_start_pool_unchanged(uint32_t Time) {
    if (Time != start_time) fail("a refused file changed the clock");
    size_t length = 0;
    const uint8_t* now = fuzz_pool_image(start_time, &length);
    if (length != start_length || std::memcmp(now, start_image, length) != 0)
        fail("a refused file changed the pool");
}

void compute_fuzz_frames(int frames, uint32_t* Time) {
    set_time(*Time);
    for (int i = 0; i < frames; ++i) compute();
    *Time = get_time();
    static const MicroscopeAutotrackingStyle styles[] = {
        MicroscopeAutotrackingStyleBestLover,     MicroscopeAutotrackingStyleMostHungry,
        MicroscopeAutotrackingStyleMostEfficient, MicroscopeAutotrackingStyleMutualLove,
        MicroscopeAutotrackingStyleLoveTriangle,  MicroscopeAutotrackingStyleResources,
        MicroscopeAutotrackingStyleActivity};
    for (MicroscopeAutotrackingStyle style : styles) {
        set_microscope_autotracking_style(style);
        compute_microscope();
    }
}

const uint8_t* fuzz_pool_image(uint32_t Time, size_t* length) {
    *length = write_pool_image(Time, image, sizeof image);
    return image;
}

void require_pool_saves_soundly(uint32_t Time) {
    size_t length = 0;
    const uint8_t* saved = fuzz_pool_image(Time, &length);
    if (check_pool_image(saved, length) != FileResultOK)
        fail("a loaded pool ran into a state its own loader refuses");
}
