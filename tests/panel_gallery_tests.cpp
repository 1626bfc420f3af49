// Panel gallery: each panel opened to completion over a fixed pool, the title screen and three
// help pages, written as PNG files into the working directory for a person to look at; pixels
// prove each was drawn (its background inside its rectangle, strokes where its captions stand,
// the tick of the chosen box and no other).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "driver/control.h"
#include "graphics/Zel_buttons.h"
#include "graphics/Zel_png.h"
#include "organisms/families.h"
#include "organisms/swimmers.h"
#include "pool/save_load.h"
#include "tests/panel_test_support.h"
#include "ui/control_input.h"
#include "ui/interface.h"
#include "ui/run_state.h"
#include "ui/show_interface.h"
#include "view/show_swimmers.h"

namespace {

constexpr int W = PANEL_TEST_WIDTH;
constexpr int H = PANEL_TEST_HEIGHT;
constexpr int WATER = 27;
constexpr int OPENING_FRAMES = 7;

// Palette entries the panels draw with.
const uint16_t BLACK = Zel_rgb555(0, 0, 0);
const uint16_t WHITE = Zel_rgb555(255, 255, 255);
const uint16_t YELLOW = Zel_rgb555(255, 255, 0);
const uint16_t RED = Zel_rgb555(200, 60, 60);  // the first part colour
const uint16_t DARK_GREY = Zel_rgb555(63, 63, 63);
const uint16_t MID_GREY = Zel_rgb555(127, 127, 127);
const uint16_t LIGHT_GREY = Zel_rgb555(159, 159, 159);
const uint16_t LIGHTER_GREY = Zel_rgb555(191, 191, 191);
const uint16_t NEAR_WHITE = Zel_rgb555(223, 223, 223);

uint32_t fixed_clock_reading() {
    return 123456;
}

Zel_window gallery_window{W, H, nullptr, nullptr};

// A fresh pool from a fixed start-up clock in a window of the app's size, the title switched off.
void start_fixed_pool() {
    set_control_clock_sources({fixed_clock_reading, nullptr});
    set_autosave_file_name(nullptr);
    initialize(&gallery_window);
    resize_screen(&gallery_window);
    switch_title(0);
}

// As the menu commands open the big panels: everything else off, the microscope controls too,
// and the simulation paused where the command pauses it.
void open_alone(PanelId panel, bool pause) {
    switch_panel(MicroscopeControls, false);
    switch_panel(panel, true);
    if (pause) set_simulation_running(false);
}

void run_frames(int n) {
    for (int i = 0; i < n; ++i) compute();
}

// The panels over plain water, as the interface draws them each frame.
void draw_panels() {
    color(WATER);
    clear();
    show_interface();
}

int column(double x) {
    return panel_column(x);
}
int row(double y) {
    return panel_row(y);
}

// Pixels of the given value inside a box in panel coordinates.
int count_in_box(uint16_t value, double left, double bottom, double right, double top) {
    int n = 0;
    for (int y = row(top); y <= row(bottom); ++y)
        for (int x = column(left); x <= column(right); ++x) n += Zel_back_buffer_pixel(x, y) == value;
    return n;
}

// Pixels of the given value where a string drawn at (x, y) stands.
int text_pixels(uint16_t value, double x, double y, const char* text) {
    int n = 0;
    for (int yy = row(y) - 12; yy <= row(y) + 7; ++yy)
        for (int xx = column(x); xx <= column(x) + text_extent_in_pixels(text); ++xx)
            n += Zel_back_buffer_pixel(xx, yy) == value;
    return n;
}

int tick_pixels_in_button(int b) {
    return count_in_box(DARK_GREY, Zel_button_left(b), Zel_button_bottom(b), Zel_button_right(b),
                        Zel_button_top(b));
}

// The chosen box holds the dark tick, every other box of the range none.
void expect_only_ticked(int chosen, int first, int last) {
    for (int b = first; b <= last; ++b) {
        if (b == chosen)
            EXPECT_GT(tick_pixels_in_button(b), 5) << "box " << b;
        else
            EXPECT_EQ(0, tick_pixels_in_button(b)) << "box " << b;
    }
}

// The pictures go into the build folder's gallery, beside the other galleries.
void write_png(const char* name) {
    std::filesystem::create_directories(BRINEMERE_GALLERY_DIR);
    const std::string file = (std::filesystem::path(BRINEMERE_GALLERY_DIR) / name).string();
    std::remove(file.c_str());
    EXPECT_TRUE(Zel_write_back_buffer_png(file.c_str())) << file;
}

std::vector<uint16_t> back_buffer() {
    const uint16_t* pixels = Zel_back_buffer_pixels();
    return std::vector<uint16_t>(pixels, pixels + W * H);
}

interface_type current_interface() {
    static interface_type ui;
    get_interface(&ui);
    return ui;
}

// --- One case per picture ----------------------------------------------------------------

void title_screen() {
    switch_title(1);
    run_frames(1);
    draw_panels();
    write_png("panel_title.png");
    EXPECT_GT(text_pixels(BLACK, 0.12, 0.80, "BRINEMERE"), 20);
    EXPECT_GT(text_pixels(NEAR_WHITE, 0.12, 0.45, "celebrate,"), 10);  // the wavy copy, 0.01 higher
    EXPECT_GT(count_in_box(RED, 0.10, 0.33, 0.15, 0.40), 5);           // the B of BIODIVERSITY
}

void pool_panel() {
    open_alone(PoolPanel, true);
    run_frames(OPENING_FRAMES);
    set_interface_file_IO_action(FileActionLoad, 2);
    set_interface_pool_file_status(FileStatusCantFindFile);
    draw_panels();
    write_png("panel_pool.png");
    EXPECT_GT(count_in_box(LIGHT_GREY, 0.84, 0.13, 0.88, 0.18), 100);
    EXPECT_GT(text_pixels(WHITE, 0.212, 0.804, "Start Fresh....."), 20);
    EXPECT_GT(text_pixels(BLACK, 0.5, 0.424, "pool_2.brm"), 20);
    EXPECT_GT(text_pixels(WHITE, 0.392, 0.266, "Sorry, I can't find"), 30);
    EXPECT_GT(text_pixels(WHITE, 0.392, 0.234, "that file!"), 15);
    expect_only_ticked(FIRST_POOL_LOAD_SLOT_BUTTON + 1, FIRST_POOL_SAVE_SLOT_BUTTON,
                       FIRST_POOL_LOAD_SLOT_BUTTON + NUM_FILE_SLOTS - 1);
}

// A damaged file reports in the wrong-version style, in words of its own.
void pool_panel_damaged() {
    open_alone(PoolPanel, true);
    run_frames(OPENING_FRAMES);
    set_interface_file_IO_action(FileActionSave, 4);
    set_interface_pool_file_status(FileStatusDamaged);
    draw_panels();
    write_png("panel_pool_damaged.png");
    EXPECT_GT(text_pixels(YELLOW, 0.4, 0.25, "It is damaged or"), 20);
    EXPECT_EQ(0, text_pixels(WHITE, 0.392, 0.266, "Sorry, I can't find that file!"));
    expect_only_ticked(FIRST_POOL_SAVE_SLOT_BUTTON + 3, FIRST_POOL_SAVE_SLOT_BUTTON,
                       FIRST_POOL_LOAD_SLOT_BUTTON + NUM_FILE_SLOTS - 1);
}

// A file that is no pool file at all: the Pool panel says so, and the Paddlet-file panel says the
// same of a file that is no paddlet file.
void not_that_kind_of_file() {
    open_alone(PoolPanel, true);
    run_frames(OPENING_FRAMES);
    set_interface_pool_file_status(FileStatusNotThatKind);
    draw_panels();
    write_png("panel_pool_not_a_pool_file.png");
    EXPECT_GT(text_pixels(YELLOW, 0.4, 0.25, "It is not a pool file"), 20);
    start_fixed_pool();
    open_alone(PaddletFilePanel, false);
    set_swimmer_file_mode_to_load();
    run_frames(OPENING_FRAMES);
    set_interface_swimmer_file_status(FileStatusNotThatKind);
    draw_panels();
    write_png("panel_paddlet_file_not_a_paddlet_file.png");
    EXPECT_GT(text_pixels(YELLOW, 0.545, 0.716, "not a paddlet."), 10);
}

// Start-up with a pool file of another version: the Pool panel and its notice alone, no title
// lines across it and no microscope buttons in its corner.
void startup_wrong_version_notice() {
    const char* name = "panel_gallery_other_version.brm";
    std::vector<uint8_t> other_version(POOL_FILE_FIXED_BYTES, 0);
    other_version[0] = 3;
    FILE* file = std::fopen(name, "wb");
    ASSERT_NE(nullptr, file);
    std::fwrite(other_version.data(), 1, other_version.size(), file);
    std::fclose(file);
    set_control_clock_sources({fixed_clock_reading, nullptr});
    set_autosave_file_name(nullptr);
    set_startup_pool_file_name(name);
    initialize(&gallery_window);
    resize_screen(&gallery_window);
    set_startup_pool_file_name(nullptr);
    std::remove(name);
    run_frames(OPENING_FRAMES);
    Zel_initialize_text();  // the same wave phase for "Primordial Pool" in both pictures
    draw_panels();
    write_png("panel_startup_wrong_version.png");
    EXPECT_FALSE(get_simulation_running());
    EXPECT_GT(text_pixels(YELLOW, 0.4, 0.282, "I cannot load that file."), 20);
    const std::vector<uint16_t> notice = back_buffer();
    // The same panel and notice opened with the P key, over a pool shown with its title.
    start_fixed_pool();
    switch_title(1);
    press_key(KEY_P);
    run_frames(OPENING_FRAMES);
    set_interface_pool_file_status(FileStatusWrongVersion);
    Zel_initialize_text();
    draw_panels();
    EXPECT_TRUE(notice == back_buffer());
}

void paddlet_file_panel() {
    open_alone(PaddletFilePanel, false);
    set_swimmer_file_mode_to_load();
    run_frames(OPENING_FRAMES);
    set_interface_swimmer_file_IO_action(FileActionLoad, 3);
    set_interface_swimmer_file_status(FileStatusCantFindFile);
    draw_panels();
    write_png("panel_paddlet_file.png");
    EXPECT_GT(count_in_box(LIGHT_GREY, 0.55, 0.82, 0.75, 0.83), 100);
    EXPECT_GT(text_pixels(WHITE, 0.232, 0.844, "Load new paddlet from file..."), 30);
    EXPECT_GT(text_pixels(BLACK, 0.322, 0.69, "paddlet_3.dna"), 20);
    EXPECT_GT(text_pixels(WHITE, 0.545, 0.78, "Sorry, I can't"), 20);
    expect_only_ticked(FIRST_PADDLET_SLOT_BUTTON + 2, FIRST_PADDLET_SLOT_BUTTON,
                       FIRST_PADDLET_SLOT_BUTTON + NUM_FILE_SLOTS - 1);
}

void view_panel() {
    open_alone(ViewPanel, true);
    run_frames(OPENING_FRAMES);
    draw_panels();
    write_png("panel_view.png");
    EXPECT_GT(count_in_box(LIGHT_GREY, 0.22, 0.6, 0.25, 0.62), 50);
    EXPECT_GT(text_pixels(WHITE, 0.23, 0.858, "Microscope Settings"), 20);
    EXPECT_GT(text_pixels(WHITE, 0.29, 0.52, "look for a mini-drama"), 20);
}

// The Love panel ticks the criterion it holds; `attraction` is the value put into it.
void love_panel_with(Attraction_criterion attraction, int ticked_box, const char* file) {
    open_alone(LovePanel, true);
    run_frames(OPENING_FRAMES);
    set_mate_attraction_setting_in_interface(attraction);
    draw_panels();
    write_png(file);
    EXPECT_GT(count_in_box(LIGHT_GREY, 0.7, 0.6, 0.9, 0.62), 100);
    EXPECT_GT(text_pixels(WHITE, 0.05, 0.85, "Paddlets are attracted to other paddlets that have a"), 50);
    EXPECT_GT(text_pixels(BLACK, 0.432, 0.328, "Still"), 10);
    expect_only_ticked(ticked_box, FIRST_CRITERION_BUTTON, LAST_CRITERION_BUTTON);
}

void love_panel() {
    love_panel_with(STILL_ATTRACTION, 50, "panel_love.png");
}

// No user can pick "no attraction"; a pool file can hold it, and then no box is ticked.
void love_panel_no_attraction() {
    love_panel_with(NO_ATTRACTION, -1, "panel_love_no_attraction.png");
}

// The last box still stands for its own criterion.
void love_panel_crooked() {
    love_panel_with(CROOKED_ATTRACTION, LAST_CRITERION_BUTTON, "panel_love_crooked.png");
}

void graph_panel() {
    open_alone(GraphPanel, false);
    run_frames(OPENING_FRAMES);
    draw_panels();
    write_png("panel_graph.png");
    EXPECT_GT(count_in_box(MID_GREY, 0.4, 0.4, 0.6, 0.6), 1000);
    // Cancel at its fixed place, the lower left of the panel.
    EXPECT_GT(text_pixels(NEAR_WHITE, 0.12 + 0.4 * 0.03, 0.12 + 0.2 * 0.03, "Cancel"), 15);
}

int first_living_paddlet() {
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        swimmer_type record;
        get_swimmer_data(s, &record);
        if (record.alive) return s;
    }
    return -1;
}

void paddlet_panel() {
    const int s = first_living_paddlet();
    ASSERT_NE(-1, s);
    select_swimmer(s);
    switch_panel(PaddletPanel, true);
    run_frames(OPENING_FRAMES);
    draw_panels();
    write_png("panel_paddlet.png");
    char energy[32];
    std::snprintf(energy, sizeof energy, "%4.2f", static_cast<double>(current_interface().swimmer.energy));
    EXPECT_GT(count_in_box(LIGHT_GREY, 0.93, 0.58, 0.98, 0.62), 50);
    EXPECT_GT(text_pixels(BLACK, 0.66, 0.945, "Selected Paddlet:"), 20);
    EXPECT_GT(text_pixels(BLACK, 0.66, 0.865, "energy:"), 10);
    EXPECT_GT(text_pixels(BLACK, 0.77, 0.865, energy), 10);
    EXPECT_EQ(0, text_pixels(WHITE, 0.68, 0.84, "from a file."));
}

// With family colours on (key F) the lineage stands in its box below the panel.
void paddlet_panel_with_families() {
    const int s = first_living_paddlet();
    ASSERT_NE(-1, s);
    select_swimmer(s);
    set_family_colors_shown(true);
    switch_panel(PaddletPanel, true);
    run_frames(OPENING_FRAMES);
    draw_panels();
    set_family_colors_shown(false);
    write_png("panel_paddlet_families.png");
    EXPECT_GT(text_pixels(BLACK, 0.655, 0.52, "serial:"), 10);
    EXPECT_GT(text_pixels(BLACK, 0.655, 0.40, "parents:"), 10);
    EXPECT_GT(text_pixels(BLACK, 0.665, 0.365, "none (founder)"), 20);
}

void paddlet_panel_without_selection() {
    switch_panel(PaddletPanel, true);
    run_frames(OPENING_FRAMES);
    draw_panels();
    write_png("panel_paddlet_none.png");
    EXPECT_GT(text_pixels(WHITE, 0.68, 0.92, "Select a Paddlet"), 20);
    EXPECT_EQ(0, text_pixels(BLACK, 0.66, 0.945, "Selected Paddlet:"));
}

void message_panel() {
    switch_panel(MessagePanel, true);
    run_frames(OPENING_FRAMES);
    draw_panels();
    write_png("panel_message.png");
    EXPECT_GT(count_in_box(LIGHT_GREY, 0.55, 0.42, 0.68, 0.47), 100);
    EXPECT_GT(text_pixels(WHITE, 0.34, 0.56, "CAN'T FIND NOW"), 20);
}

// The Info panel on page `page`, reached with the paging of the model.
void help_page(int page, const char* heading, double heading_y, const char* file) {
    open_alone(InfoPanel, true);
    run_frames(OPENING_FRAMES);
    for (int p = 1; p < page; ++p) forward_help_screen();
    draw_panels();
    write_png(file);
    EXPECT_GT(count_in_box(LIGHTER_GREY, 0.8, 0.77, 0.88, 0.82), 100);
    EXPECT_GT(text_pixels(BLACK, 0.15, 0.83, "page"), 10);
    EXPECT_GT(text_pixels(WHITE, 0.15, heading_y, heading), 30);
}

void help_page_1() {
    help_page(1, "Brinemere (version 4.1 )", 0.71, "panel_help_1.png");
}
void help_page_10() {
    help_page(10, "Recognizing Genitals and Mouths", 0.75, "panel_help_10.png");
}
void help_page_24() {
    help_page(24, "Keyboard Short Cuts", 0.75, "panel_help_24.png");
    EXPECT_GT(text_pixels(BLACK, 0.35, 0.39, "(clone selected paddlet)"), 30);
    EXPECT_GT(text_pixels(BLACK, 0.15, 0.27, "Esc"), 10);
}

TEST(PanelGallery, EachPanelOpenedOverAFixedPoolIsDrawnAndWritten) {
    struct Picture {
        const char* name;
        void (*show)();
    };
    const Picture pictures[] = {{"title", title_screen},
                                {"pool", pool_panel},
                                {"pool damaged", pool_panel_damaged},
                                {"start-up, another version", startup_wrong_version_notice},
                                {"not that kind of file", not_that_kind_of_file},
                                {"paddlet file", paddlet_file_panel},
                                {"view", view_panel},
                                {"love", love_panel},
                                {"love, no attraction", love_panel_no_attraction},
                                {"love, crooked", love_panel_crooked},
                                {"graph", graph_panel},
                                {"paddlet", paddlet_panel},
                                {"paddlet, family colours", paddlet_panel_with_families},
                                {"paddlet, none selected", paddlet_panel_without_selection},
                                {"message", message_panel},
                                {"help page 1", help_page_1},
                                {"help page 10", help_page_10},
                                {"help page 24", help_page_24}};
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        start_fixed_pool();
        p.show();
    }
}

// While a panel grows out of its menu button only its background is drawn, at the growing
// rectangle; the contents wait for the final one.
TEST(PanelGallery, WhileOpeningOnlyTheBackgroundAtTheGrowingRectangle) {
    start_fixed_pool();
    open_alone(PoolPanel, true);
    run_frames(3);
    const interface_type ui = current_interface();
    ASSERT_EQ(0, ui.panels[PoolPanel].opening_animation_complete);
    const panel_type& r = ui.panels[PoolPanel];
    ASSERT_LT(r.right, 0.6f);
    draw_panels();
    write_png("panel_pool_opening.png");
    const double inset = 0.01;
    EXPECT_GT(count_in_box(LIGHT_GREY, r.left + inset, r.bottom + inset, r.right - inset, r.top - inset),
              5000);
    EXPECT_EQ(0, count_in_box(WHITE, r.left + inset, r.bottom + inset, r.right - inset, r.top - inset));
    EXPECT_EQ(0, count_in_box(LIGHT_GREY, r.right + inset, 0.2, 0.88, 0.88));  // not yet at its final size
}

// Pixels of the given value in a band of rows around a baseline, across the whole window.
std::vector<int> pixels_in_band(uint16_t value, double y) {
    std::vector<int> where;
    for (int yy = row(y) - 12; yy <= row(y) + 7; ++yy)
        for (int xx = 0; xx < W; ++xx)
            if (Zel_back_buffer_pixel(xx, yy) == value) where.push_back(yy * W + xx);
    return where;
}

// The white pixels a string alone leaves at (x, y) on the panel's grey.
std::vector<int> white_text_alone(double x, double y, const char* text) {
    use_panel_view(W, H, 19);
    color(1);
    cmov2(x, y);
    charstr(text);
    return pixels_in_band(WHITE, y);
}

// The brain-state line of the Paddlet panel, or the prompt when no living paddlet is selected.
TEST(PanelDrawing, PaddletPanelStateLineAndPrompt) {
    struct Case {
        int selected;
        bool alive;
        int state;
        double y;  // where the white line stands (l = 0.64, t = 0.98)
        double x;
        const char* expected;
    };
    const Case cases[] = {
        {1, true, PURSUING_FOOD, 0.905, 0.66, "(pursuing food)"},
        {1, true, NULL_BRAIN_STATE, 0.905, 0.66, "(null state)"},
        {1, true, FLEEING_FEARED_PADDLET, 0.905, 0.66, "(fleeing feared paddlet)"},
        {1, true, 6, 0.905, 0.66, "error in brain state data"},
        {1, true, -2, 0.905, 0.66, "error in brain state data"},
        {1, false, RESTING, 0.92, 0.68, "Select a Paddlet"},  // died: the prompt, as if none were selected
        {0, true, RESTING, 0.92, 0.68, "Select a Paddlet"},
    };
    for (const Case& c : cases) {
        static interface_type ui;
        ui = interface_type{};
        ui.panels[PaddletPanel] = panel_type{1.0, 1, 1, 0.64f, 0.57f, 0.99f, 0.98f};
        ui.a_swimmer_is_selected = c.selected;
        ui.swimmer.alive = c.alive;
        ui.swimmer.brain.state = static_cast<swimmer_brain_state>(c.state);
        const std::vector<int> expected = white_text_alone(c.x, c.y, c.expected);
        use_panel_view(W, H, WATER);
        display_interface_graphics(&ui);
        EXPECT_EQ(expected, pixels_in_band(WHITE, c.y)) << c.expected;
    }
}

// Pixels of colour `index` in the band at y that strings alone, each at its (x, y), leave on the
// panel's grey.
struct placed_text {
    double x, y;
    const char* text;
};
std::vector<int> text_alone(int index, double y, std::initializer_list<placed_text> texts) {
    use_panel_view(W, H, 19);
    color(index);
    for (const placed_text& t : texts) {
        cmov2(t.x, t.y);
        charstr(t.text);
    }
    return pixels_in_band(Zel_palette_pixel(index), y);
}

// The smallest box around a set of pixel indices.
struct pixel_box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int area() const { return right < left ? 0 : (right - left + 1) * (bottom - top + 1); }
    bool holds(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }
};
pixel_box box_around(const std::vector<int>& pixels) {
    pixel_box b;
    for (int i : pixels) {
        b.left = std::min(b.left, i % W), b.right = std::max(b.right, i % W);
        b.top = std::min(b.top, i / W), b.bottom = std::max(b.bottom, i / W);
    }
    return b;
}

// With family colours on (key F) the Paddlet panel adds the lineage in a box below it: the
// family number in black after a swatch of the family's colour (a filled block in a black
// outline, between the label and the number), the parents as the kind of birth gives them; off,
// the panel is as before.
TEST(PanelDrawing, PaddletPanelLineageOnlyWithFamilyColours) {
    struct Case {
        lineage_type lineage;
        const char* parents;
    };
    const Case cases[] = {{{5, 0, 0, 5, 0}, "none (founder)"},
                          {{30, 12, 0, 3, 6}, "12 (cloned)"},
                          {{31, 12, 40, 3, 7}, "12 + 40"},
                          {{32, 3, 40, 3, 7}, "3 + 40"}};
    set_up_colormap();  // the colours are read below before any drawing has filled the palette
    for (const Case& c : cases) {
        set_swimmer_lineage(3, c.lineage);
        static interface_type ui;
        ui = interface_type{};
        ui.panels[PaddletPanel] = panel_type{1.0, 1, 1, 0.64f, 0.57f, 0.99f, 0.98f};
        ui.a_swimmer_is_selected = 1;
        ui.swimmer.alive = true;
        ui.swimmer.index = 3;
        const uint16_t family_color = Zel_palette_pixel(family_color_index(c.lineage.family));
        ASSERT_NE(Zel_palette_pixel(0), family_color);
        const std::string family = std::to_string(c.lineage.family);
        const pixel_box label = box_around(text_alone(0, 0.48, {{0.655, 0.48, "family:"}}));
        const pixel_box number = box_around(text_alone(0, 0.48, {{0.83, 0.48, family.c_str()}}));
        const std::vector<int> family_text =
            text_alone(0, 0.48, {{0.655, 0.48, "family:"}, {0.83, 0.48, family.c_str()}});
        const std::vector<int> parents_text =
            text_alone(0, 0.365, {{0.655, 0.40, "parents:"}, {0.665, 0.365, c.parents}});
        ASSERT_FALSE(family_text.empty());
        ASSERT_FALSE(parents_text.empty());
        for (bool shown : {false, true}) {
            set_family_colors_shown(shown);
            use_panel_view(W, H, WATER);
            display_interface_graphics(&ui);
            const std::vector<int> swatch = pixels_in_band(family_color, 0.48);
            const std::vector<int> black = pixels_in_band(Zel_palette_pixel(0), 0.48);
            EXPECT_EQ(shown ? parents_text : std::vector<int>{}, pixels_in_band(Zel_palette_pixel(0), 0.365))
                << c.parents;
            if (!shown) {
                EXPECT_TRUE(swatch.empty() && black.empty()) << c.parents;
                continue;
            }
            // The swatch: a whole block, clear of the label and the number.
            const pixel_box block = box_around(swatch);
            EXPECT_EQ(block.area(), static_cast<int>(swatch.size())) << c.parents;
            EXPECT_GE(block.right - block.left, 8) << c.parents;
            EXPECT_GE(block.bottom - block.top, 6) << c.parents;
            EXPECT_LT(label.right + 1, block.left) << c.parents;
            EXPECT_LT(block.right + 1, number.left) << c.parents;
            // The black: the label and the number as they stand alone, and the swatch's outline.
            std::vector<int> outline;
            std::set_difference(black.begin(), black.end(), family_text.begin(), family_text.end(),
                                std::back_inserter(outline));
            EXPECT_EQ(black.size(), family_text.size() + outline.size()) << c.parents;
            pixel_box ring{block.left - 1, block.top - 1, block.right + 1, block.bottom + 1};
            int outline_off_ring = 0;
            for (int i : outline) outline_off_ring += !ring.holds(i % W, i / W) || block.holds(i % W, i / W);
            EXPECT_EQ(0, outline_off_ring) << c.parents;
            EXPECT_EQ(2 * (ring.right - ring.left) + 2 * (ring.bottom - ring.top),
                      static_cast<int>(outline.size()))
                << c.parents;
        }
        write_png(("panel_paddlet_lineage_" + std::to_string(c.lineage.serial) + ".png").c_str());
        set_family_colors_shown(false);
    }
}

// Everything the family colours add to the open Paddlet panel (the lineage box and its lines,
// with long serials) lies clear of every one of the panel's buttons and inside the window, at
// the first window size and at larger ones.
TEST(PanelDrawing, PaddletLineageIsClearOfEveryButton) {
    struct window_size {
        int w, h;
    };
    const window_size sizes[] = {{PANEL_TEST_WIDTH, PANEL_TEST_HEIGHT}, {640, 461}, {484, 700}, {1000, 800}};
    const lineage_type long_lineage = {123456, 123450, 123455, 120001, 4321};
    for (const window_size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        static Zel_window window;
        window = Zel_window{size.w, size.h, nullptr, nullptr};
        set_control_clock_sources({fixed_clock_reading, nullptr});
        set_autosave_file_name(nullptr);
        initialize(&window);
        resize_screen(&window);
        switch_title(0);
        const int s = first_living_paddlet();
        ASSERT_NE(-1, s);
        set_swimmer_lineage(s, long_lineage);
        select_swimmer(s);
        switch_panel(PaddletPanel, true);
        run_frames(OPENING_FRAMES);
        const auto draw = [&](bool families) {
            set_family_colors_shown(families);
            draw_panels();
            const uint16_t* pixels = Zel_back_buffer_pixels();
            return std::vector<uint16_t>(pixels, pixels + size.w * size.h);
        };
        const std::vector<uint16_t> plain = draw(false);
        const std::vector<uint16_t> families = draw(true);
        set_family_colors_shown(false);
        write_png(("panel_paddlet_families_" + std::to_string(size.w) + "x" + std::to_string(size.h) + ".png")
                      .c_str());
        const auto column_of = [&](double x) { return static_cast<int>(x * size.w); };
        const auto row_of = [&](double y) { return static_cast<int>((1.0 - y) * size.h); };
        int added = 0, under_buttons = 0, outside_box = 0;
        for (int i = 0; i < size.w * size.h; ++i) {
            if (plain[i] == families[i]) continue;
            ++added;
            const int x = i % size.w, y = i / size.w;
            for (int b = PADDLET_CANCEL_BUTTON; b <= SAVE_PADDLET_BUTTON; ++b)
                if (x >= column_of(Zel_button_left(b)) && x <= column_of(Zel_button_right(b)) &&
                    y >= row_of(Zel_button_top(b)) && y <= row_of(Zel_button_bottom(b)))
                    ++under_buttons;
            // The box's bevel reaches one bevel width left of and below its rectangle.
            if (x < column_of(LINEAGE_BOX_LEFT - 0.006) || x > column_of(LINEAGE_BOX_RIGHT) ||
                y < row_of(LINEAGE_BOX_TOP) - 1 || y > row_of(LINEAGE_BOX_BOTTOM - 0.006))
                ++outside_box;
        }
        EXPECT_GT(added, 1000);  // the box and its text were drawn
        EXPECT_EQ(0, under_buttons);
        EXPECT_EQ(0, outside_box);
        // The text, in black and the family's colour, stays clear of the box's right bevel.
        const uint16_t family_color = Zel_palette_pixel(family_color_index(long_lineage.family));
        int text_on_bevel = 0;
        for (int y = row_of(LINEAGE_BOX_TOP); y <= row_of(LINEAGE_BOX_BOTTOM); ++y)
            for (int x = column_of(LINEAGE_BOX_RIGHT - 0.005) - 2; x < size.w; ++x)
                text_on_bevel +=
                    families[y * size.w + x] == BLACK || families[y * size.w + x] == family_color;
        EXPECT_EQ(0, text_on_bevel);
    }
}

// Each file panel's report: white for a missing file, yellow for the refusals, nothing for the
// other statuses; every refusal in words of its own.
TEST(PanelDrawing, FilePanelsReportEachStatusInItsOwnWords) {
    struct Panel {
        PanelId open;
        void (*set_status)(FileStatus);
        double left, bottom, right, top;  // where the report stands
        double first_line;
        // Where it may stand: inside the Pool panel's slot frame, clear of the paddlet-file
        // panel's right edge.
        double clear_left, clear_bottom, clear_right, clear_top;
    };
    const Panel panels[] = {
        {PoolPanel, set_interface_pool_file_status, 0.37, 0.19, 0.82, 0.3, 0.282, 0.37, 0.212, 0.805, 0.31},
        {PaddletFilePanel, set_interface_swimmer_file_status, 0.54, 0.69, 0.8, 0.81, 0.78, 0.54, 0.62, 0.78,
         0.81},
    };
    struct Case {
        FileStatus status;
        bool white, yellow;
    };
    const Case cases[] = {
        {FileStatusNull, false, false},        {FileStatusNothingChosen, false, false},
        {FileStatusOK, false, false},          {FileStatusCantFindFile, true, false},
        {FileStatusWrongVersion, false, true}, {FileStatusDamaged, false, true},
        {FileStatusNotSaved, false, true},     {FileStatusNotThatKind, false, true},
        {FileStatusUnreadable, false, true},
    };
    for (const Panel& p : panels) {
        std::vector<std::vector<int>> reports;
        std::vector<uint16_t> without_report;
        for (const Case& c : cases) {
            SCOPED_TRACE(static_cast<int>(c.status));
            start_fixed_pool();
            open_alone(p.open, false);
            run_frames(OPENING_FRAMES);
            p.set_status(c.status);
            Zel_initialize_text();  // the same wave phase for the Pool panel's caption every time
            draw_panels();
            if (c.status == FileStatusNull) without_report = back_buffer();
            const std::vector<uint16_t> with_report = back_buffer();
            int astray = 0;
            for (int i = 0; i < W * H; ++i) {
                const int x = i % W, y = i / W;
                if (with_report[i] == without_report[i]) continue;
                const bool out = x < column(p.clear_left) || x > column(p.clear_right) ||
                                 y < row(p.clear_top) || y > row(p.clear_bottom);
                astray += out;
            }
            EXPECT_EQ(0, astray);
            EXPECT_EQ(c.white, count_in_box(WHITE, p.left, p.bottom, p.right, p.top) > 30);
            EXPECT_EQ(c.yellow, count_in_box(YELLOW, p.left, p.bottom, p.right, p.top) > 30);
            if (!c.yellow) continue;
            std::vector<int> report;
            for (int line = 0; line < 3; ++line) {
                const std::vector<int> pixels = pixels_in_band(YELLOW, p.first_line - 0.032 * line);
                report.insert(report.end(), pixels.begin(), pixels.end());
            }
            for (const std::vector<int>& other : reports) EXPECT_NE(other, report);
            reports.push_back(report);
        }
    }
}

// Only the paddlet-file panel can be asked to save with no paddlet selected.
TEST(PanelDrawing, PaddletFilePanelSaysWhenNoPaddletWasThereToSave) {
    start_fixed_pool();
    open_alone(PaddletFilePanel, false);
    set_swimmer_file_mode_to_save();
    run_frames(OPENING_FRAMES);
    set_interface_swimmer_file_status(FileStatusNoPaddlet);
    draw_panels();
    EXPECT_GT(text_pixels(WHITE, 0.232, 0.844, "Save selected paddlet to file..."), 30);
    EXPECT_GT(text_pixels(YELLOW, 0.545, 0.78, "No paddlet is"), 20);
}

}  // namespace
