// Graphics layer at 1280 x 720: clearing the back buffer and drawing a typical frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "graphics/Zel_buttons.h"
#include "graphics/Zel_characters.h"
#include "graphics/Zel_graphics_library.h"

namespace {

// The back buffer's size in pixels, which the pixel-space benchmarks also use as their coordinate
// range.
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
// Food bits, paddlets and panel buttons in the typical frame.
constexpr int NUM_FOOD = 400;
constexpr int NUM_PADDLETS = 200;
constexpr int NUM_BUTTONS = 30;

// Positions and headings for the typical frame, filled once by set_up_scene; until then they are
// all zero, since the global is zero-initialised.
struct scene_type {
    vector_2D_type food[NUM_FOOD];
    vector_2D_type paddlet[NUM_PADDLETS];
    float heading[NUM_PADDLETS];
};

scene_type scene;

// Whole numbers in [0, range) from a small fixed sequence, so every run draws the same frame.
int next_number(unsigned* seed, int range) {
    *seed = *seed * 1103515245u + 12345u;
    // A 32-bit linear congruential step. The low eight bits, which repeat with short periods, are
    // dropped before the modulo, so range must be at least 1.
    return static_cast<int>((*seed >> 8) % range);
}

void set_up_graphics() {
    // Static, so every benchmark that calls this gets the same window object, which outlives the
    // call.
    static Zel_window window{WIDTH, HEIGHT, nullptr, nullptr};
    ginit(&window);
    Zel_set_up_back_buffer(&window);
    resize_viewport(&window);
}

// Pool positions from a small fixed sequence, so every run draws the same frame.
void set_up_scene() {
    unsigned seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // Coordinates fall in [-4000, 3999], the square that draw_typical_frame outlines; headings
        // are a thousandth of that, about -4 to 4 radians.
        return static_cast<float>((seed >> 8) % 8000) - 4000.0f;
    };
    for (vector_2D_type& f : scene.food) f = vector_2D_type{next(), next()};
    for (int i = 0; i < NUM_PADDLETS; ++i) {
        scene.paddlet[i] = vector_2D_type{next(), next()};
        scene.heading[i] = next() * 0.001f;
    }
    Zel_initialize_buttons();
    Zel_set_number_of_buttons(NUM_BUTTONS);
    for (uint16_t b = 0; b < NUM_BUTTONS; ++b) {
        Zel_set_button_width_and_height(b, 0.12f, 0.03f);
        // Buttons sit in three columns 0.13 apart, with rows 0.04 apart going down from 0.95;
        // button 4 sits at left 1.33, bottom 0.91, and every fifth button (4, 9, ..., 29) gets the
        // arrow style.
        Zel_set_button_left_bottom(b, 1.2f + 0.13f * (b % 3), 0.95f - 0.04f * (b / 3));
        Zel_set_button_style(b, b % 5 == 4 ? BUTTON_RIGHT_ARROW_STYLE : BUTTON_NORMAL_STYLE);
        Zel_set_button_name(b, "Button");
        Zel_set_button_to_enabled(b);
    }
}

// One paddlet: an 8-sided body, a few thick limbs and a ring.
void draw_paddlet(int i) {
    const vector_2D_type p = scene.paddlet[i];
    const double h = scene.heading[i];
    vector_2D_type body[8];
    for (int k = 0; k < 8; ++k) {
        // Eight steps of about a quarter pi make a full turn, tracing an ellipse 60 units across
        // in x and 30 in y.
        const double a = h + k * 0.785398;
        body[k] = vector_2D_type{static_cast<float>(p.x + 60 * std::sin(a)),
                                 static_cast<float>(p.y + 30 * std::cos(a))};
    }
    color(8 + i % 6);
    polygon(body, 8);
    color(0);
    linewidth(2);
    move2(p.x, p.y);
    // Four joined segments run from the centre; the growing 0.3 offset in the cosine bends each
    // limb.
    for (int k = 1; k <= 4; ++k) draw2(p.x + 40 * k * std::sin(h), p.y + 40 * k * std::cos(h + 0.3 * k));
    linewidth(1);
    circ(p.x, p.y, 80);
}

void draw_typical_frame() {
    color(27);
    clear();
    // The view covers only the middle quarter of the scene's area, so many positions fall outside
    // it.
    ortho2(-2000, 2000, -2000, 2000);
    color(20);
    linewidth(3);
    rect(-4000, -4000, 4000, 4000);
    linewidth(1);
    for (int i = 0; i < NUM_FOOD; ++i) {
        color(11);
        circf(scene.food[i].x, scene.food[i].y, 20);
    }
    for (int i = 0; i < NUM_PADDLETS; ++i) draw_paddlet(i);
    // The panel and text are drawn in a 0-to-1 projection; popmatrix then restores the pool's.
    pushmatrix();
    ortho2(0, 1, 0, 1);
    color(19);
    rectf(1.18, 0.5, 1.6, 1.0);
    Zel_show_buttons();
    color(1);
    for (int line = 0; line < 10; ++line) {
        cmov2(0.02, 0.95 - 0.03 * line);
        charstr("Paddlets: 1234   Food: 567   Time: 89012");
    }
    popmatrix();
}

void BM_clear_1280x720(benchmark::State& state) {
    set_up_graphics();
    color(27);
    for (auto _ : state) {
        clear();
        // Touching the back buffer keeps the clear from being treated as unused work.
        benchmark::DoNotOptimize(Zel_back_buffer_pixels());
    }
}
BENCHMARK(BM_clear_1280x720);

void BM_typical_frame_1280x720(benchmark::State& state) {
    set_up_graphics();
    set_up_scene();
    // Drawn once before timing, so the first timed frame is not the first drawing.
    draw_typical_frame();  // warm-up
    for (auto _ : state) {
        draw_typical_frame();
        benchmark::DoNotOptimize(Zel_back_buffer_pixels());
    }
}
BENCHMARK(BM_typical_frame_1280x720)->Unit(benchmark::kMillisecond);

void BM_text_line(benchmark::State& state) {
    set_up_graphics();
    color(1);
    for (auto _ : state) {
        // Reset on each iteration, so every line starts at the same spot.
        cmov2(10, 300);
        charstr("The quick brown fox jumps over the lazy dog 0123456789");
    }
}
BENCHMARK(BM_text_line);

// Paddlet parts as the very close view draws them: 8-point bands about 20 pixels long and 4 to 8
// wide at every angle, filled and outlined in black, 7000 to a frame.
void BM_part_polygons_1280x720(benchmark::State& state) {
    set_up_graphics();
    constexpr int NUM_PARTS = 7000;
    static vector_2D_type outline[NUM_PARTS][8];
    unsigned seed = 777;
    const auto next = [&seed](int range) { return next_number(&seed, range); };
    // Each corner is {across, along, beyond}. Along runs from 0 at the base to 1 at the tip;
    // across and beyond are in thicknesses. Each end is therefore capped by points one thickness
    // past it, 0.8 thickness wide.
    constexpr double CORNERS[8][3] = {{1, 0, 0},  {0.4, 0, -1}, {-0.4, 0, -1}, {-1, 0, 0},
                                      {-1, 1, 0}, {-0.4, 1, 1}, {0.4, 1, 1},   {1, 1, 0}};
    for (auto& part : outline) {
        // Angles cover about one full turn in thousandths; length is 15 to 24 and thickness 2 to
        // 4, so bands are 4 to 8 wide across their middle.
        const double x = next(WIDTH), y = next(HEIGHT), angle = next(6283) * 0.001;
        const double length = 15 + next(10), thickness = 2 + next(3);
        const double ax = length * std::sin(angle), ay = length * std::cos(angle);
        // The unit axis; length is at least 15, so the division is never by zero.
        const double ux = ax / length, uy = ay / length;
        for (int k = 0; k < 8; ++k) {
            const double* v = CORNERS[k];
            part[k] = vector_2D_type{
                static_cast<float>(x + ax * v[1] + uy * v[0] * thickness + ux * v[2] * thickness),
                static_cast<float>(y + ay * v[1] - ux * v[0] * thickness + uy * v[2] * thickness)};
        }
    }
    ortho2(0, WIDTH, 0, HEIGHT);
    linewidth(1);
    for (auto _ : state) {
        for (int i = 0; i < NUM_PARTS; ++i) {
            color(8 + i % 6);
            outlined_polygon(outline[i], 8, 0);
        }
    }
}
BENCHMARK(BM_part_polygons_1280x720)->Unit(benchmark::kMillisecond);

// One-pixel lines of 5 to 25 pixels at every angle, 50000 to a frame.
void BM_short_lines_1280x720(benchmark::State& state) {
    set_up_graphics();
    ortho2(0, WIDTH, 0, HEIGHT);
    linewidth(1);
    color(1);
    constexpr int NUM_LINES = 50000;
    // Four floats for each of 50000 lines make 800000 bytes, kept in static storage and filled
    // before timing.
    static float ends[NUM_LINES][4];
    unsigned seed = 99;
    const auto next = [&seed](int range) { return next_number(&seed, range); };
    for (auto& e : ends) {
        const double angle = next(6283) * 0.001, length = 5 + next(20);
        e[0] = static_cast<float>(next(WIDTH));
        e[1] = static_cast<float>(next(HEIGHT));
        e[2] = static_cast<float>(e[0] + length * std::sin(angle));
        e[3] = static_cast<float>(e[1] + length * std::cos(angle));
    }
    for (auto _ : state) {
        for (const auto& e : ends) {
            move2(e[0], e[1]);
            draw2(e[2], e[3]);
        }
    }
}
BENCHMARK(BM_short_lines_1280x720)->Unit(benchmark::kMillisecond);

}  // namespace
