// The interface model: panel records, button layout, enable rules, opening animations,
// hover states and the panel projection.
#include "ui/interface.h"

#include <iterator>

#include "graphics/Zel_buttons.h"
#include "graphics/Zel_graphics_library.h"
#include "organisms/swimmers.h"
#include "ui/show_interface.h"
#include "view/show_swimmers.h"

namespace {

// The buttons from first to last (ids), or none when first is -1.
struct button_range_type {
    int first, last;
};

constexpr button_range_type NO_BUTTONS = {-1, -1};

// What a panel does beyond its rectangle and buttons.
enum panel_trait : unsigned {
    PAUSES = 1,                     // opening it from the menu bar or by key pauses the pool
    MENU_BUTTON_BACK_AT_CLOSE = 2,  // (the View button comes back with the microscope controls instead)
    HOLDS_THE_POINTER = 4,          // a press inside it grabs nothing in the pool
    PLACED_WHILE_CLOSED = 8,        // (the Graph panel's rectangle stays as it was until it opens)
};

// What each panel is: where it sits when open, what it grows out of, which menu button opens
// it, which buttons are its own and how it behaves.
struct panel_row_type {
    double left, bottom, right, top;  // the open panel
    int grows_from;                   // the button whose centre it grows out of; -1: shown at once
    int menu_button;                  // the button that opens it, dead while it is open; -1: none
    button_range_type owned[2];       // dead at every switch, live once the panel has opened
    unsigned traits;
};

constexpr unsigned BIG_PANEL = PAUSES | MENU_BUTTON_BACK_AT_CLOSE | HOLDS_THE_POINTER | PLACED_WHILE_CLOSED;

// One row per panel, in the order of PanelId: the open rectangle, the button it grows from, its
// menu button; its own buttons; its traits.
// clang-format off
constexpr panel_row_type PANEL_TABLE[NUM_PANELS] = {
    // Pool panel
    {0.1,  0.1,  0.9,  0.9, POOL_BUTTON, POOL_BUTTON,
     {{PRIMORDIAL_POOL_BUTTON, POOL_OK_BUTTON}, NO_BUTTONS},
     BIG_PANEL},
    // Paddlet-file panel
    {0.2,  0.55, 0.8,  0.9, SAVE_PADDLET_BUTTON, -1,
     {{FIRST_PADDLET_SLOT_BUTTON, PADDLET_FILE_OK_BUTTON}, NO_BUTTONS},
     PLACED_WHILE_CLOSED},
    // Info panel
    {0.1,  0.1,  0.9,  0.9, INFO_BUTTON, INFO_BUTTON,
     {{VIEW_INTRO_BUTTON, NEXT_PAGE_BUTTON}, NO_BUTTONS},
     BIG_PANEL},
    // View panel
    {0.2,  0.1,  0.8,  0.9, VIEW_BUTTON, VIEW_BUTTON,
     {{VIEW_SELECTED_BUTTON, VIEW_CANCEL_BUTTON}, {MOST_EFFICIENT_BUTTON, COMPETITION_FOR_FOOD_BUTTON}},
     PAUSES | HOLDS_THE_POINTER | PLACED_WHILE_CLOSED},
    // Love panel
    {0.02, 0.1,  0.98, 0.9, LOVE_BUTTON, LOVE_BUTTON,
     {{FIRST_CRITERION_BUTTON, LOVE_CANCEL_BUTTON}, NO_BUTTONS},
     BIG_PANEL},
    // Graph panel
    {0.1,  0.1,  0.9,  0.9, GRAPH_BUTTON, GRAPH_BUTTON,
     {{GRAPH_CANCEL_BUTTON, GRAPH_CANCEL_BUTTON}, NO_BUTTONS},
     MENU_BUTTON_BACK_AT_CLOSE | HOLDS_THE_POINTER},
    // Paddlet panel
    {0.64, 0.57, 0.99, 0.98, PADDLET_BUTTON, PADDLET_BUTTON,
     {{PADDLET_CANCEL_BUTTON, SAVE_PADDLET_BUTTON}, NO_BUTTONS},
     MENU_BUTTON_BACK_AT_CLOSE | HOLDS_THE_POINTER | PLACED_WHILE_CLOSED},
    // Message panel
    {0.3,  0.4,  0.7,  0.6, VIEW_BUTTON, -1,
     {{MESSAGE_OK_BUTTON, MESSAGE_OK_BUTTON}, NO_BUTTONS},
     PLACED_WHILE_CLOSED},
    // Microscope controls
    {0.85, 0.03, 0.97, 0.24, -1, -1,
     {{VIEW_BUTTON, ZOOM_OUT_BUTTON}, NO_BUTTONS},
     HOLDS_THE_POINTER | PLACED_WHILE_CLOSED},
};
// clang-format on

bool has(const panel_row_type& row, panel_trait trait) {
    return (row.traits & trait) != 0;
}

constexpr double OPENING_STEP = 0.15;
constexpr float DEFAULT_BUTTON_WIDTH = 0.14f;
constexpr float DEFAULT_BUTTON_HEIGHT = 0.03f;
constexpr float MENU_BUTTON_HEIGHT = 0.036f;  // 1.2 default heights
constexpr float MENU_BAR_BOTTOM = 0.946f;     // 1 - 1.8 default heights
constexpr float MENU_BUTTON_SPACING = 0.015f;
constexpr float BUTTON_FONT_SIZE = 0.015f;
constexpr float BOX_SIZE = 0.042f;  // the check boxes of slots and criteria

// The module's state: the model the panels are drawn from, and what it keeps of the selection,
// the mouse and the window.
struct interface_state_type {
    interface_type model;
    int selected_swimmer;    // the selection last handed in, -1: none
    float mouse_x, mouse_y;  // the mouse in panel coordinates, as last mapped
    int window_width, window_height;
};

interface_state_type state = {{}, -1, 0.0f, 0.0f, 0, 0};

void enable_buttons(int first, int last) {
    for (int b = first; b <= last; ++b) Zel_set_button_to_enabled(static_cast<uint16_t>(b));
}

void disable_buttons(int first, int last) {
    for (int b = first; b <= last; ++b) Zel_set_button_to_disabled(static_cast<uint16_t>(b));
}

void place(int id, const char* name, float left, float bottom, float width, float height,
           button_style style = BUTTON_NORMAL_STYLE) {
    const auto b = static_cast<uint16_t>(id);
    Zel_set_button_name(b, name);
    Zel_set_button_width_and_height(b, width, height);
    Zel_set_button_left_bottom(b, left, bottom);
    Zel_set_button_style(b, style);
}

void enable_range(button_range_type range) {
    if (range.first != -1) enable_buttons(range.first, range.last);
}

void disable_range(button_range_type range) {
    if (range.first != -1) disable_buttons(range.first, range.last);
}

panel_type& panel_record(PanelId id) {
    return state.model.panels[id];
}

void set_rectangle(panel_type& panel, const panel_row_type& row) {
    panel.left = static_cast<float>(row.left);
    panel.bottom = static_cast<float>(row.bottom);
    panel.right = static_cast<float>(row.right);
    panel.top = static_cast<float>(row.top);
}

void close_and_settle(panel_type& panel) {
    panel.opening_animation = 0.0;
    panel.opening_animation_complete = 1;
    panel.on_off_switch = 0;
}

bool inside(const panel_type& panel, float x, float y) {
    return panel.on_off_switch != 0 && panel.left < x && x < panel.right && panel.bottom < y && y < panel.top;
}

// One step of the growth from the menu button's centre; true on the step that completes it.
bool advance_opening(panel_type& panel, const panel_row_type& row) {
    if (row.grows_from == -1 || panel.opening_animation_complete != 0) return false;
    const double t = panel.opening_animation + OPENING_STEP;
    panel.opening_animation = t;
    const vector_2D_type c = Zel_button_center(static_cast<uint16_t>(row.grows_from));
    panel.left = static_cast<float>(t * row.left + (1.0 - t) * c.x);
    panel.right = static_cast<float>(t * row.right + (1.0 - t) * c.x);
    panel.bottom = static_cast<float>(t * row.bottom + (1.0 - t) * c.y);
    panel.top = static_cast<float>(t * row.top + (1.0 - t) * c.y);
    if (t <= 1.0) return false;
    panel.opening_animation = 1.0;
    panel.opening_animation_complete = 1;
    set_rectangle(panel, row);
    return true;
}

// "Previous Page" is live above page 1 and "Next Page" below the last page, once the Info
// panel has opened.
void enable_help_paging_buttons() {
    const panel_type& help = panel_record(InfoPanel);
    if (help.on_off_switch == 0 || help.opening_animation_complete == 0) return;
    const int page = state.model.help_page;
    if (page > 1) {
        Zel_set_button_to_enabled(PREVIOUS_PAGE_BUTTON);
    } else {
        Zel_set_button_to_disabled(PREVIOUS_PAGE_BUTTON);
    }
    if (page < NUM_HELP_PAGES) {
        Zel_set_button_to_enabled(NEXT_PAGE_BUTTON);
    } else {
        Zel_set_button_to_disabled(NEXT_PAGE_BUTTON);
    }
}

// --- Layout of each panel's buttons -------------------------------------------------------

void lay_out_view_buttons() {
    constexpr float w = 0.462f, h = 0.039f, x = 0.27f;
    place(VIEW_SELECTED_BUTTON, "View Selected Paddlet", x, 0.635f, w, h);
    place(AUTOTRACKING_BUTTON, "Autotracking", x, 0.686f, w, h);
    place(WHOLE_POOL_BUTTON, "View the Whole Pool", x, 0.788f, w, h);
    place(GLOBAL_VIEW_BUTTON, "Global View of Microscope", x, 0.737f, w, h);
    place(VIEW_CANCEL_BUTTON, "Cancel", 0.228f, 0.128f, DEFAULT_BUTTON_WIDTH, DEFAULT_BUTTON_HEIGHT);
    struct drama {
        int id;
        const char* name;
        float bottom;
        int font_color;
    };
    constexpr drama dramas[] = {
        {MOST_EFFICIENT_BUTTON, "Most Efficient Swimmer", 0.35f, 10},
        {MOST_PROLIFIC_BUTTON, "Most Prolific", 0.452f, 8},
        {BIGGEST_EATER_BUTTON, "Biggest Eater", 0.248f, 12},
        {MUTUAL_LOVE_BUTTON, "Mutual Love", 0.401f, 9},
        {COMPETITION_FOR_FOOD_BUTTON, "Competition for Food", 0.299f, 11},
    };
    for (const drama& d : dramas) {
        place(d.id, d.name, 0.284f, d.bottom, 0.42f, h);
        Zel_set_button_color(static_cast<uint16_t>(d.id), 15);
        Zel_set_button_font_color(static_cast<uint16_t>(d.id), d.font_color);
    }
}

void lay_out_info_buttons() {
    constexpr float h = 0.036f;
    place(VIEW_INTRO_BUTTON, "View Intro", 0.634f, 0.844f, 0.238f, h);
    place(INFO_CANCEL_BUTTON, "Cancel", 0.128f, 0.128f, DEFAULT_BUTTON_WIDTH, h);
    place(PREVIOUS_PAGE_BUTTON, "Previous Page", 0.396f, 0.128f, 0.238f, h);
    place(NEXT_PAGE_BUTTON, "Next Page", 0.662f, 0.128f, 0.21f, h);
}

// Cancel sits at a fixed place: the panel's rectangle is still growing (or zero) at layout time.
void lay_out_graph_buttons() {
    place(GRAPH_CANCEL_BUTTON, "Cancel", 0.12f, 0.12f, DEFAULT_BUTTON_WIDTH, DEFAULT_BUTTON_HEIGHT);
}

void lay_out_paddlet_buttons() {
    constexpr float h = 0.036f;
    place(PADDLET_CANCEL_BUTTON, "Cancel", 0.661f, 0.584f, DEFAULT_BUTTON_WIDTH, DEFAULT_BUTTON_HEIGHT);
    place(CLONE_BUTTON, "Clone", 0.661f, 0.632f, DEFAULT_BUTTON_WIDTH, h);
    place(KILL_BUTTON, "Kill", 0.815f, 0.632f, DEFAULT_BUTTON_WIDTH, h);
    place(LOAD_PADDLET_BUTTON, "Load New Paddlet", 0.661f, 0.682f, 0.322f, h);
    place(SAVE_PADDLET_BUTTON, "Save to File", 0.661f, 0.732f, 0.252f, h);
}

constexpr float SLOT_BOTTOMS[NUM_FILE_SLOTS] = {0.465f, 0.42f, 0.375f, 0.33f};

void lay_out_pool_buttons() {
    place(PRIMORDIAL_POOL_BUTTON, "Primordial Pool", 0.22f, 0.729f, 0.35f, 0.045f, BUTTON_EMPTY_STYLE);
    place(NEIGHBORHOODS_BUTTON, "Neighborhoods", 0.22f, 0.669f, 0.28f, 0.042f, BUTTON_EMPTY_STYLE);
    place(FROGGIES_BUTTON, "Froggies", 0.22f, 0.612f, 0.168f, 0.042f, BUTTON_EMPTY_STYLE);
    constexpr const char* names[NUM_FILE_SLOTS] = {"pool1.brm", "pool2.brm", "pool3.brm", "pool4.brm"};
    for (int n = 0; n < NUM_FILE_SLOTS; ++n) {
        place(FIRST_POOL_SAVE_SLOT_BUTTON + n, names[n], 0.40f, SLOT_BOTTOMS[n], BOX_SIZE,
              DEFAULT_BUTTON_HEIGHT, BUTTON_INVISIBLE_STYLE);
        place(FIRST_POOL_LOAD_SLOT_BUTTON + n, names[n], 0.682f, SLOT_BOTTOMS[n], BOX_SIZE,
              DEFAULT_BUTTON_HEIGHT, BUTTON_INVISIBLE_STYLE);
    }
    place(POOL_CANCEL_BUTTON, "Cancel", 0.142f, 0.127f, DEFAULT_BUTTON_WIDTH, DEFAULT_BUTTON_HEIGHT);
    place(POOL_OK_BUTTON, "OK", 0.22f, 0.25f, DEFAULT_BUTTON_WIDTH, DEFAULT_BUTTON_HEIGHT);
}

void lay_out_paddlet_file_buttons() {
    constexpr const char* names[NUM_FILE_SLOTS] = {"paddlet1.dna", "paddlet2.dna", "paddlet3.dna",
                                                   "paddlet4.dna"};
    constexpr float bottoms[NUM_FILE_SLOTS] = {0.78f, 0.735f, 0.69f, 0.645f};
    for (int n = 0; n < NUM_FILE_SLOTS; ++n)
        place(FIRST_PADDLET_SLOT_BUTTON + n, names[n], 0.26f, bottoms[n], BOX_SIZE, DEFAULT_BUTTON_HEIGHT,
              BUTTON_INVISIBLE_STYLE);
    place(PADDLET_FILE_CANCEL_BUTTON, "Cancel", 0.242f, 0.577f, DEFAULT_BUTTON_WIDTH, DEFAULT_BUTTON_HEIGHT);
    place(PADDLET_FILE_OK_BUTTON, "OK", 0.618f, 0.577f, DEFAULT_BUTTON_WIDTH, DEFAULT_BUTTON_HEIGHT);
}

struct criterion_box_type {
    const char* name;
    float left, bottom;
    Attraction_criterion criterion;
};

// Ids 42 to 52 in order.
constexpr criterion_box_type CRITERION_BOXES[] = {
    {"Use Normal Criterion", 0.05f, 0.60f, NORMAL_ATTRACTION},
    {"Similar Color", 0.05f, 0.42f, SIMILAR_COLOR_ATTRACTION},
    {"Opposite Color", 0.362f, 0.42f, OPPOSITE_COLOR_ATTRACTION},
    {"Big", 0.05f, 0.369f, BIG_ATTRACTION},
    {"Hyper", 0.05f, 0.318f, HYPER_ATTRACTION},
    {"Long", 0.05f, 0.267f, LONG_ATTRACTION},
    {"Straight", 0.05f, 0.216f, STRAIGHT_ATTRACTION},
    {"Small", 0.362f, 0.369f, SMALL_ATTRACTION},
    {"Still", 0.362f, 0.318f, STILL_ATTRACTION},
    {"Short", 0.362f, 0.267f, SHORT_ATTRACTION},
    {"Crooked", 0.362f, 0.216f, CROOKED_ATTRACTION},
};
static_assert(std::size(CRITERION_BOXES) == LAST_CRITERION_BUTTON - FIRST_CRITERION_BUTTON + 1);

void lay_out_love_buttons() {
    for (int i = 0; i <= LAST_CRITERION_BUTTON - FIRST_CRITERION_BUTTON; ++i) {
        const criterion_box_type& box = CRITERION_BOXES[i];
        place(FIRST_CRITERION_BUTTON + i, box.name, box.left, box.bottom, BOX_SIZE, DEFAULT_BUTTON_HEIGHT,
              BUTTON_INVISIBLE_STYLE);
    }
    place(LOVE_OK_BUTTON, "OK", 0.81f, 0.13f, DEFAULT_BUTTON_WIDTH, DEFAULT_BUTTON_HEIGHT);
    place(LOVE_CANCEL_BUTTON, "Cancel", 0.048f, 0.13f, DEFAULT_BUTTON_WIDTH, DEFAULT_BUTTON_HEIGHT);
}

void lay_out_microscope_buttons() {
    constexpr float s = 0.04f;
    place(VIEW_BUTTON, "View", 0.85f, 0.03f, 0.12f, 0.0315f);
    place(PAN_LEFT_BUTTON, "", 0.85f, 0.16f, s, s, BUTTON_LEFT_ARROW_STYLE);
    place(PAN_RIGHT_BUTTON, "", 0.93f, 0.16f, s, s, BUTTON_RIGHT_ARROW_STYLE);
    place(PAN_DOWN_BUTTON, "", 0.89f, 0.12f, s, s, BUTTON_DOWN_ARROW_STYLE);
    place(PAN_UP_BUTTON, "", 0.89f, 0.20f, s, s, BUTTON_UP_ARROW_STYLE);
    place(ZOOM_IN_BUTTON, "", 0.85f, 0.08f, s, s, BUTTON_IN_ARROW_STYLE);
    place(ZOOM_OUT_BUTTON, "", 0.93f, 0.08f, s, s, BUTTON_OUT_ARROW_STYLE);
}

void lay_out_message_buttons() {
    place(MESSAGE_OK_BUTTON, "OK", 0.33f, 0.43f, DEFAULT_BUTTON_WIDTH, DEFAULT_BUTTON_HEIGHT);
}

// Menu bar, left to right: Pool, Love, Graph, Info, Paddlet.
void lay_out_menu_bar() {
    constexpr int menu[] = {POOL_BUTTON, LOVE_BUTTON, GRAPH_BUTTON, INFO_BUTTON, PADDLET_BUTTON};
    constexpr const char* names[] = {"Pool", "Love", "Graph", "Info", "Paddlet"};
    for (int i = 0; i < 5; ++i) {
        const auto b = static_cast<uint16_t>(menu[i]);
        Zel_set_button_name(b, names[i]);
        Zel_set_button_width_and_height(b, DEFAULT_BUTTON_WIDTH, MENU_BUTTON_HEIGHT);
        if (i == 0) {
            Zel_set_button_left_bottom(b, MENU_BUTTON_SPACING, MENU_BAR_BOTTOM);
        } else {
            Zel_put_this_button_to_the_right_of_that_button(b, static_cast<uint16_t>(menu[i - 1]),
                                                            MENU_BUTTON_SPACING);
        }
    }
}

// Names, sizes, styles and places of every button; changes no panel and no enabled state.
void lay_out_buttons() {
    for (int b = 0; b <= LAST_INTERFACE_BUTTON; ++b) {
        Zel_set_button_width_and_height(static_cast<uint16_t>(b), DEFAULT_BUTTON_WIDTH,
                                        DEFAULT_BUTTON_HEIGHT);
        Zel_set_button_font_size(static_cast<uint16_t>(b), BUTTON_FONT_SIZE);
    }
    lay_out_view_buttons();
    lay_out_info_buttons();
    lay_out_graph_buttons();
    lay_out_paddlet_buttons();
    lay_out_pool_buttons();
    lay_out_paddlet_file_buttons();
    lay_out_love_buttons();
    lay_out_microscope_buttons();
    lay_out_message_buttons();
    lay_out_menu_bar();
}

// Every panel closed, with its final rectangle (the Graph panel's stays zero until it opens).
void reset_panels() {
    interface_type& ui = state.model;
    for (int id = 0; id < NUM_PANELS; ++id) {
        close_and_settle(ui.panels[id]);
        if (has(PANEL_TABLE[id], PLACED_WHILE_CLOSED)) set_rectangle(ui.panels[id], PANEL_TABLE[id]);
    }
    ui.showing_stats = 0;
    ui.a_swimmer_is_selected = 0;
    ui.paddlet_file = {FileStatusNull, -1, FileActionNull};
    ui.paddlet_file_mode = 0;
    ui.attraction = NORMAL_ATTRACTION;
    ui.specific_selection_enabled = false;
    ui.help_page = 1;
    ui.pool_file = {FileStatusNull, -1, FileActionNull};
    ui.showing_title = 0;
}

// The lineage box below the Paddlet panel counts as part of it while it is drawn.
bool inside_lineage_box(float x, float y) {
    const panel_type& panel = panel_record(PaddletPanel);
    return panel.on_off_switch != 0 && panel.opening_animation_complete != 0 && group_colors_shown() &&
           LINEAGE_BOX_LEFT < x && x < LINEAGE_BOX_RIGHT && LINEAGE_BOX_BOTTOM < y && y < LINEAGE_BOX_TOP;
}

// Once the Paddlet panel has opened, the commands that need a paddlet come alive only with a
// selection, and Load New Paddlet only without one.
void enable_paddlet_buttons() {
    Zel_set_button_to_enabled(PADDLET_CANCEL_BUTTON);
    if (state.model.a_swimmer_is_selected != 0) {
        enable_buttons(CLONE_BUTTON, KILL_BUTTON);
        Zel_set_button_to_enabled(SAVE_PADDLET_BUTTON);
    } else {
        Zel_set_button_to_enabled(LOAD_PADDLET_BUTTON);
    }
}

// The panel has just opened: its buttons come alive.
void panel_opened(PanelId id) {
    switch (id) {
        case PaddletPanel:
            enable_paddlet_buttons();
            return;
        case InfoPanel:
            enable_range(PANEL_TABLE[id].owned[0]);
            enable_help_paging_buttons();
            return;
        case GraphPanel:
            state.model.showing_stats = 1;
            break;
        default:
            break;
    }
    enable_range(PANEL_TABLE[id].owned[0]);
    enable_range(PANEL_TABLE[id].owned[1]);
}

// What a switch does beyond the panel's record and buttons.
void panel_switched(PanelId id, bool on) {
    interface_type& ui = state.model;
    switch (id) {
        case PoolPanel:
            ui.pool_file.status = FileStatusNull;
            if (!on) ui.pool_file = {FileStatusNull, -1, FileActionNull};
            break;
        case PaddletFilePanel:
            ui.paddlet_file.status = FileStatusNull;
            if (!on) ui.paddlet_file = {FileStatusNull, -1, FileActionNull};
            break;
        case GraphPanel:
            if (!on) ui.showing_stats = 0;
            break;
        case InfoPanel:
            if (on) ui.help_page = 1;
            break;
        case LovePanel:
            if (on) set_mate_attraction_setting_in_interface(get_attraction_criterion());
            break;
        default:
            break;
    }
}

void read_window_size() {
    get_graphics_window_size(&state.window_width, &state.window_height);
}

bool window_has_area() {
    return state.window_width > 0 && state.window_height > 0;
}

}  // namespace

// --- Set-up and layout ----------------------------------------------------------------------

void initialize_interface() {
    Zel_initialize_buttons();
    Zel_set_number_of_buttons(NUM_INTERFACE_BUTTON_SLOTS);
    set_interface_geometry();
    state.selected_swimmer = -1;
    state.mouse_x = 0.0f;
    state.mouse_y = 0.0f;
}

// The first layout: every panel closed; only the menu bar and the microscope buttons live.
void set_interface_geometry() {
    read_window_size();
    lay_out_buttons();
    reset_panels();
    disable_buttons(0, NUM_INTERFACE_BUTTON_SLOTS - 1);
    enable_buttons(VIEW_BUTTON, ZOOM_OUT_BUTTON);
    for (int b : {POOL_BUTTON, INFO_BUTTON, GRAPH_BUTTON, LOVE_BUTTON, PADDLET_BUTTON})
        Zel_set_button_to_enabled(static_cast<uint16_t>(b));
}

// Positions are in panel coordinates, so a new window size changes only the mapping: the
// panels keep their state, and only the buttons of open panels stay live.
void notify_interface_size_change() {
    read_window_size();
    lay_out_buttons();
}

// --- Mouse ----------------------------------------------------------------------------------

int compute_button_states(int mouse_x, int mouse_y, int mouse_button_status) {
    if (!window_has_area()) return -1;
    state.mouse_x = static_cast<float>(static_cast<double>(mouse_x) / state.window_width);
    state.mouse_y =
        static_cast<float>(static_cast<double>(state.window_height - mouse_y) / state.window_height);
    int result = -1;
    for (int b = 0; b < NUM_INTERFACE_BUTTON_SLOTS; ++b) {
        const auto id = static_cast<uint16_t>(b);
        if (!Zel_button_enabled(id)) continue;
        if (Zel_cursor_over_button(id, state.mouse_x, state.mouse_y)) {
            Zel_set_button_state(id, mouse_button_status == 2 ? BUTTON_CURSOR_PRESSING : BUTTON_CURSOR_OVER);
            result = b;
        } else {
            Zel_set_button_state(id, BUTTON_NULL_STATE);
        }
    }
    return result;
}

void get_mapped_mouse_cursor(float* x, float* y) {
    *x = state.mouse_x;
    *y = state.mouse_y;
}

int mouse_cursor_inside_of_interface_panel(float x, float y) {
    for (int id = 0; id < NUM_PANELS; ++id)
        if (has(PANEL_TABLE[id], HOLDS_THE_POINTER) && inside(state.model.panels[id], x, y)) return 1;
    return inside_lineage_box(x, y) ? 1 : 0;
}

// --- Animation and drawing ------------------------------------------------------------------

void compute_interface() {
    for (int id = 0; id < NUM_PANELS; ++id)
        if (advance_opening(state.model.panels[id], PANEL_TABLE[id])) panel_opened(static_cast<PanelId>(id));
}

// The panel projection makes the unit square fill the window whatever its shape; with no
// client area there is nothing to draw.
void show_interface() {
    if (!window_has_area()) return;
    pushmatrix();
    ortho2(0.0, 1.0 / (static_cast<double>(state.window_width) / state.window_height), 0.0, 1.0);
    display_interface_graphics(&state.model);
    Zel_show_buttons();
    popmatrix();
}

// --- Panel switches and queries ---------------------------------------------------------------

void switch_title(int on_off_switch) {
    state.model.showing_title = on_off_switch != 0 ? 1 : 0;
}

bool title_showing() {
    return state.model.showing_title != 0;
}

// A panel that opens grows again from its button. One switched off counts as opened, so a late
// completion cannot bring the buttons of a panel that is no longer there.
void switch_panel(PanelId id, bool on) {
    const panel_row_type& row = PANEL_TABLE[id];
    panel_type& panel = panel_record(id);
    panel.on_off_switch = on ? 1 : 0;
    disable_range(row.owned[0]);
    disable_range(row.owned[1]);
    if (row.grows_from == -1) {
        if (on) panel_opened(id);
    } else if (on) {
        panel.opening_animation = 0.0;
        panel.opening_animation_complete = 0;
    } else {
        panel.opening_animation_complete = 1;
    }
    if (row.menu_button != -1) {
        if (on) {
            Zel_set_button_to_disabled(static_cast<uint16_t>(row.menu_button));
        } else if (has(row, MENU_BUTTON_BACK_AT_CLOSE)) {
            Zel_set_button_to_enabled(static_cast<uint16_t>(row.menu_button));
        }
    }
    panel_switched(id, on);
}

void switch_off_every_panel() {
    for (int id = 0; id < NUM_PANELS; ++id) switch_panel(static_cast<PanelId>(id), false);
}

bool panel_on(PanelId id) {
    return state.model.panels[id].on_off_switch != 0;
}

bool panel_pauses(PanelId id) {
    return has(PANEL_TABLE[id], PAUSES);
}

PanelId panel_opened_by(int button_id) {
    for (int id = 0; id < NUM_PANELS; ++id)
        if (PANEL_TABLE[id].menu_button == button_id && button_id != -1) return static_cast<PanelId>(id);
    return NUM_PANELS;
}

void get_panel(PanelId id, panel_type* out) {
    *out = state.model.panels[id];
}

int interface_showing_stats() {
    return state.model.showing_stats;
}

int interface_swimmer_file_mode() {
    return state.model.paddlet_file_mode;
}

int interface_help_page() {
    return state.model.help_page;
}

void get_interface(interface_type* out) {
    *out = state.model;
}

// --- Help paging ----------------------------------------------------------------------------

void forward_help_screen() {
    int& page = state.model.help_page;
    if (page < NUM_HELP_PAGES) page += 1;
    enable_help_paging_buttons();
}

void rewind_help_screen() {
    int& page = state.model.help_page;
    if (page > 1) page -= 1;
    enable_help_paging_buttons();
}

// --- Selected paddlet -----------------------------------------------------------------------

// Without a selection the commands that need a paddlet (Clone, Kill, Save to File) go dead;
// Cancel and Load New Paddlet stay.
void setSwimmerInfoForInterface(int selected, const swimmer_type& record) {
    const panel_type& panel = panel_record(PaddletPanel);
    state.selected_swimmer = selected;
    if (selected == -1) {
        state.model.a_swimmer_is_selected = 0;
        disable_buttons(CLONE_BUTTON, KILL_BUTTON);
        Zel_set_button_to_disabled(SAVE_PADDLET_BUTTON);
        return;
    }
    state.model.swimmer = record;
    state.model.a_swimmer_is_selected = 1;
    if (panel.on_off_switch != 0 && panel.opening_animation_complete != 0)
        enable_buttons(CLONE_BUTTON, SAVE_PADDLET_BUTTON);
}

int interface_selected_swimmer() {
    return state.selected_swimmer;
}

// --- File choices ---------------------------------------------------------------------------

void set_interface_file_IO_action(FileAction action, int file_number) {
    state.model.pool_file.file_action = action;
    state.model.pool_file.file_number = file_number;
    state.model.pool_file.status = FileStatusNull;
}

FileAction interface_file_IO_action(int* file_number) {
    *file_number = state.model.pool_file.file_number;
    return state.model.pool_file.file_action;
}

void set_interface_swimmer_file_IO_action(FileAction action, int file_number) {
    state.model.paddlet_file.file_action = action;
    state.model.paddlet_file.file_number = file_number;
    state.model.paddlet_file.status = FileStatusNull;
}

FileAction interface_swimmer_file_IO_action(int* file_number) {
    *file_number = state.model.paddlet_file.file_number;
    return state.model.paddlet_file.file_action;
}

void set_interface_pool_file_status(FileStatus status) {
    state.model.pool_file.status = status;
}

FileStatus interface_pool_file_status() {
    return state.model.pool_file.status;
}

void set_interface_swimmer_file_status(FileStatus status) {
    state.model.paddlet_file.status = status;
}

FileStatus interface_swimmer_file_status() {
    return state.model.paddlet_file.status;
}

void set_swimmer_file_mode_to_save() {
    state.model.paddlet_file_mode = 0;
}

void set_swimmer_file_mode_to_load() {
    state.model.paddlet_file_mode = 1;
}

// --- Attraction setting ---------------------------------------------------------------------

Attraction_criterion mate_attraction_setting_from_interface() {
    return state.model.attraction;
}

// A pool file may hold 0 (no attraction); the panel keeps it so that it can show it.
void set_mate_attraction_setting_in_interface(Attraction_criterion attraction) {
    if (attraction > CROOKED_ATTRACTION) return;
    state.model.attraction = attraction;
}

Attraction_criterion criterion_of_love_button(int button_id) {
    if (button_id < FIRST_CRITERION_BUTTON || button_id > LAST_CRITERION_BUTTON) return NO_ATTRACTION;
    return CRITERION_BOXES[button_id - FIRST_CRITERION_BUTTON].criterion;
}
