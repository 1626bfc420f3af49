// The views: what decides each picture of the pool, the paddlets and the graph, and a scene of a
// fresh pool at the three levels of detail written as PNG files into the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/Zel_randomizer.h"
#include "driver/control.h"
#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_palette.h"
#include "graphics/Zel_png.h"
#include "organisms/families.h"
#include "organisms/species.h"
#include "organisms/swimmers.h"
#include "pool/microscope.h"
#include "pool/stats.h"
#include "test_support.h"
#include "ui/interface.h"
#include "view/show_food.h"
#include "view/show_pond.h"
#include "view/show_stats.h"
#include "view/show_swimmers.h"
#include "world/food.h"
#include "world/pond.h"

namespace {

// Pictures meant to be looked at go into the build folder (tests/gallery).
std::string picture_path(const std::string& name) {
    std::filesystem::create_directories(BRINEMERE_GALLERY_DIR);
    return (std::filesystem::path(BRINEMERE_GALLERY_DIR) / name).string();
}

constexpr int CLIENT = 500;  // the headless window is 500 x 500

uint32_t fixed_clock_reading() {
    return 123456;
}

// A headless run with the title screen off, so that the pool itself is drawn.
void start_headless_untitled() {
    start_headless(fixed_clock_reading);
    switch_title(0);
}

// Puts the microscope (and so the pool's view 0) on a square of `size` pool units at `center`.
void aim_view(vector_2D_type center, float size) {
    microscope_type m;
    get_microscope_data_for_saving_file(&m);
    m.timer = 0;
    m.size = size;
    m.center = center;
    m.velocity = {0.0f, 0.0f};
    m.zoom_velocity = 0.0f;
    m.autotracking_style = MicroscopeAutotrackingStyleNull;
    set_microscope_data(&m);
    compute_microscope();
}

uint16_t palette(int index) {
    return Zel_palette_pixel(index);
}

void screen_of(double x, double y, int* sx, int* sy) {
    map_world_coordinate_to_screen_coordinate(static_cast<float>(x), static_cast<float>(y), sx, sy);
}

// True when `value` is among the 3 x 3 pixels round (x, y).
bool near_pixel(int x, int y, uint16_t value) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Zel_back_buffer_pixel(x + dx, y + dy) == value) return true;
    return false;
}

int count_value(uint16_t value) {
    int n = 0;
    for (int y = 0; y < Zel_back_buffer_height(); ++y)
        for (int x = 0; x < Zel_back_buffer_width(); ++x) n += Zel_back_buffer_pixel(x, y) == value;
    return n;
}

void clear_to_water() {
    color(27);
    clear();
}

// A living paddlet of the fresh pool with a part thicker than 1 (its first such part in *part).
int paddlet_with_thick_part(int* part) {
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        swimmer_type sw;
        get_swimmer_data(s, &sw);
        if (!sw.alive) continue;
        for (int p = 1; p <= sw.num_parts; ++p)
            if (sw.part[p].thickness > 2.0f && sw.part[p].length > 8.0f) {
                *part = p;
                return s;
            }
    }
    return -1;
}

// The Graph panel's rectangle, where the driver draws the graph.
rectangle_type graph_panel_frame() {
    panel_type screen;
    get_panel(GraphPanel, &screen);
    rectangle_type frame{};
    frame.left = screen.left;
    frame.bottom = screen.bottom;
    frame.right = screen.right;
    frame.top = screen.top;
    return frame;
}

TEST(Views, LevelOfDetailThresholds) {
    start_headless_untitled();
    ASSERT_EQ(get_maximum_microscope_size(), 8000.0f);
    const struct {
        int client_width;
        float view_width;
        SwimmerDetailLevel level;
    } cases[] = {
        {6000, 8000.0f, SWIMMER_DETAIL_CLOSE},       // view_size exactly 6000
        {6001, 8000.0f, SWIMMER_DETAIL_VERY_CLOSE},  // just above
        {2000, 8000.0f, SWIMMER_DETAIL_FAR},         // exactly 2000
        {2001, 8000.0f, SWIMMER_DETAIL_CLOSE},
        {500, 2000.0f, SWIMMER_DETAIL_FAR},  // a 500-pixel window: far from 2000 units wide on
        {500, 1999.0f, SWIMMER_DETAIL_CLOSE},
        {500, 667.0f, SWIMMER_DETAIL_CLOSE},  // close down to about 667 units
        {500, 666.0f, SWIMMER_DETAIL_VERY_CLOSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(swimmer_detail_level(c.client_width, c.view_width), c.level)
            << c.client_width << " px, " << c.view_width << " units";
}

// Very close: white fill and outline until age 300, white fill and black outline until 500,
// then the part colour; at energy 1 or less the parts are grey.
TEST(Views, NewbornAndStarvedLooksAtTheVeryCloseLevel) {
    start_headless_untitled();
    for (int frame = 0; frame < 3; ++frame) compute();  // bodies take their pose in the first frame
    int p = 0;
    const int s = paddlet_with_thick_part(&p);
    ASSERT_NE(s, -1);
    swimmer_type sw;
    get_swimmer_data(s, &sw);
    sw.brain.state = RESTING;
    aim_view(sw.part[p].end, 200.0f);
    const vector_2D_type a = sw.part[sw.part[p].root].end, b = sw.part[p].end;
    const double mid_x = (a.x + b.x) / 2, mid_y = (a.y + b.y) / 2;
    const uint16_t part_color = palette(8 + sw.part[p].color);
    const struct {
        uint32_t age;
        float energy;
        uint16_t fill;
        uint16_t outline;
    } cases[] = {
        {299, 100.0f, palette(1), palette(1)}, {300, 100.0f, palette(1), palette(0)},
        {499, 100.0f, palette(1), palette(0)}, {500, 100.0f, part_color, palette(0)},
        {600, 1.0f, palette(18), palette(0)},  {600, 1.0001f, part_color, palette(0)},
    };
    for (const auto& c : cases) {
        sw.age = c.age;
        sw.energy = c.energy;
        clear_to_water();
        display_swimmer_graphics(&sw);
        int x, y;
        screen_of(mid_x, mid_y, &x, &y);
        // Later parts may cover the middle of this one; its fill shows at least beside the axis.
        EXPECT_TRUE(near_pixel(x, y, c.fill)) << "age " << c.age << " energy " << c.energy;
        Zel_write_back_buffer_png(picture_path("newborn_" + std::to_string(c.age) + ".png").c_str());
        const double ux = (b.x - a.x) / sw.part[p].length, uy = (b.y - a.y) / sw.part[p].length;
        const double t = sw.part[p].thickness;
        screen_of(mid_x + uy * t, mid_y - ux * t, &x, &y);  // on the outline, half way along
        EXPECT_TRUE(near_pixel(x, y, c.outline)) << "outline at age " << c.age;
    }
}

// Key F's family colours: every line of a paddlet in its family's colour at the far and close
// levels, the part colours when off.
TEST(Views, FamilyColoursReplaceThePartColoursOfTheLines) {
    start_headless_untitled();
    for (int frame = 0; frame < 3; ++frame) compute();
    int p = 0;
    const int s = paddlet_with_thick_part(&p);
    ASSERT_NE(s, -1);
    swimmer_type sw;
    get_swimmer_data(s, &sw);
    const uint16_t family = palette(family_color_index(get_swimmer_lineage(s).family));
    for (float view_size : {8000.0f, 1000.0f}) {
        aim_view(sw.part[p].end, view_size);
        ASSERT_NE(swimmer_detail_level(CLIENT, view_size), SWIMMER_DETAIL_VERY_CLOSE);
        for (bool shown : {false, true}) {
            set_family_colors_shown(shown);
            clear_to_water();
            display_swimmer_graphics(&sw);
            int part_pixels = 0;
            for (int c = 0; c < NUM_PART_COLORS; ++c) part_pixels += count_value(palette(8 + c));
            EXPECT_EQ(count_value(family) > 0, shown) << "view " << view_size;
            EXPECT_EQ(part_pixels > 0, !shown) << "view " << view_size;
        }
    }
    initialize_display_swimmer_graphics();
    EXPECT_FALSE(family_colors_shown());
}

// Family and species colours (key F) at every level of detail: lines in the group's colour at
// the far and close levels, parts filled with it and outlined in black at the very close level,
// no part colour left; the part colours again when off. The crowd round the paddlet is drawn
// in each mode at each level for the gallery.
TEST(Views, GroupColoursShowAtEveryLevelOfDetail) {
    start_headless_untitled();
    for (int frame = 0; frame < 3; ++frame) compute();
    int p = 0;
    const int s = paddlet_with_thick_part(&p);
    ASSERT_NE(s, -1);
    swimmer_type sw;
    get_swimmer_data(s, &sw);
    ASSERT_GT(sw.age, static_cast<uint32_t>(WHITE_DURATION));
    const struct {
        float view_size;
        SwimmerDetailLevel level;
        const char* name;
    } levels[] = {{8000.0f, SWIMMER_DETAIL_FAR, "far"},
                  {1000.0f, SWIMMER_DETAIL_CLOSE, "close"},
                  {120.0f, SWIMMER_DETAIL_VERY_CLOSE, "very_close"}};
    const struct {
        PaddletColors colors;
        int group_color;
        const char* name;
    } modes[] = {{PADDLET_COLORS_PARTS, -1, "parts"},
                 {PADDLET_COLORS_FAMILY, family_color_index(get_swimmer_lineage(s).family), "families"},
                 {PADDLET_COLORS_SPECIES, species_color_index(get_swimmer_species(s)), "species"}};
    for (const auto& level : levels) {
        aim_view(sw.part[p].end, level.view_size);
        ASSERT_EQ(swimmer_detail_level(CLIENT, level.view_size), level.level);
        for (const auto& mode : modes) {
            set_paddlet_colors(mode.colors);
            clear_to_water();
            display_swimmer_graphics(&sw);
            int part_pixels = 0;
            for (int c = 0; c < NUM_PART_COLORS; ++c) part_pixels += count_value(palette(8 + c));
            const bool grouped = mode.group_color >= 0;
            EXPECT_EQ(part_pixels > 0, !grouped) << level.name << ", " << mode.name;
            if (grouped) {
                EXPECT_GT(count_value(palette(mode.group_color)), 0) << level.name << ", " << mode.name;
            }
            if (grouped && level.level == SWIMMER_DETAIL_VERY_CLOSE) {
                EXPECT_GT(count_value(palette(BLACK)), 0) << "the parts' outlines, " << mode.name;
            }
            clear_to_water();
            show_all_swimmers();
            Zel_write_back_buffer_png(
                picture_path(std::string("paddlets_") + mode.name + "_" + level.name + ".png").c_str());
        }
    }
    initialize_display_swimmer_graphics();
    EXPECT_EQ(paddlet_colors(), PADDLET_COLORS_PARTS);
}

// CIELAB (D65) of a back-buffer value, its 5-bit channels widened as the PNG writer widens them.
struct lab_type {
    double l, a, b;
};

lab_type lab_of_pixel(uint16_t pixel) {
    const int shifts[3] = {10, 5, 0};
    double linear[3];
    for (int c = 0; c < 3; ++c) {
        const int five = pixel >> shifts[c] & 31;
        const double v = (five << 3 | five >> 2) / 255.0;
        linear[c] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    const double xyz[3] = {(0.4124564 * linear[0] + 0.3575761 * linear[1] + 0.1804375 * linear[2]) / 0.95047,
                           0.2126729 * linear[0] + 0.7151522 * linear[1] + 0.0721750 * linear[2],
                           (0.0193339 * linear[0] + 0.1191920 * linear[1] + 0.9503041 * linear[2]) / 1.08883};
    double f[3];
    for (int c = 0; c < 3; ++c) f[c] = xyz[c] > 0.008856 ? std::cbrt(xyz[c]) : 7.787 * xyz[c] + 16.0 / 116.0;
    return {116.0 * f[1] - 16.0, 500.0 * (f[0] - f[1]), 200.0 * (f[1] - f[2])};
}

double degrees(double radians) {
    return radians * 180.0 / M_PI;
}

double radians(double degrees) {
    return degrees * M_PI / 180.0;
}

// The CIEDE2000 colour difference.
double ciede2000(const lab_type& p, const lab_type& q) {
    const double c_mean = (std::hypot(p.a, p.b) + std::hypot(q.a, q.b)) / 2.0;
    const double g = 0.5 * (1.0 - std::sqrt(std::pow(c_mean, 7) / (std::pow(c_mean, 7) + std::pow(25.0, 7))));
    const double a1 = (1.0 + g) * p.a, a2 = (1.0 + g) * q.a;
    const double c1 = std::hypot(a1, p.b), c2 = std::hypot(a2, q.b);
    const double h1 = std::fmod(degrees(std::atan2(p.b, a1)) + 360.0, 360.0);
    const double h2 = std::fmod(degrees(std::atan2(q.b, a2)) + 360.0, 360.0);
    double dh = h2 - h1;
    if (dh > 180.0) dh -= 360.0;
    if (dh < -180.0) dh += 360.0;
    if (c1 * c2 == 0.0) dh = 0.0;
    const double d_l = q.l - p.l, d_c = c2 - c1, d_h = 2.0 * std::sqrt(c1 * c2) * std::sin(radians(dh / 2.0));
    const double l_mean = (p.l + q.l) / 2.0, c_prime_mean = (c1 + c2) / 2.0;
    double h_mean = h1 + h2;
    if (c1 * c2 != 0.0)
        h_mean = std::abs(h1 - h2) > 180.0 ? (h_mean < 360.0 ? h_mean + 360.0 : h_mean - 360.0) / 2.0
                                           : h_mean / 2.0;
    const double t = 1.0 - 0.17 * std::cos(radians(h_mean - 30.0)) + 0.24 * std::cos(radians(2.0 * h_mean)) +
                     0.32 * std::cos(radians(3.0 * h_mean + 6.0)) -
                     0.20 * std::cos(radians(4.0 * h_mean - 63.0));
    const double rotation = 30.0 * std::exp(-std::pow((h_mean - 275.0) / 25.0, 2));
    const double r_c =
        2.0 * std::sqrt(std::pow(c_prime_mean, 7) / (std::pow(c_prime_mean, 7) + std::pow(25.0, 7)));
    const double s_l =
        1.0 + 0.015 * std::pow(l_mean - 50.0, 2) / std::sqrt(20.0 + std::pow(l_mean - 50.0, 2));
    const double s_c = 1.0 + 0.045 * c_prime_mean, s_h = 1.0 + 0.015 * c_prime_mean * t;
    const double r_t = -std::sin(radians(2.0 * rotation)) * r_c;
    return std::sqrt(std::pow(d_l / s_l, 2) + std::pow(d_c / s_c, 2) + std::pow(d_h / s_h, 2) +
                     r_t * (d_c / s_c) * (d_h / s_h));
}

// Key F's ten family colours (and the Muller plot's) as drawn: any two at least 23 apart in
// CIEDE2000 and each at least 32 from the water (the former set had magenta and purple 12.5
// apart and light blue 24.6 from the water). A family's colour follows its founder's serial.
TEST(Views, FamilyColoursAreFarFromEachOtherAndFromTheWater) {
    start_headless_untitled();
    EXPECT_NEAR(ciede2000({50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}), 2.0425,
                1e-4);  // a published pair
    const lab_type water = lab_of_pixel(palette(WATER_COLOR));
    double nearest_pair = 1e9, nearest_water = 1e9;
    for (uint64_t f = 1; f <= NUM_FAMILY_COLORS; ++f) {
        EXPECT_EQ(family_color_index(f), family_color_index(f + NUM_FAMILY_COLORS));
        const lab_type colour = lab_of_pixel(palette(family_color_index(f)));
        nearest_water = std::min(nearest_water, ciede2000(colour, water));
        for (uint64_t g = f + 1; g <= NUM_FAMILY_COLORS; ++g)
            nearest_pair =
                std::min(nearest_pair, ciede2000(colour, lab_of_pixel(palette(family_color_index(g)))));
    }
    EXPECT_GE(nearest_pair, 23.0);
    EXPECT_GE(nearest_water, 32.0);
}

// The white disc at a newborn's anchor shrinks with age; the part colours never come into it.
TEST(Views, NewbornDiscShrinksOverFiveHundredAges) {
    start_headless_untitled();
    swimmer_type sw;
    get_swimmer_data(0, &sw);
    sw.num_parts = 0;  // only the disc is drawn
    sw.brain.state = RESTING;
    aim_view(sw.part[ROOT_PART].end, 200.0f);
    int previous = 1 << 30;
    for (uint32_t age : {0u, 100u, 250u, 400u, 500u}) {
        sw.age = age;
        clear_to_water();
        display_swimmer_graphics(&sw);
        const int white = count_value(palette(1));
        EXPECT_LT(white, previous) << "age " << age;
        previous = white;
    }
    EXPECT_EQ(previous, 0) << "no disc from age 500 on";
}

// Jaws: a carnivore's take its ideal prey colour as the colour index itself (1 is white); a value
// no palette entry has, possible only in a loaded record, and every vegetarian's are food green.
TEST(Views, JawColours) {
    start_headless_untitled();
    for (int frame = 0; frame < 3; ++frame) compute();
    swimmer_type sw;
    get_swimmer_data(0, &sw);
    sw.age = 1001;
    sw.brain.state = PURSUING_FOOD;
    sw.brain.focus_direction = {1.0f, 0.0f};
    const vector_2D_type m = sw.part[sw.mouth].end;
    aim_view(m, 200.0f);
    const struct {
        Diet diet;
        int prey;
        int color_index;
    } cases[] = {{DIET_CARNIVOROUS, 1, 1},
                 {DIET_CARNIVOROUS, 4, 4},
                 {DIET_CARNIVOROUS, 300, 11},
                 {DIET_CARNIVOROUS, -2, 11},
                 {DIET_VEGETARIAN, 1, 11}};
    for (const auto& c : cases) {
        sw.diet = c.diet;
        sw.brain.ideal_prey_color = c.prey;
        clear_to_water();
        display_swimmer_graphics(&sw);
        // Half way along the upper jaw, from the mouth to 12 units ahead and 2 to the side.
        int x, y;
        screen_of(m.x + 6.0, m.y - 1.0, &x, &y);
        EXPECT_TRUE(near_pixel(x, y, palette(c.color_index))) << "diet " << c.diet << " prey " << c.prey;
    }
}

// A history whose sample index is out of range (possible only in a loaded file) draws the axes
// but no curve and no read-out, and negative counts are drawn as they are.
TEST(Views, GraphOfADamagedHistoryDrawsNoCurves) {
    start_headless_untitled();
    static statistics_type stats;
    std::memset(&stats, 0, sizeof stats);
    switch_panel(GraphPanel, true);
    for (int frame = 0; frame < 7; ++frame) compute_interface();
    // The buttons of the open Graph panel have white highlights of their own.
    clear_to_water();
    show_interface();
    const auto white_of_the_buttons = count_value(palette(1));
    for (int32_t counter : {-1, 1000, 5000}) {
        stats.counter = counter;
        clear_to_water();
        show_interface();
        display_statistics_graphics(&stats, graph_panel_frame());
        EXPECT_EQ(count_value(palette(1)), white_of_the_buttons)
            << "no white curve or read-out at counter " << counter;
        EXPECT_GT(count_value(palette(19)), 0) << "the caption is drawn";
    }
    stats.counter = 10;
    for (int i = 0; i <= 10; ++i) stats.swimmer_count[i] = -50;
    clear_to_water();
    show_interface();
    display_statistics_graphics(&stats, graph_panel_frame());
    EXPECT_GT(count_value(palette(1)), white_of_the_buttons) << "negative counts draw below the frame";
}

// The cursor dab: ring colour and radius over its seven frames, nothing on the seventh.
TEST(Views, CursorDabRadiiAndColours) {
    start_headless_untitled();
    const vector_2D_type spot = {1000.0f, 1000.0f};
    aim_view(spot, 1000.0f);  // 2 pool units a pixel; the ring reaches 30 units at most
    pond_type pond;
    get_pond_data_for_saving_file(&pond);
    const struct {
        bool in;
        uint16_t clock;
        double sevenths;
        int color_index;
    } cases[] = {{false, 3, 3, 31}, {false, 6, 6, 29}, {true, 0, 7, 29}, {true, 5, 2, 31}};
    for (const auto& c : cases) {
        pond.cursor_dab = {c.in, spot, c.clock};
        initialize_display_pond(&pond);  // sparkles wait at (0, 0), far outside this view
        clear_to_water();
        display_pond_graphics(&pond);
        int x, y;
        screen_of(spot.x, spot.y + c.sevenths / 7.0 * 30.0, &x, &y);  // the ring's top
        EXPECT_TRUE(near_pixel(x, y, palette(c.color_index))) << "clock " << c.clock << " in " << c.in;
        screen_of(spot.x, spot.y, &x, &y);
        EXPECT_EQ(Zel_back_buffer_pixel(x, y), palette(27)) << "the ring is hollow";
    }
    pond.cursor_dab = {false, spot, 7};
    clear_to_water();
    display_pond_graphics(&pond);
    EXPECT_EQ(count_value(palette(27)), CLIENT * CLIENT) << "clock 7 draws nothing";
}

TEST(Views, FoodDotSizeFollowsTheViewWidth) {
    start_headless_untitled();
    static food_type food;
    std::memset(&food, 0, sizeof food);
    food.grabbed_food_bit = NO_GRABBED_FOOD_BIT;
    food.num_bits = 1;
    food.bit[0].position = {1000.3f, 1000.3f};
    const struct {
        float width;
        int min_pixels, max_pixels;
    } cases[] = {{900.0f, 1, 1}, {600.0f, 4, 4}, {500.0f, 2, 9}};
    for (const auto& c : cases) {
        aim_view({1000.0f, 1000.0f}, c.width);
        clear_to_water();
        display_food_graphics(&food);
        const int green = count_value(palette(11));
        EXPECT_GE(green, c.min_pixels) << c.width;
        EXPECT_LE(green, c.max_pixels) << c.width;
    }
    // The 500-wide disc differs from the 600-wide dot, and a bit on the view's edge is not drawn.
    aim_view({1000.0f, 1000.0f}, 600.0f);
    food.bit[0].position = {700.0f, 1000.0f};
    clear_to_water();
    display_food_graphics(&food);
    EXPECT_EQ(count_value(palette(11)), 0);
}

// One random draw per sparkle that reappears. Sparkles live 61 frames and there are 60 of them,
// so after a reset every 61st frame, starting with the first, takes none and the others one.
TEST(Views, SparklesTakeOneDrawPerFrameOnceRunning) {
    start_headless_untitled();
    aim_view({1000.0f, 1000.0f}, 1000.0f);
    pond_type pond;
    get_pond_data_for_saving_file(&pond);
    initialize_display_pond(&pond);
    for (int frame = 1; frame <= 200; ++frame) {
        const uint32_t before = Zel_random_state();
        display_pond_graphics(&pond);
        EXPECT_EQ(draws_between(before, Zel_random_state(), 10), frame % 61 == 1 ? 0 : 1)
            << "frame " << frame;
    }
    sparkle_type s;
    get_sparkle(0, &s);
    EXPECT_EQ(s.age, 200 - 183) << "sparkle 0 reappears every 61 frames";
}

TEST(Views, TimeAxisLabels) {
    const struct {
        uint32_t time;
        const char* left;
        const char* right;
    } cases[] = {
        {0, "0", "100000"}, {99999, "0", "100000"}, {100000, "0", "100000"}, {250000, "150000", "250000"}};
    for (const auto& c : cases) {
        char left[100], right[100];
        format_time_axis_labels(c.time, left, right, 100);
        EXPECT_STREQ(left, c.left) << c.time;
        EXPECT_STREQ(right, c.right) << c.time;
    }
}

// The time axis's right label ends within the black band under the graph however long the
// clock's number grows: its grey pixels stop short of the band's right end.
TEST(Views, GraphRightTimeLabelStaysOnItsBand) {
    start_headless_untitled();
    switch_panel(GraphPanel, true);
    for (int frame = 0; frame < 7; ++frame) compute_interface();
    panel_type panel;
    get_panel(GraphPanel, &panel);
    const double width = panel.right - panel.left, height = panel.top - panel.bottom;
    const int band_end = static_cast<int>((panel.right - 0.06 * width) * HEADLESS_CLIENT_WIDTH);
    const int label_row = static_cast<int>((1.0 - (panel.bottom - 0.03 * height)) * HEADLESS_CLIENT_HEIGHT);
    for (uint32_t time : {50000u, 181600u, 9999999u, 4000000000u}) {
        static statistics_type stats;
        std::memset(&stats, 0, sizeof stats);
        stats.time = time;
        clear_to_water();
        display_statistics_graphics(&stats, graph_panel_frame());
        int rightmost = -1;
        for (int y = label_row - 12; y <= label_row + 7; ++y)
            for (int x = HEADLESS_CLIENT_WIDTH / 2 + 40; x < HEADLESS_CLIENT_WIDTH; ++x)
                if (Zel_back_buffer_pixel(x, y) == palette(19)) rightmost = std::max(rightmost, x);
        EXPECT_GT(rightmost, band_end - 20) << time;  // drawn, near the band's end
        EXPECT_LT(rightmost, band_end) << time;
        if (time == 181600u) Zel_write_back_buffer_png(picture_path("graph_time_labels.png").c_str());
    }
}

// Renders a history of constant counts in the open Graph panel; returns how many white pixels
// lie in the band just above the frame's top.
int white_pixels_above_graph_frame(int32_t count) {
    static statistics_type stats;
    std::memset(&stats, 0, sizeof stats);
    stats.counter = 500;
    stats.time = 50000;
    for (int i = 0; i < STATS_HISTORY_LENGTH; ++i) stats.swimmer_count[i] = count;
    switch_panel(GraphPanel, true);
    for (int frame = 0; frame < 7; ++frame) compute_interface();
    clear_to_water();
    show_interface();
    display_statistics_graphics(&stats, graph_panel_frame());
    int white = 0;
    // The frame's top is at 0.9 of the height (row 50); a count of 1500 is at 0.94 (row 30).
    for (int y = 20; y < 45; ++y)
        for (int x = 100; x < 240; ++x) white += Zel_back_buffer_pixel(x, y) == palette(1);
    return white;
}

TEST(Views, CountsAbove1428RunOverTheGraphFrame) {
    start_headless_untitled();
    EXPECT_EQ(white_pixels_above_graph_frame(1000), 0);
    EXPECT_GT(white_pixels_above_graph_frame(1500), 100);
}

// A fresh pool at the three levels, for a person to look at; the pixels prove the drawing.
TEST(Views, SceneOfAFreshPoolAtEveryLevel) {
    start_headless_untitled();
    for (int frame = 0; frame < 30; ++frame) compute();
    int p = 0;
    const int s = paddlet_with_thick_part(&p);
    ASSERT_NE(s, -1);
    const vector_2D_type center = position_of_swimmer(s);
    const struct {
        const char* name;
        vector_2D_type center;
        float size;
    } views[] = {{"view_whole_pool.png", {0, 0}, 8800.0f},
                 {"view_far.png", center, 3000.0f},
                 {"view_close.png", center, 1000.0f},
                 {"view_very_close.png", center, 200.0f}};
    for (const auto& v : views) {
        aim_view(v.center, v.size);
        show_graphics(headless_window());
        EXPECT_TRUE(Zel_write_back_buffer_png(picture_path(v.name).c_str())) << v.name;
        EXPECT_GT(count_value(palette(27)), CLIENT * CLIENT / 3) << v.name << ": mostly water";
    }
    // The whole pool: darkness outside the edge, food green at the food bits' pixels.
    aim_view({0, 0}, 8800.0f);
    show_graphics(headless_window());
    EXPECT_EQ(Zel_back_buffer_pixel(3, CLIENT / 2), palette(0)) << "left of the pool is dark";
    EXPECT_EQ(Zel_back_buffer_pixel(CLIENT / 2, CLIENT - 3), palette(0)) << "below the pool is dark";
    aim_view(center, 1000.0f);
    show_graphics(headless_window());
    int in_view = 0, green = 0;
    for (int f = 0; f < number_of_food_bits(); ++f) {
        const vector_2D_type b = food_bit_position(f);
        int x, y;
        screen_of(b.x, b.y, &x, &y);
        if (x < 0 || y < 0 || x >= CLIENT || y >= CLIENT) continue;
        ++in_view;
        green += Zel_back_buffer_pixel(x, y) == palette(11);
    }
    ASSERT_GT(in_view, 0);
    EXPECT_GT(green * 2, in_view) << "most food bits show green (paddlets may cover some)";
    // Very close: the paddlet's part colour on its part.
    aim_view(center, 200.0f);
    show_graphics(headless_window());
    swimmer_type sw;
    get_swimmer_data(s, &sw);
    const vector_2D_type a = sw.part[sw.part[p].root].end, b = sw.part[p].end;
    int x, y;
    screen_of((a.x + b.x) / 2, (a.y + b.y) / 2, &x, &y);
    const uint16_t expected = sw.age < WHITE_DURATION ? palette(1) : palette(8 + sw.part[p].color);
    EXPECT_TRUE(near_pixel(x, y, expected));
}

}  // namespace
