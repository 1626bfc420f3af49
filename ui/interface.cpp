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

// A panel's final rectangle and the menu button it grows out of.
struct panel_frame_type {
    double left, bottom, right, top;
    int grows_from;
};

constexpr panel_frame_type POOL_PANEL = {0.1, 0.1, 0.9, 0.9, POOL_BUTTON};
constexpr panel_frame_type PADDLET_FILE_PANEL = {0.2, 0.55, 0.8, 0.9, SAVE_PADDLET_BUTTON};
constexpr panel_frame_type INFO_PANEL = {0.1, 0.1, 0.9, 0.9, INFO_BUTTON};
constexpr panel_frame_type MESSAGE_PANEL = {0.3, 0.4, 0.7, 0.6, VIEW_BUTTON};
constexpr panel_frame_type LOVE_PANEL = {0.02, 0.1, 0.98, 0.9, LOVE_BUTTON};
constexpr panel_frame_type GRAPH_PANEL = {0.1, 0.1, 0.9, 0.9, GRAPH_BUTTON};
constexpr panel_frame_type PADDLET_PANEL = {0.64, 0.57, 0.99, 0.98, PADDLET_BUTTON};
constexpr panel_frame_type VIEW_PANEL = {0.2, 0.1, 0.8, 0.9, VIEW_BUTTON};
constexpr panel_frame_type MICROSCOPE_CONTROLS = {0.85, 0.03, 0.97, 0.24, -1};

constexpr double OPENING_STEP = 0.15;
constexpr float DEFAULT_BUTTON_WIDTH = 0.14f;
constexpr float DEFAULT_BUTTON_HEIGHT = 0.03f;
constexpr float MENU_BUTTON_HEIGHT = 0.036f;  // 1.2 default heights
constexpr float MENU_BAR_BOTTOM = 0.946f;     // 1 - 1.8 default heights
constexpr float MENU_BUTTON_SPACING = 0.015f;
constexpr float BUTTON_FONT_SIZE = 0.015f;
constexpr float BOX_SIZE = 0.042f;  // the check boxes of slots and criteria

interface_type the_interface;
int selected_swimmer_for_interface = -1;
float mapped_mouse_cursor_x_ = 0.0f;
float mapped_mouse_cursor_y_ = 0.0f;
int window_width_ = 0;
int window_height_ = 0;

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

template <typename Panel>
void set_rectangle(Panel& panel, const panel_frame_type& frame) {
    panel.left = static_cast<float>(frame.left);
    panel.bottom = static_cast<float>(frame.bottom);
    panel.right = static_cast<float>(frame.right);
    panel.top = static_cast<float>(frame.top);
}

template <typename Panel>
void close_and_settle(Panel& panel) {
    panel.opening_animation = 0.0;
    panel.opening_animation_complete = 1;
    panel.on_off_switch = 0;
}

template <typename Panel>
void restart_opening(Panel& panel) {
    panel.opening_animation = 0.0;
    panel.opening_animation_complete = 0;
}

// Switching a panel off ends its opening too, so a late completion cannot enable the buttons
// of a panel that is no longer there.
template <typename Panel>
void end_opening(Panel& panel) {
    panel.opening_animation_complete = 1;
}

template <typename Panel>
bool inside(const Panel& panel, float x, float y) {
    return panel.on_off_switch != 0 && panel.left < x && x < panel.right && panel.bottom < y && y < panel.top;
}

// One step of the growth from the menu button's centre; true on the step that completes it.
template <typename Panel>
bool advance_opening(Panel& panel, const panel_frame_type& frame) {
    if (panel.opening_animation_complete != 0) return false;
    const double t = panel.opening_animation + OPENING_STEP;
    panel.opening_animation = t;
    const vector_2D_type c = Zel_button_center(static_cast<uint16_t>(frame.grows_from));
    panel.left = static_cast<float>(t * frame.left + (1.0 - t) * c.x);
    panel.right = static_cast<float>(t * frame.right + (1.0 - t) * c.x);
    panel.bottom = static_cast<float>(t * frame.bottom + (1.0 - t) * c.y);
    panel.top = static_cast<float>(t * frame.top + (1.0 - t) * c.y);
    if (t <= 1.0) return false;
    panel.opening_animation = 1.0;
    panel.opening_animation_complete = 1;
    set_rectangle(panel, frame);
    return true;
}

// "Previous Page" is live above page 1 and "Next Page" below the last page, once the Info
// panel has opened.
void enable_help_paging_buttons() {
    const help_screen_type& help = the_interface.help_screen;
    if (help.on_off_switch == 0 || help.opening_animation_complete == 0) return;
    if (help.page > 1) {
        Zel_set_button_to_enabled(PREVIOUS_PAGE_BUTTON);
    } else {
        Zel_set_button_to_disabled(PREVIOUS_PAGE_BUTTON);
    }
    if (help.page < NUM_HELP_PAGES) {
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
    interface_type& ui = the_interface;
    close_and_settle(ui.view_screen);
    set_rectangle(ui.view_screen, VIEW_PANEL);
    close_and_settle(ui.help_screen);
    set_rectangle(ui.help_screen, INFO_PANEL);
    close_and_settle(ui.stats_screen);
    ui.stats_screen.showing_stats = 0;
    close_and_settle(ui.paddlet_screen);
    set_rectangle(ui.paddlet_screen, PADDLET_PANEL);
    ui.paddlet_screen.a_swimmer_is_selected = 0;
    close_and_settle(ui.file_screen);
    set_rectangle(ui.file_screen, POOL_PANEL);
    close_and_settle(ui.swimmer_file_screen);
    set_rectangle(ui.swimmer_file_screen, PADDLET_FILE_PANEL);
    ui.swimmer_file_screen.file_action = FileActionNull;
    ui.swimmer_file_screen.file_number = -1;
    ui.swimmer_file_screen.status = FileStatusNull;
    ui.swimmer_file_screen.mode = 0;
    close_and_settle(ui.mate_screen);
    set_rectangle(ui.mate_screen, LOVE_PANEL);
    ui.mate_screen.attraction = NORMAL_ATTRACTION;
    ui.mate_screen.specific_selection_enabled = false;
    ui.microscope_screen.on_off_switch = 0;
    set_rectangle(ui.microscope_screen, MICROSCOPE_CONTROLS);
    close_and_settle(ui.message_screen);
    set_rectangle(ui.message_screen, MESSAGE_PANEL);
    ui.help_screen.page = 1;
    ui.file_screen.file_action = FileActionNull;
    ui.file_screen.file_number = -1;
    ui.file_screen.status = FileStatusNull;
    ui.showing_title = 0;
}

// The lineage box below the Paddlet panel counts as part of it while it is drawn.
bool inside_lineage_box(float x, float y) {
    const paddlet_screen_type& panel = the_interface.paddlet_screen;
    return panel.on_off_switch != 0 && panel.opening_animation_complete != 0 && family_colors_shown() &&
           LINEAGE_BOX_LEFT < x && x < LINEAGE_BOX_RIGHT && LINEAGE_BOX_BOTTOM < y && y < LINEAGE_BOX_TOP;
}

void read_window_size() {
    get_graphics_window_size(&window_width_, &window_height_);
}

bool window_has_area() {
    return window_width_ > 0 && window_height_ > 0;
}

}  // namespace

// --- Set-up and layout ----------------------------------------------------------------------

void initialize_interface() {
    Zel_initialize_buttons();
    Zel_set_number_of_buttons(NUM_INTERFACE_BUTTON_SLOTS);
    set_interface_geometry();
    selected_swimmer_for_interface = -1;
    mapped_mouse_cursor_x_ = 0.0f;
    mapped_mouse_cursor_y_ = 0.0f;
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
    mapped_mouse_cursor_x_ = static_cast<float>(static_cast<double>(mouse_x) / window_width_);
    mapped_mouse_cursor_y_ =
        static_cast<float>(static_cast<double>(window_height_ - mouse_y) / window_height_);
    int result = -1;
    for (int b = 0; b < NUM_INTERFACE_BUTTON_SLOTS; ++b) {
        const auto id = static_cast<uint16_t>(b);
        if (!Zel_button_enabled(id)) continue;
        if (Zel_cursor_over_button(id, mapped_mouse_cursor_x_, mapped_mouse_cursor_y_)) {
            Zel_set_button_state(id, mouse_button_status == 2 ? BUTTON_CURSOR_PRESSING : BUTTON_CURSOR_OVER);
            result = b;
        } else {
            Zel_set_button_state(id, BUTTON_NULL_STATE);
        }
    }
    return result;
}

void get_mapped_mouse_cursor(float* x, float* y) {
    *x = mapped_mouse_cursor_x_;
    *y = mapped_mouse_cursor_y_;
}

int mouse_cursor_inside_of_interface_panel(float x, float y) {
    const interface_type& ui = the_interface;
    return inside(ui.file_screen, x, y) || inside(ui.stats_screen, x, y) ||
                   inside(ui.microscope_screen, x, y) || inside(ui.help_screen, x, y) ||
                   inside(ui.view_screen, x, y) || inside(ui.mate_screen, x, y) ||
                   inside(ui.paddlet_screen, x, y) || inside_lineage_box(x, y)
               ? 1
               : 0;
}

// --- Animation and drawing ------------------------------------------------------------------

void compute_interface() {
    interface_type& ui = the_interface;
    if (advance_opening(ui.file_screen, POOL_PANEL)) enable_buttons(PRIMORDIAL_POOL_BUTTON, POOL_OK_BUTTON);
    if (advance_opening(ui.swimmer_file_screen, PADDLET_FILE_PANEL))
        enable_buttons(FIRST_PADDLET_SLOT_BUTTON, PADDLET_FILE_OK_BUTTON);
    if (advance_opening(ui.help_screen, INFO_PANEL)) {
        enable_buttons(VIEW_INTRO_BUTTON, INFO_CANCEL_BUTTON);
        enable_help_paging_buttons();
    }
    if (advance_opening(ui.view_screen, VIEW_PANEL)) {
        enable_buttons(VIEW_SELECTED_BUTTON, VIEW_CANCEL_BUTTON);
        enable_buttons(MOST_EFFICIENT_BUTTON, COMPETITION_FOR_FOOD_BUTTON);
    }
    if (advance_opening(ui.mate_screen, LOVE_PANEL))
        enable_buttons(FIRST_CRITERION_BUTTON, LOVE_CANCEL_BUTTON);
    if (advance_opening(ui.stats_screen, GRAPH_PANEL)) {
        Zel_set_button_to_enabled(GRAPH_CANCEL_BUTTON);
        ui.stats_screen.showing_stats = 1;
    }
    if (advance_opening(ui.paddlet_screen, PADDLET_PANEL)) {
        Zel_set_button_to_enabled(PADDLET_CANCEL_BUTTON);
        if (ui.paddlet_screen.a_swimmer_is_selected != 0) {
            enable_buttons(CLONE_BUTTON, KILL_BUTTON);
            Zel_set_button_to_enabled(SAVE_PADDLET_BUTTON);
        } else {
            Zel_set_button_to_enabled(LOAD_PADDLET_BUTTON);
        }
    }
    if (advance_opening(ui.message_screen, MESSAGE_PANEL)) Zel_set_button_to_enabled(MESSAGE_OK_BUTTON);
}

// The panel projection makes the unit square fill the window whatever its shape; with no
// client area there is nothing to draw.
void show_interface() {
    if (!window_has_area()) return;
    pushmatrix();
    ortho2(0.0, 1.0 / (static_cast<double>(window_width_) / window_height_), 0.0, 1.0);
    display_interface_graphics(&the_interface);
    Zel_show_buttons();
    popmatrix();
}

// --- Panel switches -------------------------------------------------------------------------

void switch_title(int on_off_switch) {
    the_interface.showing_title = on_off_switch != 0 ? 1 : 0;
}

void switch_message_screen(int on_off_switch) {
    message_screen_type& panel = the_interface.message_screen;
    panel.on_off_switch = on_off_switch;
    Zel_set_button_to_disabled(MESSAGE_OK_BUTTON);
    if (on_off_switch != 0) {
        restart_opening(panel);
    } else {
        end_opening(panel);
    }
}

void switch_file_screen(int on_off_switch) {
    file_screen_type& panel = the_interface.file_screen;
    panel.on_off_switch = on_off_switch;
    panel.status = FileStatusNull;
    disable_buttons(PRIMORDIAL_POOL_BUTTON, POOL_OK_BUTTON);
    if (on_off_switch != 0) {
        Zel_set_button_to_disabled(POOL_BUTTON);
        restart_opening(panel);
    } else {
        Zel_set_button_to_enabled(POOL_BUTTON);
        panel.file_action = FileActionNull;
        panel.file_number = -1;
        end_opening(panel);
    }
}

void switch_swimmer_file_screen(int on_off_switch) {
    swimmer_file_screen_type& panel = the_interface.swimmer_file_screen;
    panel.on_off_switch = on_off_switch;
    panel.status = FileStatusNull;
    disable_buttons(FIRST_PADDLET_SLOT_BUTTON, PADDLET_FILE_OK_BUTTON);
    if (on_off_switch != 0) {
        restart_opening(panel);
    } else {
        panel.file_action = FileActionNull;
        panel.file_number = -1;
        end_opening(panel);
    }
}

void switch_stats_screen(int on_off_switch) {
    stats_screen_type& panel = the_interface.stats_screen;
    panel.on_off_switch = on_off_switch;
    Zel_set_button_to_disabled(GRAPH_CANCEL_BUTTON);
    if (on_off_switch != 0) {
        Zel_set_button_to_disabled(GRAPH_BUTTON);
        restart_opening(panel);
    } else {
        Zel_set_button_to_enabled(GRAPH_BUTTON);
        panel.showing_stats = 0;
        end_opening(panel);
    }
}

void switch_paddlet_screen(int on_off_switch) {
    paddlet_screen_type& panel = the_interface.paddlet_screen;
    panel.on_off_switch = on_off_switch;
    disable_buttons(PADDLET_CANCEL_BUTTON, SAVE_PADDLET_BUTTON);
    if (on_off_switch != 0) {
        Zel_set_button_to_disabled(PADDLET_BUTTON);
        restart_opening(panel);
    } else {
        Zel_set_button_to_enabled(PADDLET_BUTTON);
        end_opening(panel);
    }
}

void switch_microscope_screen(int on_off_switch) {
    the_interface.microscope_screen.on_off_switch = on_off_switch;
    if (on_off_switch != 0) {
        enable_buttons(VIEW_BUTTON, ZOOM_OUT_BUTTON);
    } else {
        disable_buttons(VIEW_BUTTON, ZOOM_OUT_BUTTON);
    }
}

void switch_help_screen(int on_off_switch) {
    help_screen_type& panel = the_interface.help_screen;
    panel.on_off_switch = on_off_switch;
    disable_buttons(VIEW_INTRO_BUTTON, NEXT_PAGE_BUTTON);
    if (on_off_switch != 0) {
        panel.page = 1;
        Zel_set_button_to_disabled(INFO_BUTTON);
        restart_opening(panel);
    } else {
        Zel_set_button_to_enabled(INFO_BUTTON);
        end_opening(panel);
    }
}

// Button 0 comes back with the microscope controls.
void switch_view_screen(int on_off_switch) {
    view_screen_type& panel = the_interface.view_screen;
    panel.on_off_switch = on_off_switch;
    disable_buttons(VIEW_SELECTED_BUTTON, VIEW_CANCEL_BUTTON);
    disable_buttons(MOST_EFFICIENT_BUTTON, COMPETITION_FOR_FOOD_BUTTON);
    if (on_off_switch != 0) {
        Zel_set_button_to_disabled(VIEW_BUTTON);
        restart_opening(panel);
    } else {
        end_opening(panel);
    }
}

void switch_mate_screen(int on_off_switch) {
    mate_screen_type& panel = the_interface.mate_screen;
    panel.on_off_switch = on_off_switch;
    disable_buttons(FIRST_CRITERION_BUTTON, LOVE_CANCEL_BUTTON);
    if (on_off_switch != 0) {
        Zel_set_button_to_disabled(LOVE_BUTTON);
        restart_opening(panel);
        set_mate_attraction_setting_in_interface(get_attraction_criterion());
    } else {
        Zel_set_button_to_enabled(LOVE_BUTTON);
        end_opening(panel);
    }
}

// --- Queries --------------------------------------------------------------------------------

bool title_showing() {
    return the_interface.showing_title != 0;
}

bool help_screen_on() {
    return the_interface.help_screen.on_off_switch != 0;
}

bool paddlet_screen_on() {
    return the_interface.paddlet_screen.on_off_switch != 0;
}

bool file_screen_on() {
    return the_interface.file_screen.on_off_switch != 0;
}

bool swimmer_file_screen_on() {
    return the_interface.swimmer_file_screen.on_off_switch != 0;
}

bool view_screen_on() {
    return the_interface.view_screen.on_off_switch != 0;
}

bool mate_screen_on() {
    return the_interface.mate_screen.on_off_switch != 0;
}

bool stats_screen_on() {
    return the_interface.stats_screen.on_off_switch != 0;
}

bool message_screen_on() {
    return the_interface.message_screen.on_off_switch != 0;
}

bool microscope_screen_on() {
    return the_interface.microscope_screen.on_off_switch != 0;
}

int interface_showing_stats() {
    return the_interface.stats_screen.showing_stats;
}

void get_interface_stats_screen(stats_screen_type* out) {
    *out = the_interface.stats_screen;
}

int interface_swimmer_file_mode() {
    return the_interface.swimmer_file_screen.mode;
}

int interface_help_page() {
    return the_interface.help_screen.page;
}

void get_interface(interface_type* out) {
    *out = the_interface;
}

// --- Help paging ----------------------------------------------------------------------------

void forward_help_screen() {
    help_screen_type& help = the_interface.help_screen;
    if (help.page < NUM_HELP_PAGES) help.page += 1;
    enable_help_paging_buttons();
}

void rewind_help_screen() {
    help_screen_type& help = the_interface.help_screen;
    if (help.page > 1) help.page -= 1;
    enable_help_paging_buttons();
}

// --- Selected paddlet -----------------------------------------------------------------------

// Without a selection the commands that need a paddlet (Clone, Kill, Save to File) go dead;
// Cancel and Load New Paddlet stay.
void setSwimmerInfoForInterface(int selected, const swimmer_type& record) {
    paddlet_screen_type& panel = the_interface.paddlet_screen;
    selected_swimmer_for_interface = selected;
    if (selected == -1) {
        panel.a_swimmer_is_selected = 0;
        disable_buttons(CLONE_BUTTON, KILL_BUTTON);
        Zel_set_button_to_disabled(SAVE_PADDLET_BUTTON);
        return;
    }
    the_interface.swimmer = record;
    panel.a_swimmer_is_selected = 1;
    if (panel.on_off_switch != 0 && panel.opening_animation_complete != 0)
        enable_buttons(CLONE_BUTTON, SAVE_PADDLET_BUTTON);
}

int interface_selected_swimmer() {
    return selected_swimmer_for_interface;
}

// --- File choices ---------------------------------------------------------------------------

void set_interface_file_IO_action(FileAction action, int file_number) {
    the_interface.file_screen.file_action = action;
    the_interface.file_screen.file_number = file_number;
    the_interface.file_screen.status = FileStatusNull;
}

FileAction interface_file_IO_action(int* file_number) {
    *file_number = the_interface.file_screen.file_number;
    return the_interface.file_screen.file_action;
}

void set_interface_swimmer_file_IO_action(FileAction action, int file_number) {
    the_interface.swimmer_file_screen.file_action = action;
    the_interface.swimmer_file_screen.file_number = file_number;
    the_interface.swimmer_file_screen.status = FileStatusNull;
}

FileAction interface_swimmer_file_IO_action(int* file_number) {
    *file_number = the_interface.swimmer_file_screen.file_number;
    return the_interface.swimmer_file_screen.file_action;
}

void set_interface_pool_file_status(FileStatus status) {
    the_interface.file_screen.status = status;
}

FileStatus interface_pool_file_status() {
    return the_interface.file_screen.status;
}

void set_interface_swimmer_file_status(FileStatus status) {
    the_interface.swimmer_file_screen.status = status;
}

FileStatus interface_swimmer_file_status() {
    return the_interface.swimmer_file_screen.status;
}

void set_swimmer_file_mode_to_save() {
    the_interface.swimmer_file_screen.mode = 0;
}

void set_swimmer_file_mode_to_load() {
    the_interface.swimmer_file_screen.mode = 1;
}

// --- Attraction setting ---------------------------------------------------------------------

Attraction_criterion mate_attraction_setting_from_interface() {
    return the_interface.mate_screen.attraction;
}

// A pool file may hold 0 (no attraction); the panel keeps it so that it can show it.
void set_mate_attraction_setting_in_interface(Attraction_criterion attraction) {
    if (attraction > CROOKED_ATTRACTION) return;
    the_interface.mate_screen.attraction = attraction;
}

Attraction_criterion criterion_of_love_button(int button_id) {
    if (button_id < FIRST_CRITERION_BUTTON || button_id > LAST_CRITERION_BUTTON) return NO_ATTRACTION;
    return CRITERION_BOXES[button_id - FIRST_CRITERION_BUTTON].criterion;
}
