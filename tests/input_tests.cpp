// Input and commands on a headless pool: mouse gestures, keys, the panel commands that pause
// or run the pool, the Pool panel's and the paddlet-file panel's outcomes, paddlet commands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/Zel_randomizer.h"
#include "driver/control.h"
#include "graphics/Zel_buttons.h"
#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_mouse.h"
#include "organisms/swimmers.h"
#include "pool/microscope.h"
#include "pool/save_load.h"
#include "ui/commands.h"
#include "ui/control_input.h"
#include "ui/interface.h"
#include "ui/run_state.h"
#include "ui/show_help.h"
#include "view/show_swimmers.h"

namespace fs = std::filesystem;

namespace {

constexpr int OPENING_FRAMES = 7;

uint32_t fixed_clock_reading() {
    return 123456;
}

class InputTest : public ::testing::Test {
   protected:
    void SetUp() override {
        previous_folder = fs::current_path();
        // One folder per test and process: ctest runs the tests of this file side by side.
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::path(testing::TempDir()) /
                 ("brinemere_input_" + std::string(test->name()) + "_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::current_path(folder);
        Zel_set_random_state(1);
        set_control_clock_sources({fixed_clock_reading, nullptr});
        set_autosave_file_name(nullptr);
        start_without_window();
    }
    void TearDown() override {
        fs::current_path(previous_folder);
        fs::remove_all(folder);
    }

    // The window pixel at a button's centre (the headless window is 500 x 500).
    static void pixel_of(int id, int* x, int* y) {
        const vector_2D_type c = Zel_button_center(static_cast<uint16_t>(id));
        *x = static_cast<int>(c.x * HEADLESS_CLIENT_WIDTH);
        *y = static_cast<int>((1.0f - c.y) * HEADLESS_CLIENT_HEIGHT);
    }
    static void press_on(int id) {
        int x = 0, y = 0;
        pixel_of(id, &x, &y);
        press_mouse_button(0, x, y);
    }
    static void release_on(int id) {
        int x = 0, y = 0;
        pixel_of(id, &x, &y);
        release_mouse_button(0, x, y);
    }
    static void click(int id) {
        press_on(id);
        Zel_compute_mouse();
        release_on(id);
        Zel_compute_mouse();
    }
    static void open_panels() {
        for (int i = 0; i < OPENING_FRAMES; ++i) compute_interface();
    }
    static float zoom_velocity() {
        microscope_type m;
        get_microscope_data_for_saving_file(&m);
        return m.zoom_velocity;
    }
    static int first_living_swimmer() {
        int s = 0;
        while (!get_swimmer_alive(s)) ++s;
        return s;
    }

    fs::path previous_folder;
    fs::path folder;
};

// A paddlet lying under the Pool menu button is not grabbed by a press on the button; once the
// button is dead (its panel is open) the same press grabs it.
TEST_F(InputTest, PressOnAnEnabledButtonNeverGrabs) {
    int x = 0, y = 0;
    pixel_of(POOL_BUTTON, &x, &y);
    const int s = first_living_swimmer();
    swimmer_type record;
    get_swimmer_data(s, &record);
    rectangle_type projection;
    get_microscope_projection(&projection);
    map_screen_to_world_through(projection, x, y, &record.center_of_mass.x, &record.center_of_mass.y);
    record.position = record.center_of_mass;
    set_swimmer_data(s, &record);

    switch_title(1);
    press_mouse_button(0, x, y);
    EXPECT_EQ(get_grabbed_swimmer(), -1);
    EXPECT_EQ(get_selected_swimmer_index(), -1);
    EXPECT_FALSE(title_showing());
    release_mouse_button(0, x, y);
    EXPECT_TRUE(panel_on(PoolPanel));

    press_mouse_button(0, x, y);
    EXPECT_EQ(get_grabbed_swimmer(), s);
    EXPECT_EQ(get_selected_swimmer_index(), s);
    release_mouse_button(0, x, y);
    EXPECT_EQ(get_grabbed_swimmer(), -1);
}

// A button acts on release, and only when the press was on it too.
TEST_F(InputTest, AButtonRunsOnlyWhenPressedAndReleasedOnIt) {
    constexpr int WATER = -1;
    struct gesture_case {
        int press;
        int release;
        bool runs;
    };
    const gesture_case cases[] = {
        {POOL_BUTTON, POOL_BUTTON, true},
        {POOL_BUTTON, WATER, false},
        {WATER, POOL_BUTTON, false},  // a drag ending on a button
        {GRAPH_BUTTON, POOL_BUTTON, false},
    };
    for (const gesture_case& c : cases) {
        switch_off_every_panel();
        switch_panel(MicroscopeControls, true);
        if (c.press == WATER) {
            press_mouse_button(0, 250, 300);
        } else {
            press_on(c.press);
        }
        Zel_compute_mouse();
        compute_mouse_triggered_events();  // one held frame
        if (c.release == WATER) {
            release_mouse_button(0, 250, 300);
        } else {
            release_on(c.release);
        }
        Zel_compute_mouse();
        EXPECT_EQ(panel_on(PoolPanel), c.runs) << c.press << " to " << c.release;
        EXPECT_FALSE(panel_on(GraphPanel)) << c.press << " to " << c.release;
    }
}

// A press that began on a button never drags the water, however long it is held and wherever
// the pointer goes: a slow click on a menu button, or a press on Pool slid onto the water, leaves
// the view and its tracking as they were.
TEST_F(InputTest, APressHeldOnAButtonNeverDragsTheWater) {
    int x = 0, y = 0;
    pixel_of(POOL_BUTTON, &x, &y);
    struct hold_case {
        const char* what;
        int slide_x, slide_y;  // where the pointer goes while the button is held
    };
    const hold_case cases[] = {{"held on the button", x, y}, {"slid onto the water", 250, 300}};
    for (const hold_case& c : cases) {
        SCOPED_TRACE(c.what);
        switch_off_every_panel();
        switch_panel(MicroscopeControls, true);
        set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
        press_mouse_button(0, x, y);
        for (int frame = 0; frame < 10; ++frame) {
            move_mouse(frame < 5 ? x : c.slide_x, frame < 5 ? y : c.slide_y);
            Zel_compute_mouse();
            compute_mouse_triggered_events();
            EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleActivity) << frame;
        }
        release_mouse_button(0, c.slide_x, c.slide_y);
        Zel_compute_mouse();
        compute_mouse_triggered_events();
        EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleActivity);
    }
}

// A held zoom button zooms on every frame while the pool runs, never while it is paused.
TEST_F(InputTest, HeldZoomActsPerFrameOnlyWhileRunning) {
    press_on(ZOOM_IN_BUTTON);
    const float before = zoom_velocity();
    for (int frame = 0; frame < 3; ++frame) {
        Zel_compute_mouse();
        compute_mouse_triggered_events();
    }
    EXPECT_LT(zoom_velocity(), before);
    microscope_type m;
    get_microscope_data_for_saving_file(&m);
    EXPECT_NEAR(zoom_velocity() - before, -3 * m.size * 0.01, 1e-3);
    set_simulation_running(false);
    const float paused = zoom_velocity();
    for (int frame = 0; frame < 3; ++frame) {
        Zel_compute_mouse();
        compute_mouse_triggered_events();
    }
    EXPECT_EQ(zoom_velocity(), paused);
    release_on(ZOOM_IN_BUTTON);
}

// Which commands pause the pool, which run it, and which bring back the microscope controls.
TEST_F(InputTest, PanelCommandsPauseOrRunThePool) {
    struct command_case {
        const char* name;
        std::function<void()> act;
        PanelId panel;
        bool running;
        bool microscope_controls;
    };
    const command_case cases[] = {
        {"View", [] { click(VIEW_BUTTON); }, ViewPanel, false, false},
        {"Pool", [] { click(POOL_BUTTON); }, PoolPanel, false, false},
        {"Love", [] { click(LOVE_BUTTON); }, LovePanel, false, false},
        {"Info", [] { click(INFO_BUTTON); }, InfoPanel, false, false},
        {"Graph", [] { click(GRAPH_BUTTON); }, GraphPanel, true, false},
        {"Paddlet", [] { click(PADDLET_BUTTON); }, PaddletPanel, true, true},
        {"F1", [] { press_key(KEY_F1); }, InfoPanel, false, false},
        {"P", [] { press_key(KEY_P); }, PoolPanel, false, false},
        {"L", [] { press_key(KEY_L); }, LovePanel, false, false},
        {"I", [] { press_key(KEY_I); }, InfoPanel, false, false},
    };
    for (const command_case& c : cases) {
        for (bool running : {true, false}) {
            switch_off_every_panel();
            switch_panel(MicroscopeControls, true);
            set_simulation_running(running);
            c.act();
            EXPECT_TRUE(panel_on(c.panel)) << c.name;
            EXPECT_EQ(get_simulation_running(), c.running) << c.name;
            EXPECT_EQ(panel_on(MicroscopeControls), c.microscope_controls) << c.name;
        }
    }
    // S and Esc leave the running state as it was.
    for (bool running : {true, false}) {
        set_simulation_running(running);
        press_key(KEY_S);
        EXPECT_TRUE(panel_on(PaddletPanel));
        EXPECT_EQ(get_simulation_running(), running);
        press_key(KEY_ESCAPE);
        EXPECT_FALSE(panel_on(PaddletPanel));
        EXPECT_FALSE(panel_on(MicroscopeControls));
        EXPECT_EQ(get_simulation_running(), running);
    }
}

struct panel_rectangle_type {
    float left, bottom, right, top;
};

panel_rectangle_type rectangle_of(const panel_type& panel) {
    return {panel.left, panel.bottom, panel.right, panel.top};
}

// The rectangle of the one big panel that is on.
panel_rectangle_type open_panel_rectangle(const interface_type& ui) {
    if (ui.panels[PoolPanel].on_off_switch) return rectangle_of(ui.panels[PoolPanel]);
    if (ui.panels[LovePanel].on_off_switch) return rectangle_of(ui.panels[LovePanel]);
    if (ui.panels[InfoPanel].on_off_switch) return rectangle_of(ui.panels[InfoPanel]);
    if (ui.panels[GraphPanel].on_off_switch) return rectangle_of(ui.panels[GraphPanel]);
    if (ui.panels[PaddletPanel].on_off_switch) return rectangle_of(ui.panels[PaddletPanel]);
    if (ui.panels[ViewPanel].on_off_switch) return rectangle_of(ui.panels[ViewPanel]);
    return {0, 0, 0, 0};
}

// Every way of opening a panel, by key or by menu button, leaves it alone on the screen over
// whatever was open before: no other panel stays on, the title goes, and no live button of
// another panel or of the microscope controls lies over it.
TEST_F(InputTest, APanelOpensAloneWhateverWasOpen) {
    struct panel_case {
        const char* name;
        unsigned short key;  // 0: opened by its menu button
        int button;
        PanelId panel;
        int first_own, last_own;  // the panel's own buttons (the View panel's run on to 19)
    };
    const panel_case cases[] = {
        {"F1", KEY_F1, -1, InfoPanel, VIEW_INTRO_BUTTON, NEXT_PAGE_BUTTON},
        {"I", KEY_I, -1, InfoPanel, VIEW_INTRO_BUTTON, NEXT_PAGE_BUTTON},
        {"P", KEY_P, -1, PoolPanel, PRIMORDIAL_POOL_BUTTON, POOL_OK_BUTTON},
        {"L", KEY_L, -1, LovePanel, FIRST_CRITERION_BUTTON, LOVE_CANCEL_BUTTON},
        {"S", KEY_S, -1, PaddletPanel, PADDLET_CANCEL_BUTTON, SAVE_PADDLET_BUTTON},
        {"Pool", 0, POOL_BUTTON, PoolPanel, PRIMORDIAL_POOL_BUTTON, POOL_OK_BUTTON},
        {"Love", 0, LOVE_BUTTON, LovePanel, FIRST_CRITERION_BUTTON, LOVE_CANCEL_BUTTON},
        {"Graph", 0, GRAPH_BUTTON, GraphPanel, GRAPH_CANCEL_BUTTON, GRAPH_CANCEL_BUTTON},
        {"Info", 0, INFO_BUTTON, InfoPanel, VIEW_INTRO_BUTTON, NEXT_PAGE_BUTTON},
        {"Paddlet", 0, PADDLET_BUTTON, PaddletPanel, PADDLET_CANCEL_BUTTON, SAVE_PADDLET_BUTTON},
        {"View", 0, VIEW_BUTTON, ViewPanel, VIEW_SELECTED_BUTTON, COMPETITION_FOR_FOOD_BUTTON},
    };
    const PanelId all_panels[] = {PoolPanel,  PaddletFilePanel, ViewPanel,    LovePanel,
                                  GraphPanel, InfoPanel,        PaddletPanel, MessagePanel};
    // Whatever was open before: a panel, or two piled up by hand, with the microscope controls.
    const std::function<void()> before[] = {
        [] { click(GRAPH_BUTTON); },
        [] { click(PADDLET_BUTTON); },
        [] {
            switch_panel(GraphPanel, true);
            switch_panel(PaddletPanel, true);
            switch_panel(MessagePanel, true);
            switch_panel(MicroscopeControls, true);
        },
    };
    select_swimmer(first_living_swimmer());
    for (const panel_case& c : cases) {
        for (const std::function<void()>& open_before : before) {
            SCOPED_TRACE(c.name);
            switch_off_every_panel();
            open_before();
            open_panels();
            switch_title(1);
            if (c.key != 0) {
                press_key(c.key);
            } else if (Zel_button_enabled(static_cast<uint16_t>(c.button))) {
                click(c.button);
            } else {
                continue;  // a menu button is dead while its own panel is open
            }
            open_panels();
            ASSERT_TRUE(panel_on(c.panel));
            EXPECT_FALSE(title_showing());
            int panels_on = 0;
            for (PanelId on : all_panels) panels_on += panel_on(on) ? 1 : 0;
            EXPECT_EQ(panels_on, 1);
            interface_type ui;
            get_interface(&ui);
            const panel_rectangle_type panel = open_panel_rectangle(ui);
            for (int b = 0; b <= LAST_INTERFACE_BUTTON; ++b) {
                const auto id = static_cast<uint16_t>(b);
                const bool own = (b >= c.first_own && b <= c.last_own) ||
                                 (c.first_own == VIEW_SELECTED_BUTTON && b >= MOST_EFFICIENT_BUTTON);
                if (own || !Zel_button_enabled(id)) continue;
                const bool over = Zel_button_left(id) < panel.right && Zel_button_right(id) > panel.left &&
                                  Zel_button_bottom(id) < panel.top && Zel_button_top(id) > panel.bottom;
                EXPECT_FALSE(over) << "button " << b << " lies over the panel";
            }
        }
    }
}

// What a key press can change: panels, title, help page, running state and speed, family
// colours, selection, population and the microscope.
std::vector<double> observable_state() {
    interface_type ui;
    get_interface(&ui);
    microscope_type m;
    get_microscope_data_for_saving_file(&m);
    return {static_cast<double>(ui.showing_title),
            static_cast<double>(ui.panels[MicroscopeControls].on_off_switch),
            static_cast<double>(ui.panels[GraphPanel].on_off_switch),
            static_cast<double>(ui.panels[InfoPanel].on_off_switch),
            static_cast<double>(ui.panels[InfoPanel].opening_animation_complete),
            static_cast<double>(ui.help_page),
            static_cast<double>(ui.panels[ViewPanel].on_off_switch),
            static_cast<double>(ui.panels[MessagePanel].on_off_switch),
            static_cast<double>(ui.panels[PoolPanel].on_off_switch),
            static_cast<double>(ui.panels[LovePanel].on_off_switch),
            static_cast<double>(ui.panels[PaddletPanel].on_off_switch),
            static_cast<double>(ui.panels[PaddletFilePanel].on_off_switch),
            get_simulation_running() ? 1.0 : 0.0,
            static_cast<double>(simulation_speed()),
            family_colors_shown() ? 1.0 : 0.0,
            static_cast<double>(get_selected_swimmer_index()),
            static_cast<double>(get_number_of_swimmers()),
            m.size,
            m.zoom_velocity,
            m.velocity.x,
            m.velocity.y};
}

// Help page 24 names every key the program answers, and no key it leaves out does anything.
// The arrow keys act through their own handlers, which the window shell calls after press_key.
TEST_F(InputTest, TheKeyPageListsEveryKeyThatActs) {
    struct key_row {
        unsigned short key;
        const char* row;  // the key's name on the page
    };
    const key_row answered[] = {
        {KEY_F1, "F1, I"},
        {KEY_I, "F1, I"},
        {KEY_MINUS, "- and +"},
        {KEY_KEYPAD_MINUS, "- and +"},
        {KEY_EQUALS, "- and +"},
        {KEY_KEYPAD_PLUS, "- and +"},
        {KEY_P, "P"},
        {KEY_L, "L"},
        {KEY_S, "S"},
        {KEY_K, "K, delete"},
        {KEY_DELETE, "K, delete"},
        {KEY_C, "C"},
        {KEY_F, "F"},
        {KEY_PAGE_UP, "PgUp, PgDn"},
        {KEY_PAGE_DOWN, "PgUp, PgDn"},
        {KEY_ESCAPE, "Esc"},
        {KEY_SPACE, "Space"},
        {KEY_LEFT_BRACKET, "[ and ]"},
        {KEY_RIGHT_BRACKET, "[ and ]"},
        {KEY_LEFT, "arrow keys"},
        {KEY_RIGHT, "arrow keys"},
        {KEY_UP, "arrow keys"},
        {KEY_DOWN, "arrow keys"},
    };
    help_line_type lines[MAX_HELP_LINES];
    const int n = help_page_lines(24, 0.1f, 0.9f, lines);
    std::vector<std::string> key_column;
    for (int i = 1; i < n; i += 2) key_column.emplace_back(lines[i].text);
    for (const key_row& k : answered)
        EXPECT_NE(std::find(key_column.begin(), key_column.end(), k.row), key_column.end()) << k.row;

    // A state in which every listed key has something to do: the Info panel open past its first
    // page, a living paddlet selected, the pool running at a raised speed.
    const auto prepare = [this] {
        switch_off_every_panel();
        switch_panel(InfoPanel, true);
        open_panels();
        forward_help_screen();
        select_swimmer(first_living_swimmer());
        set_simulation_running(true);
        while (simulation_speed() != 1) slower_simulation();
        faster_simulation();
        set_family_colors_shown(false);
    };
    for (int code = 0; code <= 0xFF; ++code) {
        const auto k = static_cast<unsigned short>(code);
        const bool arrow = k >= KEY_LEFT && k <= KEY_DOWN;
        const bool listed = std::any_of(std::begin(answered), std::end(answered),
                                        [k](const key_row& r) { return r.key == k; });
        prepare();
        const std::vector<double> before = observable_state();
        press_key(k);
        EXPECT_EQ(listed && !arrow, observable_state() != before) << "key code " << code;
    }
    set_family_colors_shown(false);
}

TEST_F(InputTest, KeyFStepsThroughPartFamilyAndSpeciesColours) {
    EXPECT_EQ(paddlet_colors(), PADDLET_COLORS_PARTS);
    press_key(KEY_F);
    EXPECT_EQ(paddlet_colors(), PADDLET_COLORS_FAMILY);
    EXPECT_TRUE(family_colors_shown());
    press_key(KEY_F);
    EXPECT_EQ(paddlet_colors(), PADDLET_COLORS_SPECIES);
    EXPECT_FALSE(family_colors_shown());
    EXPECT_TRUE(group_colors_shown());
    press_key(KEY_F);
    EXPECT_EQ(paddlet_colors(), PADDLET_COLORS_PARTS);
    EXPECT_FALSE(group_colors_shown());
}

TEST_F(InputTest, ZoomKeysAndPagingKeys) {
    const unsigned short zoom_in[] = {KEY_KEYPAD_PLUS, KEY_EQUALS};
    const unsigned short zoom_out[] = {KEY_KEYPAD_MINUS, KEY_MINUS};
    for (unsigned short k : zoom_in) {
        const float before = zoom_velocity();
        press_key(k);
        EXPECT_LT(zoom_velocity(), before) << k;
    }
    for (unsigned short k : zoom_out) {
        const float before = zoom_velocity();
        press_key(k);
        EXPECT_GT(zoom_velocity(), before) << k;
    }
    press_key(KEY_PAGE_DOWN);  // Info panel closed: no paging
    press_key(KEY_I);
    EXPECT_EQ(interface_help_page(), 1);
    press_key(KEY_PAGE_DOWN);
    press_key(KEY_PAGE_DOWN);
    EXPECT_EQ(interface_help_page(), 3);
    press_key(KEY_PAGE_UP);
    EXPECT_EQ(interface_help_page(), 2);
}

// K and Delete kill the selected paddlet and end the selection at once; C clones it. With a
// dead paddlet still selected they do nothing but drop the selection.
TEST_F(InputTest, CloneAndKillKeysNeedALivingSelection) {
    for (unsigned short kill_key : {KEY_K, KEY_DELETE}) {
        const int s = first_living_swimmer();
        select_swimmer(s);
        const int population = get_number_of_swimmers();
        press_key(KEY_C);
        EXPECT_EQ(get_number_of_swimmers(), population + 1);
        press_key(kill_key);
        EXPECT_FALSE(get_swimmer_alive(s));
        EXPECT_EQ(get_selected_swimmer_index(), -1);
    }
    const int s = first_living_swimmer();
    select_swimmer(s);
    kill_swimmer(s);  // dies while the Paddlet panel is closed: the selection stays
    const int population = get_number_of_swimmers();
    press_key(KEY_C);
    EXPECT_EQ(get_number_of_swimmers(), population);
    EXPECT_FALSE(get_swimmer_alive(s));
    EXPECT_EQ(get_selected_swimmer_index(), -1);
}

// The Paddlet button with a dead paddlet selected opens the panel without it.
TEST_F(InputTest, PaddletButtonDropsADeadSelection) {
    const int s = first_living_swimmer();
    select_swimmer(s);
    kill_swimmer(s);
    click(PADDLET_BUTTON);
    compute();
    EXPECT_TRUE(panel_on(PaddletPanel));
    EXPECT_EQ(get_selected_swimmer_index(), -1);
    EXPECT_NE(microscope_autotracking_style(), MicroscopeAutotrackingStyleSelected);
}

// A new selection starts its own trail; selecting the same paddlet again keeps it.
TEST_F(InputTest, TrailRestartsWhenTheSelectionChanges) {
    const int a = first_living_swimmer();
    int b = a + 1;
    while (!get_swimmer_alive(b)) ++b;
    select_swimmer(a);
    switch_panel(PaddletPanel, true);
    for (int i = 0; i < 20; ++i) compute();
    paddlet_trail_type trail;
    get_paddlet_trail(&trail);
    ASSERT_GT(trail.num_nodes, 0);
    select_swimmer(a);
    get_paddlet_trail(&trail);
    EXPECT_GT(trail.num_nodes, 0);
    select_swimmer(b);
    get_paddlet_trail(&trail);
    EXPECT_EQ(trail.num_nodes, 0);
    EXPECT_EQ(trail.position[0].x, position_of_swimmer(b).x);
    EXPECT_EQ(trail.position[TRAIL_NODES - 1].y, position_of_swimmer(b).y);
}

// After a fresh start the Love panel opens with the population's criterion, Normal.
TEST_F(InputTest, LovePanelAfterAFreshStartShowsTheActiveCriterion) {
    click(POOL_BUTTON);
    open_panels();
    click(FROGGIES_BUTTON);
    EXPECT_FALSE(panel_on(PoolPanel));
    EXPECT_TRUE(get_simulation_running());
    EXPECT_TRUE(panel_on(MicroscopeControls));
    click(LOVE_BUTTON);
    EXPECT_EQ(mate_attraction_setting_from_interface(), NORMAL_ATTRACTION);
    open_panels();
    click(FIRST_CRITERION_BUTTON + 10);  // Crooked
    click(LOVE_OK_BUTTON);
    EXPECT_EQ(get_attraction_criterion(), CROOKED_ATTRACTION);
    EXPECT_FALSE(panel_on(LovePanel));
    EXPECT_TRUE(get_simulation_running());
}

void write_file(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every outcome of the Pool panel's OK: a success closes the panel and runs the pool; anything
// else keeps the panel open, the pool paused and as it was, and says why.
TEST_F(InputTest, PoolPanelOutcomes) {
    struct outcome_case {
        const char* name;
        std::function<void()> prepare;
        int slot_button;  // -1: nothing ticked
        bool succeeds;
        FileStatus status;
        uint32_t time_after;
    };
    std::vector<uint8_t> other_version(POOL_FILE_FIXED_BYTES, 0);
    other_version[0] = 3;
    std::vector<uint8_t> damaged(5000, 0x7F);
    damaged[0] = CURRENT_VERSION_NUMBER;
    damaged[1] = damaged[2] = damaged[3] = 0;
    const outcome_case cases[] = {
        {"nothing ticked", [] {}, -1, false, FileStatusNothingChosen, 50},
        {"save", [] {}, FIRST_POOL_SAVE_SLOT_BUTTON + 1, true, FileStatusNull, 50},
        {"save onto a folder", [] { fs::create_directory("pool_2.brm"); }, FIRST_POOL_SAVE_SLOT_BUTTON + 1,
         false, FileStatusNotSaved, 50},
        {"load of a missing file", [] {}, FIRST_POOL_LOAD_SLOT_BUTTON + 2, false, FileStatusCantFindFile, 50},
        {"load of another version", [&] { write_file("pool_3.brm", other_version); },
         FIRST_POOL_LOAD_SLOT_BUTTON + 2, false, FileStatusWrongVersion, 50},
        {"load of a damaged file", [&] { write_file("pool_3.brm", damaged); },
         FIRST_POOL_LOAD_SLOT_BUTTON + 2, false, FileStatusDamaged, 50},
        {"load", [] { EXPECT_TRUE(save_pool_file(777, "pool_4.brm").ok()); }, FIRST_POOL_LOAD_SLOT_BUTTON + 3,
         true, FileStatusNull, 777},
    };
    for (const outcome_case& c : cases) {
        fs::remove_all("pool_2.brm");
        fs::remove_all("pool_3.brm");
        c.prepare();
        set_time(50);
        const int population = get_number_of_swimmers();
        click(POOL_BUTTON);
        open_panels();
        if (c.slot_button != -1) click(c.slot_button);
        click(POOL_OK_BUTTON);
        EXPECT_EQ(panel_on(PoolPanel), !c.succeeds) << c.name;
        EXPECT_EQ(get_simulation_running(), c.succeeds) << c.name;
        EXPECT_EQ(panel_on(MicroscopeControls), c.succeeds) << c.name;
        EXPECT_EQ(get_time(), c.time_after) << c.name;
        if (!c.succeeds) {
            EXPECT_EQ(interface_pool_file_status(), c.status) << c.name;
            EXPECT_EQ(get_number_of_swimmers(), population) << c.name;
        }
        click(POOL_CANCEL_BUTTON);
    }
    uint32_t saved_time = 0;
    fs::remove_all("pool_2.brm");
    set_time(60);
    click(POOL_BUTTON);
    open_panels();
    click(FIRST_POOL_LOAD_SLOT_BUTTON + 2);  // ticking load 3 then save 2 saves to pool_2.brm
    click(FIRST_POOL_SAVE_SLOT_BUTTON + 1);
    click(POOL_OK_BUTTON);
    ASSERT_TRUE(load_pool_file(&saved_time, "pool_2.brm").ok());
    EXPECT_EQ(saved_time, 60u);
}

// The paddlet-file panel: a save needs a living selection, a failed load changes nothing, a
// load selects the newcomer and follows it.
TEST_F(InputTest, PaddletFilePanelOutcomes) {
    click(PADDLET_BUTTON);
    open_panels();
    compute();
    click(LOAD_PADDLET_BUTTON);
    open_panels();
    click(FIRST_PADDLET_SLOT_BUTTON);
    click(PADDLET_FILE_OK_BUTTON);
    EXPECT_TRUE(panel_on(PaddletFilePanel));
    EXPECT_EQ(interface_swimmer_file_status(), FileStatusCantFindFile);
    EXPECT_EQ(get_selected_swimmer_index(), -1);
    EXPECT_FALSE(panel_on(MicroscopeControls));

    // Save mode with nothing selected: nothing is written.
    switch_panel(PaddletFilePanel, true);
    set_swimmer_file_mode_to_save();
    open_panels();
    click(FIRST_PADDLET_SLOT_BUTTON + 1);
    click(PADDLET_FILE_OK_BUTTON);
    EXPECT_TRUE(panel_on(PaddletFilePanel));
    EXPECT_EQ(interface_swimmer_file_status(), FileStatusNoPaddlet);
    EXPECT_FALSE(fs::exists("paddlet_2.dna"));

    const int s = first_living_swimmer();
    select_swimmer(s);
    fs::create_directories("paddlet_2.dna/in-the-way");  // the save cannot replace a folder
    click(PADDLET_FILE_OK_BUTTON);
    EXPECT_TRUE(panel_on(PaddletFilePanel));
    EXPECT_EQ(interface_swimmer_file_status(), FileStatusNotSaved);
    fs::remove_all("paddlet_2.dna");
    click(PADDLET_FILE_OK_BUTTON);
    EXPECT_FALSE(panel_on(PaddletFilePanel));
    EXPECT_TRUE(fs::exists("paddlet_2.dna"));
    EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleSelected);

    switch_panel(PaddletFilePanel, true);
    set_swimmer_file_mode_to_load();
    open_panels();
    click(FIRST_PADDLET_SLOT_BUTTON + 1);
    const int population = get_number_of_swimmers();
    click(PADDLET_FILE_OK_BUTTON);
    EXPECT_FALSE(panel_on(PaddletFilePanel));
    EXPECT_EQ(get_number_of_swimmers(), population + 1);
    EXPECT_NE(get_selected_swimmer_index(), s);
    EXPECT_TRUE(get_swimmer_alive(get_selected_swimmer_index()));
    EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleSelected);
}

// Mutual Love with no paddlets at all finds no pair and says so on the message panel.
TEST_F(InputTest, DramaWithoutAGroupOpensTheMessagePanel) {
    kill_all_swimmers();
    click(VIEW_BUTTON);
    open_panels();
    click(VIEW_BUTTON);  // dead while the View panel is open
    EXPECT_TRUE(panel_on(ViewPanel));
    click(MUTUAL_LOVE_BUTTON);
    EXPECT_FALSE(panel_on(ViewPanel));
    EXPECT_TRUE(get_simulation_running());
    EXPECT_TRUE(panel_on(MicroscopeControls));
    EXPECT_TRUE(panel_on(MessagePanel));
    open_panels();
    click(MESSAGE_OK_BUTTON);
    EXPECT_FALSE(panel_on(MessagePanel));
}

// A saved pool of another version: the Pool panel opens with the notice, alone (no title, no
// microscope controls), the window's first size change keeps it, its buttons go live, and the
// fresh pool waits for the user.
TEST_F(InputTest, StartUpWithAnotherVersionShowsTheNoticeAndWaits) {
    std::vector<uint8_t> other_version(POOL_FILE_FIXED_BYTES, 0);
    other_version[0] = 3;
    write_file("recent.brm", other_version);
    set_autosave_file_name("recent.brm");
    start_without_window();
    set_autosave_file_name(nullptr);
    for (int frame = 0; frame < OPENING_FRAMES; ++frame) compute();
    EXPECT_TRUE(panel_on(PoolPanel));
    EXPECT_EQ(interface_pool_file_status(), FileStatusWrongVersion);
    EXPECT_FALSE(get_simulation_running());
    EXPECT_EQ(get_time(), 0u);
    EXPECT_TRUE(Zel_button_enabled(POOL_OK_BUTTON));
    EXPECT_FALSE(title_showing());
    EXPECT_FALSE(panel_on(MicroscopeControls));
    for (int b = VIEW_BUTTON; b <= ZOOM_OUT_BUTTON; ++b)
        EXPECT_FALSE(Zel_button_enabled(static_cast<uint16_t>(b))) << b;
}

// Events set "just pressed" and "just released"; each frame turns them into held and up.
TEST(Mouse, StatusCycle) {
    Zel_initialize_mouse();
    struct step_case {
        void (*step)();
        int status;
    };
    const step_case steps[] = {
        {Zel_compute_mouse, MOUSE_UP},
        {Zel_set_mouse_down, MOUSE_JUST_PRESSED},
        {Zel_compute_mouse, MOUSE_HELD},
        {Zel_compute_mouse, MOUSE_HELD},
        {Zel_set_mouse_up, MOUSE_JUST_RELEASED},
        {Zel_compute_mouse, MOUSE_UP},
        {Zel_set_mouse_down, MOUSE_JUST_PRESSED},
        {Zel_set_mouse_up, MOUSE_JUST_RELEASED},
        {Zel_compute_mouse, MOUSE_UP},
    };
    int i = 0;
    for (const step_case& c : steps) {
        c.step();
        EXPECT_EQ(Zel_get_mouse_button_status(), c.status) << "step " << i++;
    }
    Zel_set_mouse_position(30, 40);
    Zel_set_mouse_down();
    Zel_set_mouse_position(70, 80);
    Zel_set_mouse_up();
    mouse_type m;
    Zel_get_mouse(&m);
    EXPECT_EQ(m.click.x, 30.0f);
    EXPECT_EQ(m.unclick.y, 80.0f);
    EXPECT_EQ(m.position.x, 70.0f);
}

}  // namespace
