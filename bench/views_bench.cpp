// Drawing benchmarks: one show_graphics frame with the view full of paddlets (all 2000 slots
// alive) at each level of detail, at 1280 x 720 and at the app's first window size.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "busy_pool.h"
#include "core/Zel_randomizer.h"
#include "driver/control.h"
#include "genetics/genetics.h"
#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_window.h"
#include "organisms/swimmers.h"
#include "pool/microscope.h"
#include "tests/test_support.h"
#include "ui/interface.h"
#include "world/pond.h"

namespace {

// Every slot alive and grown, inside a disc of `radius` round the pool's centre.
void fill_pool(double radius) {
    busy_pool::start_headless_pool();
    switch_title(0);
    add_to_pond_energy_level(2000 * 50.0f);
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        swimmer_type sw;
        get_swimmer_data(s, &sw);
        randomize_genes(&sw.dna);
        set_swimmer_data(s, &sw);
        double x, y;
        Zel_get_random_location_in_disk(0.0, 0.0, radius, &x, &y);
        a_swimmer_is_born(s, static_cast<float>(x), static_cast<float>(y), Zel_random_angle(), 80.0f);
        get_swimmer_data(s, &sw);
        sw.age = 1500;  // full size, indicators shown, no newborn look
        set_swimmer_data(s, &sw);
    }
    for (int i = 0; i < 5; ++i) compute_all_swimmers();
}

Zel_window* use_window(int width, int height) {
    static Zel_window window;
    window = Zel_window{width, height, nullptr, nullptr};
    resize_screen(&window);
    return &window;
}

void aim_view(float size) {
    microscope_type m;
    get_microscope_data_for_saving_file(&m);
    m.size = size;
    m.center = {0.0f, 0.0f};
    m.left = m.bottom = -size / 2;
    m.right = m.top = size / 2;
    m.velocity = {0.0f, 0.0f};
    m.zoom_velocity = 0.0f;
    m.autotracking_style = MicroscopeAutotrackingStyleNull;
    set_microscope_data(&m);
}

// FNV-1a (32 bits) of the back buffer: the same picture in two builds has the same number.
uint32_t picture_hash() {
    const uint16_t* pixels = Zel_back_buffer_pixels();
    const int count = Zel_back_buffer_width() * Zel_back_buffer_height();
    uint32_t hash = 2166136261u;
    for (int i = 0; i < count; ++i) {
        hash = (hash ^ (pixels[i] & 0xff)) * 16777619u;
        hash = (hash ^ (pixels[i] >> 8)) * 16777619u;
    }
    return hash;
}

// Arguments: window width, height, view size in pool units, radius of the crowd. The counter
// `picture` is the hash of the picture after the warm-up frames, to compare builds by.
void BM_show_graphics(benchmark::State& state) {
    fill_pool(static_cast<double>(state.range(3)));
    Zel_window* window = use_window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    aim_view(static_cast<float>(state.range(2)));
    for (int i = 0; i < 5; ++i) show_graphics(window);
    state.counters["picture"] = picture_hash();
    for (auto _ : state) show_graphics(window);
    state.counters["paddlets"] = get_number_of_swimmers();
}
// 1280 px wide: far from 5120 pool units wide on, very close below about 1707.
BENCHMARK(BM_show_graphics)
    ->Args({1280, 720, 8800, 3500})  // far, the whole pool
    ->Args({1280, 720, 3000, 1400})  // close
    ->Args({1280, 720, 1600, 1200})  // very close: about 700 paddlets cover the view
    ->Args({1280, 720, 1200, 550})   // very close, every paddlet in view, many deep
    ->Args({484, 461, 8800, 3500})   // far, the app's first window
    ->ArgNames({"w", "h", "view", "crowd"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
