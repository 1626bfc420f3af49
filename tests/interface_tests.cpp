// The interface model: opening animations, the panel switches and the buttons they leave
// live, hover states, help paging, the selected paddlet, the Love setting and resizing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics/Zel_buttons.h"
#include "graphics/Zel_graphics_library.h"
#include "ui/interface.h"
#include "view/show_swimmers.h"

namespace {

constexpr int OPENING_FRAMES = 7;

class InterfaceTest : public ::testing::Test {
   protected:
    void SetUp() override { set_window(500, 520); }
    void set_window(int width, int height) {
        window = Zel_window{width, height, nullptr, nullptr};
        ginit(&window);
        initialize_interface();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) compute_interface();
    }
    static std::vector<int> enabled_buttons() {
        std::vector<int> ids;
        for (int b = 0; b < NUM_INTERFACE_BUTTON_SLOTS; ++b)
            if (Zel_button_enabled(static_cast<uint16_t>(b))) ids.push_back(b);
        return ids;
    }
    // The window pixel at the centre of a button.
    void button_pixel(int id, int* x, int* y) const {
        const vector_2D_type c = Zel_button_center(static_cast<uint16_t>(id));
        *x = static_cast<int>(c.x * window.client_width);
        *y = static_cast<int>((1.0f - c.y) * window.client_height);
    }
    Zel_window window{};
};

std::vector<int> range(int first, int last) {
    std::vector<int> ids;
    for (int b = first; b <= last; ++b) ids.push_back(b);
    return ids;
}

std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

const std::vector<int> AT_START = join(range(VIEW_BUTTON, ZOOM_OUT_BUTTON),
                                       {GRAPH_BUTTON, POOL_BUTTON, LOVE_BUTTON, INFO_BUTTON, PADDLET_BUTTON});

std::vector<int> without(std::vector<int> ids, int id) {
    std::erase(ids, id);
    return ids;
}

TEST_F(InterfaceTest, StartsWithTheMenuBarAndTheMicroscopeButtonsOnly) {
    EXPECT_EQ(enabled_buttons(), AT_START);
    // Menu bar left to right: Pool, Love, Graph, Info, Paddlet.
    const float lefts[] = {0.015f, 0.17f, 0.325f, 0.48f, 0.635f};
    const int menu[] = {POOL_BUTTON, LOVE_BUTTON, GRAPH_BUTTON, INFO_BUTTON, PADDLET_BUTTON};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(Zel_button_left(static_cast<uint16_t>(menu[i])), lefts[i], 1e-6) << menu[i];
        EXPECT_NEAR(Zel_button_bottom(static_cast<uint16_t>(menu[i])), 0.946f, 1e-6) << menu[i];
    }
}

// The Pool panel grows out of its menu button's centre (0.085, 0.964) over seven frames.
TEST_F(InterfaceTest, PoolPanelGrowsFromItsButtonAndGoesLiveOnTheSeventhFrame) {
    switch_panel(PoolPanel, true);
    interface_type ui;
    const float first[] = {0.08725f, 0.8344f, 0.20725f, 0.9544f};
    const float sixth[] = {0.0985f, 0.1864f, 0.8185f, 0.9064f};
    for (int frame = 1; frame <= 6; ++frame) {
        compute_interface();
        get_interface(&ui);
        const float* want = frame == 1 ? first : frame == 6 ? sixth : nullptr;
        if (want != nullptr) {
            const float got[] = {ui.panels[PoolPanel].left, ui.panels[PoolPanel].bottom,
                                 ui.panels[PoolPanel].right, ui.panels[PoolPanel].top};
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(got[i], want[i], 1e-5) << "frame " << frame << " side " << i;
        }
        EXPECT_FALSE(Zel_button_enabled(POOL_OK_BUTTON)) << frame;
    }
    compute_interface();
    get_interface(&ui);
    EXPECT_EQ(ui.panels[PoolPanel].opening_animation_complete, 1);
    EXPECT_FLOAT_EQ(ui.panels[PoolPanel].left, 0.1f);
    EXPECT_FLOAT_EQ(ui.panels[PoolPanel].top, 0.9f);
    EXPECT_EQ(enabled_buttons(),
              join(without(AT_START, POOL_BUTTON), range(PRIMORDIAL_POOL_BUTTON, POOL_OK_BUTTON)));
}

// Each switch: what is live once the panel has opened, and that switching it off (also in
// the middle of its opening) leaves only the start-up buttons.
TEST_F(InterfaceTest, EachPanelSwitchLeavesItsButtonsLiveOnlyWhileOpen) {
    struct switch_case {
        const char* name;
        PanelId panel;
        std::vector<int> live_when_open;
    };
    const switch_case cases[] = {
        {"Pool", PoolPanel,
         join(without(AT_START, POOL_BUTTON), range(PRIMORDIAL_POOL_BUTTON, POOL_OK_BUTTON))},
        {"paddlet-file", PaddletFilePanel,
         join(AT_START, range(FIRST_PADDLET_SLOT_BUTTON, PADDLET_FILE_OK_BUTTON))},
        {"Info", InfoPanel,
         join(without(AT_START, INFO_BUTTON), {VIEW_INTRO_BUTTON, INFO_CANCEL_BUTTON, NEXT_PAGE_BUTTON})},
        {"View", ViewPanel,
         join(join(without(AT_START, VIEW_BUTTON), range(VIEW_SELECTED_BUTTON, VIEW_CANCEL_BUTTON)),
              range(MOST_EFFICIENT_BUTTON, COMPETITION_FOR_FOOD_BUTTON))},
        {"Love", LovePanel,
         join(without(AT_START, LOVE_BUTTON), range(FIRST_CRITERION_BUTTON, LOVE_CANCEL_BUTTON))},
        {"Graph", GraphPanel, join(without(AT_START, GRAPH_BUTTON), {GRAPH_CANCEL_BUTTON})},
        {"Paddlet", PaddletPanel,
         join(without(AT_START, PADDLET_BUTTON), {PADDLET_CANCEL_BUTTON, LOAD_PADDLET_BUTTON})},
        {"message", MessagePanel, join(AT_START, {MESSAGE_OK_BUTTON})},
    };
    for (const switch_case& c : cases) {
        initialize_interface();
        switch_panel(c.panel, true);
        frames(OPENING_FRAMES);
        EXPECT_TRUE(panel_on(c.panel)) << c.name;
        EXPECT_EQ(enabled_buttons(), c.live_when_open) << c.name;
        switch_panel(c.panel, false);
        EXPECT_FALSE(panel_on(c.panel)) << c.name;
        // The View button comes back with the microscope controls, not with the View panel's close.
        const bool view = c.panel == ViewPanel;
        EXPECT_EQ(enabled_buttons(), view ? without(AT_START, VIEW_BUTTON) : AT_START) << c.name;
        switch_panel(MicroscopeControls, true);
        // Closed within its opening: the late completion enables nothing.
        switch_panel(c.panel, true);
        frames(3);
        switch_panel(c.panel, false);
        switch_panel(MicroscopeControls, true);
        frames(OPENING_FRAMES);
        EXPECT_EQ(enabled_buttons(), AT_START) << c.name << " closed while opening";
    }
    switch_panel(MicroscopeControls, false);
    EXPECT_EQ(enabled_buttons(),
              std::vector<int>({GRAPH_BUTTON, POOL_BUTTON, LOVE_BUTTON, INFO_BUTTON, PADDLET_BUTTON}));
    switch_panel(MicroscopeControls, true);
    EXPECT_EQ(enabled_buttons(), AT_START);
}

// A new window size keeps open panels open and live, and closed ones dead; the Graph panel's
// Cancel stays at (0.12, 0.12) even when the layout runs while the panel is open.
TEST_F(InterfaceTest, ResizeKeepsOpenPanelsOpenAndClosedOnesDead) {
    switch_panel(PoolPanel, true);  // as start-up does for a pool file of another version
    set_interface_pool_file_status(FileStatusWrongVersion);
    switch_panel(GraphPanel, true);
    frames(2);
    switch_panel(LovePanel, true);
    frames(OPENING_FRAMES);
    switch_panel(LovePanel, false);
    const std::vector<int> live = enabled_buttons();
    window = Zel_window{800, 500, nullptr, nullptr};
    resize_viewport(&window);
    notify_interface_size_change();
    EXPECT_TRUE(panel_on(PoolPanel));
    EXPECT_EQ(interface_pool_file_status(), FileStatusWrongVersion);
    EXPECT_TRUE(panel_on(GraphPanel));
    EXPECT_EQ(interface_showing_stats(), 1);
    EXPECT_EQ(enabled_buttons(), live);
    EXPECT_FALSE(Zel_button_enabled(LOVE_OK_BUTTON));
    EXPECT_FLOAT_EQ(Zel_button_left(GRAPH_CANCEL_BUTTON), 0.12f);
    EXPECT_FLOAT_EQ(Zel_button_bottom(GRAPH_CANCEL_BUTTON), 0.12f);
}

// Panel coordinates are fractions of the window whatever its shape: at 800 x 500 the pixel at
// x 700 is at 0.875, not at 0 as a whole-number division would put it.
TEST_F(InterfaceTest, MouseMapsThroughFloatDivisionAndAZeroWindowHitsNothing) {
    set_window(800, 500);
    int x = 0, y = 0;
    button_pixel(ZOOM_OUT_BUTTON, &x, &y);
    EXPECT_EQ(compute_button_states(x, y, 0), ZOOM_OUT_BUTTON);
    float mx = 0.0f, my = 0.0f;
    compute_button_states(700, 125, 0);
    get_mapped_mouse_cursor(&mx, &my);
    EXPECT_FLOAT_EQ(mx, 0.875f);
    EXPECT_FLOAT_EQ(my, 0.75f);
    set_window(0, 500);
    EXPECT_EQ(compute_button_states(x, y, 0), -1);
    show_interface();  // nothing to draw into, and no division by zero
}

TEST_F(InterfaceTest, HoverAndPressStatesAndTheHighestIdWins) {
    int x = 0, y = 0;
    button_pixel(ZOOM_IN_BUTTON, &x, &y);
    EXPECT_EQ(compute_button_states(x, y, 2), ZOOM_IN_BUTTON);
    EXPECT_EQ(Zel_get_button(ZOOM_IN_BUTTON).state, BUTTON_CURSOR_PRESSING);
    EXPECT_EQ(compute_button_states(x, y, 1), ZOOM_IN_BUTTON);
    EXPECT_EQ(Zel_get_button(ZOOM_IN_BUTTON).state, BUTTON_CURSOR_OVER);
    EXPECT_EQ(compute_button_states(250, 250, 0), -1);
    EXPECT_EQ(Zel_get_button(ZOOM_IN_BUTTON).state, BUTTON_NULL_STATE);
    // The View panel's Cancel (11) and the Pool panel's Cancel (33) overlap.
    switch_panel(ViewPanel, true);
    switch_panel(PoolPanel, true);
    frames(OPENING_FRAMES);
    const float left = Zel_button_left(POOL_CANCEL_BUTTON) + 0.09f;  // inside both
    const float bottom = Zel_button_bottom(POOL_CANCEL_BUTTON) + 0.015f;
    EXPECT_EQ(compute_button_states(static_cast<int>(left * 500), static_cast<int>((1 - bottom) * 520), 0),
              POOL_CANCEL_BUTTON);
}

TEST_F(InterfaceTest, InsideTestsOnlyTheBigPanels) {
    switch_panel(GraphPanel, true);
    frames(OPENING_FRAMES);
    EXPECT_EQ(mouse_cursor_inside_of_interface_panel(0.5f, 0.5f), 1);
    switch_panel(GraphPanel, false);
    switch_panel(PaddletFilePanel, true);
    frames(OPENING_FRAMES);
    EXPECT_EQ(mouse_cursor_inside_of_interface_panel(0.5f, 0.7f), 0);
    switch_panel(MicroscopeControls, true);
    EXPECT_EQ(mouse_cursor_inside_of_interface_panel(0.9f, 0.05f), 1);
    // The lineage box below the open Paddlet panel is part of it only while family colours show it.
    switch_panel(PaddletPanel, true);
    frames(OPENING_FRAMES);
    EXPECT_EQ(mouse_cursor_inside_of_interface_panel(0.8f, 0.45f), 0);
    set_family_colors_shown(true);
    EXPECT_EQ(mouse_cursor_inside_of_interface_panel(0.8f, 0.45f), 1);
    set_family_colors_shown(false);
}

TEST_F(InterfaceTest, HelpPagingStopsAtBothEndsAndKeepsItsButtonsInStep) {
    switch_panel(InfoPanel, true);
    frames(OPENING_FRAMES);
    EXPECT_FALSE(Zel_button_enabled(PREVIOUS_PAGE_BUTTON));
    rewind_help_screen();
    EXPECT_EQ(interface_help_page(), 1);
    forward_help_screen();
    EXPECT_EQ(interface_help_page(), 2);
    EXPECT_TRUE(Zel_button_enabled(PREVIOUS_PAGE_BUTTON));
    for (int i = 0; i < 30; ++i) forward_help_screen();
    EXPECT_EQ(interface_help_page(), NUM_HELP_PAGES);
    EXPECT_FALSE(Zel_button_enabled(NEXT_PAGE_BUTTON));
    rewind_help_screen();
    EXPECT_EQ(interface_help_page(), NUM_HELP_PAGES - 1);
    EXPECT_TRUE(Zel_button_enabled(NEXT_PAGE_BUTTON));
    // Paged during its opening (Page Down works then), the panel opens with matching buttons.
    switch_panel(InfoPanel, false);
    switch_panel(InfoPanel, true);
    EXPECT_EQ(interface_help_page(), 1);
    forward_help_screen();
    EXPECT_FALSE(Zel_button_enabled(PREVIOUS_PAGE_BUTTON));
    frames(OPENING_FRAMES);
    EXPECT_TRUE(Zel_button_enabled(PREVIOUS_PAGE_BUTTON));
}

// With a selection the Paddlet panel offers Clone, Kill and Save to File (and Load New Paddlet);
// losing the selection takes the commands that need a paddlet away.
TEST_F(InterfaceTest, PaddletPanelButtonsFollowTheSelection) {
    swimmer_type record{};
    record.alive = true;
    switch_panel(PaddletPanel, true);
    setSwimmerInfoForInterface(7, record);
    frames(OPENING_FRAMES);
    const std::vector<int> commands = {PADDLET_CANCEL_BUTTON, CLONE_BUTTON, KILL_BUTTON, SAVE_PADDLET_BUTTON};
    for (int b : commands) EXPECT_TRUE(Zel_button_enabled(static_cast<uint16_t>(b))) << b;
    EXPECT_FALSE(Zel_button_enabled(LOAD_PADDLET_BUTTON));
    setSwimmerInfoForInterface(7, record);
    EXPECT_TRUE(Zel_button_enabled(LOAD_PADDLET_BUTTON));
    setSwimmerInfoForInterface(-1, record);
    EXPECT_EQ(interface_selected_swimmer(), -1);
    for (int b : {CLONE_BUTTON, KILL_BUTTON, SAVE_PADDLET_BUTTON})
        EXPECT_FALSE(Zel_button_enabled(static_cast<uint16_t>(b))) << b;
    EXPECT_TRUE(Zel_button_enabled(PADDLET_CANCEL_BUTTON));
    EXPECT_TRUE(Zel_button_enabled(LOAD_PADDLET_BUTTON));
}

// 0 (no attraction) can come from a pool file and is kept; values past the last criterion are
// ignored instead of stopping the program.
TEST_F(InterfaceTest, LoveSettingKeepsZeroToElevenAndIgnoresTheRest) {
    struct setting_case {
        int value;
        Attraction_criterion kept;
    };
    const setting_case cases[] = {{BIG_ATTRACTION, BIG_ATTRACTION},
                                  {NO_ATTRACTION, NO_ATTRACTION},
                                  {12, NO_ATTRACTION},
                                  {CROOKED_ATTRACTION, CROOKED_ATTRACTION},
                                  {255, CROOKED_ATTRACTION}};
    for (const setting_case& c : cases) {
        set_mate_attraction_setting_in_interface(static_cast<Attraction_criterion>(c.value));
        EXPECT_EQ(mate_attraction_setting_from_interface(), c.kept) << c.value;
    }
    const Attraction_criterion boxes[] = {
        NORMAL_ATTRACTION, SIMILAR_COLOR_ATTRACTION, OPPOSITE_COLOR_ATTRACTION, BIG_ATTRACTION,
        HYPER_ATTRACTION,  LONG_ATTRACTION,          STRAIGHT_ATTRACTION,       SMALL_ATTRACTION,
        STILL_ATTRACTION,  SHORT_ATTRACTION,         CROOKED_ATTRACTION};
    for (int id = FIRST_CRITERION_BUTTON; id <= LAST_CRITERION_BUTTON; ++id)
        EXPECT_EQ(criterion_of_love_button(id), boxes[id - FIRST_CRITERION_BUTTON]) << id;
}

TEST_F(InterfaceTest, TickingASlotClearsTheStatus) {
    switch_panel(PoolPanel, true);
    set_interface_pool_file_status(FileStatusCantFindFile);
    set_interface_file_IO_action(FileActionSave, 2);
    int n = 0;
    EXPECT_EQ(interface_file_IO_action(&n), FileActionSave);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(interface_pool_file_status(), FileStatusNull);
    switch_panel(PoolPanel, false);
    EXPECT_EQ(interface_file_IO_action(&n), FileActionNull);
    EXPECT_EQ(n, -1);
}

}  // namespace
