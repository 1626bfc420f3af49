// The driver: calls every subsystem in the fixed per-frame order, paces frames, keeps
// the selected paddlet's trail and saves and reloads the pool around a run.
#include "driver/control.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "core/Zel_randomizer.h"
#include "graphics/Zel_characters.h"
#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_mouse.h"
#include "graphics/Zel_palette.h"
#include "graphics/Zel_window.h"
#include "organisms/species.h"
#include "organisms/swimmers.h"
#include "pool/microscope.h"
#include "pool/save_load.h"
#include "pool/stats.h"
#include "ui/control_input.h"
#include "ui/file_status.h"
#include "ui/interface.h"
#include "ui/run_state.h"
#include "ui/show_run_state.h"
#include "view/show_food.h"
#include "view/show_pond.h"
#include "view/show_stats.h"
#include "view/show_swimmers.h"
#include "world/food.h"
#include "world/pond.h"

namespace {

constexpr uint32_t MIN_FRAME_MILLISECONDS = 33;
constexpr double START_UP_AIM_SIZE = MICROSCOPE_TRACKED_SIZE;
constexpr int ANNOTATION_COLOR = 30;
constexpr int TRAIL_COLOR = LIGHTER_GREY;
constexpr double ANNOTATION_RADIUS = 20.0;
constexpr int READOUT_COLOR = WHITE;
constexpr double READOUT_LEFT = 0.015;
constexpr double READOUT_BASELINE = 0.02;
constexpr int READOUT_GAP_PIXELS = 12;

// What the driver keeps between frames and between start-up and shut-down.
struct driver_type {
    uint32_t tick_count;  // the last frame's pacing mark
    control_clock_sources clock_sources;
    int steps_of_last_frame;
    int steps_of_next_frame;  // -1: the speed decides
    int64_t startup_random_draws;
    const char* autosave_file_name;
    const char* startup_pool_file_name;
    pool_load_outcome startup_pool_load;
    char startup_set_aside_name[1024];
    // An unusable autosave that could not be renamed stays in place; the save at exit must spare it.
    bool unusable_autosave_in_place;
    Zel_window headless_window;  // the window of a program that shows none
    std::string exit_save_failure;
};

driver_type driver = {0,
                      default_clock_sources(),
                      0,
                      -1,
                      -1,
                      AUTOSAVE_FILE_NAME,
                      nullptr,
                      {FileResultMissing, FamiliesFileMissing},
                      "",
                      false,
                      {HEADLESS_CLIENT_WIDTH, HEADLESS_CLIENT_HEIGHT, nullptr, nullptr},
                      {}};

// Milliseconds of the local date and time since 1 January 1970, wrapping at 2^32.
uint32_t local_clock_reading() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
    const long long days = static_cast<long long>(_mkgmtime(&local)) / 86400;  // no tm_gmtoff there
#else
    localtime_r(&seconds, &local);
    const long long days = static_cast<long long>(seconds + local.tm_gmtoff) / 86400;
#endif
    const long long milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const long long reading =
        (((days * 24 + local.tm_hour) * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + milliseconds;
    return static_cast<uint32_t>(reading);
}

void sleep_milliseconds(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint32_t monotonic_tick() {
    const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count());
}

// Frames start at least 33 ms apart; a slower machine simply runs slower (no catch-up). The
// mark is the moment the wait ends: measuring from a mark taken before the wait would let
// every other frame through at once, about 60 frames a second when frames are quick. The rest
// of the frame is slept away so that an idle app does not hold a core.
void keepFrameDurationBelowLimit() {
    if (driver.clock_sources.millisecond_tick == nullptr) return;
    uint32_t now = driver.clock_sources.millisecond_tick();
    while (static_cast<uint32_t>(now - driver.tick_count) < MIN_FRAME_MILLISECONDS) {
        if (driver.clock_sources.sleep_milliseconds != nullptr)
            driver.clock_sources.sleep_milliseconds(MIN_FRAME_MILLISECONDS -
                                                    static_cast<uint32_t>(now - driver.tick_count));
        now = driver.clock_sources.millisecond_tick();
    }
    driver.tick_count = now;
}

// The Pool panel with a start-up notice, alone as the P key shows it: the title and the
// microscope controls would lie across it. The status comes after the switch, which clears it.
void open_startup_notice(FileStatus status) {
    switch_off_every_panel();
    switch_title(0);
    switch_panel(PoolPanel, true);
    set_interface_pool_file_status(status);
}

// The previous run's pool (or the start-up file named instead), or a fresh random one. A file
// of another version opens the pool-file panel and waits for the user; a damaged or unreadable
// one lets the fresh pool run while the panel says so. Either kind of autosave is first renamed
// so that the save at exit cannot overwrite the user's older pool.
void load_autosave_or_make_fresh_pool() {
    const char* name =
        driver.startup_pool_file_name != nullptr ? driver.startup_pool_file_name : driver.autosave_file_name;
    driver.startup_pool_load = {FileResultMissing, FamiliesFileMissing};
    driver.startup_set_aside_name[0] = '\0';
    driver.unusable_autosave_in_place = false;
    // Saves killed in earlier runs leave their temporary files; nothing else would remove them.
    if (driver.startup_pool_file_name == nullptr && driver.autosave_file_name != nullptr)
        remove_stale_save_temporaries(driver.autosave_file_name);
    if (name != nullptr) {
        uint32_t time = get_time();
        const pool_load_outcome loaded = load_pool_file(&time, name);
        set_time(time);
        driver.startup_pool_load = loaded;
        if (loaded.ok()) return;
        if (loaded.result == FileResultDamaged || loaded.result == FileResultUnreadable ||
            loaded.result == FileResultNotThatKind) {
            if (driver.startup_pool_file_name == nullptr)
                driver.unusable_autosave_in_place = !set_aside_damaged_file(
                    name, driver.startup_set_aside_name, sizeof driver.startup_set_aside_name);
            open_startup_notice(file_status_for_result(loaded.result));
        } else if (!loaded.compatible()) {
            if (driver.startup_pool_file_name == nullptr)
                driver.unusable_autosave_in_place = !set_aside_other_version_file(
                    name, driver.startup_set_aside_name, sizeof driver.startup_set_aside_name);
            open_startup_notice(FileStatusWrongVersion);
            set_simulation_running(false);
        }
    }
    initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
    initialize_food();
}

void hand_selection_to_paddlet_panel() {
    if (!panel_on(PaddletPanel)) return;
    const int selected = get_selected_swimmer_index();
    swimmer_type record{};
    if (selected >= 0) get_swimmer_data(selected, &record);
    setSwimmerInfoForInterface(selected, record);
    if (selected < 0) return;
    sample_paddlet_trail();
    if (!record.alive) {
        forget_selected_swimmer();
        switch_panel(PaddletPanel, false);
        set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
    }
}

// At max, steps until the next one would likely end past the frame's budget. The budget is
// counted from the last pacing mark, so the drawing and the events since then are paid for
// too; the longest step so far stands in for the next one.
void fill_frame_budget() {
    uint32_t before = driver.clock_sources.millisecond_tick();
    uint32_t longest = 0;
    for (int steps = 1; steps <= MAX_SPEED_FRAME_LIMIT; ++steps) {
        compute_simulation_step();
        const uint32_t after = driver.clock_sources.millisecond_tick();
        longest = std::max(longest, static_cast<uint32_t>(after - before));
        before = after;
        if (static_cast<uint32_t>(after - driver.tick_count) + longest >= MIN_FRAME_MILLISECONDS) return;
    }
}

// The simulation steps of one drawn frame. A paused pool has nothing to hurry, so it takes
// one step as at 1x: its statistics and the selection's hand-off still run once.
void compute_simulation_steps() {
    const int speed = simulation_speed();
    if (driver.steps_of_next_frame >= 0) {
        const int steps = driver.steps_of_next_frame;
        driver.steps_of_next_frame = -1;
        for (int i = 0; i < steps; ++i) compute_simulation_step();
        return;
    }
    if (!get_simulation_running()) {
        compute_simulation_step();
        return;
    }
    if (speed == SPEED_MAX && driver.clock_sources.millisecond_tick != nullptr) {
        fill_frame_budget();
        return;
    }
    const int steps = speed == SPEED_MAX ? FASTEST_FIXED_SPEED : speed;
    for (int i = 0; i < steps; ++i) compute_simulation_step();
}

// The microscope's view is the drawing's world view 0: every new projection is handed on at once.
void project_onto_pool_view(const rectangle_type& r) {
    ortho2(r.left, r.right, r.bottom, r.top);
}

bool graph_panel_showing() {
    return interface_showing_stats();
}

// The graph is drawn while its panel is fully open, in the panel's rectangle.
void show_statistics_graph() {
    const statistics_type* statistics = get_statistics_record();
    if (!statistics->graphics) return;
    panel_type screen;
    get_panel(GraphPanel, &screen);
    rectangle_type frame{};
    frame.left = screen.left;
    frame.bottom = screen.bottom;
    frame.right = screen.right;
    frame.top = screen.top;
    display_statistics_graphics(statistics, frame);
}

}  // namespace

control_clock_sources default_clock_sources() {
    return {local_clock_reading, monotonic_tick, sleep_milliseconds};
}

void set_control_clock_sources(control_clock_sources sources) {
    driver.clock_sources = sources;
}

uint32_t current_startup_clock_reading() {
    return driver.clock_sources.startup_clock_reading();
}

void set_startup_random_draws(int64_t draws) {
    driver.startup_random_draws = draws;
}

void set_autosave_file_name(const char* name) {
    driver.autosave_file_name = name;
}

void set_startup_pool_file_name(const char* name) {
    driver.startup_pool_file_name = name;
}

FileResult startup_pool_file_result() {
    return driver.startup_pool_load.result;
}

FamiliesFileResult startup_families_file_result() {
    return driver.startup_pool_load.families;
}

const char* startup_set_aside_file_name() {
    return driver.startup_set_aside_name;
}

void connect_layers() {
    set_microscope_hooks({project_onto_pool_view});
    set_statistics_sources({graph_panel_showing, get_graphics_window_size});
    set_attraction_criterion_listener(set_mate_attraction_setting_in_interface);
    set_species_clock(get_time);
}

void initialize(Zel_window* window) {
    reset_run_state();
    if (driver.startup_random_draws >= 0)
        Zel_skip_random_draws(static_cast<uint64_t>(driver.startup_random_draws));
    else
        Zel_initialize_randomizer(driver.clock_sources.startup_clock_reading());
    connect_layers();
    set_selected_swimmer(-1);  // the microscope follows no selection until one is handed in
    ginit(window);
    initialize_interface();
    initialize_pond();
    initialize_display_pond(get_pond_record());
    initialize_swimmer_pond_world();
    initialize_food_pond_world();
    initialize_microscope();
    switch_title(1);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
    aim_microscope_at_dense_area_of_swimmers(START_UP_AIM_SIZE);
    Zel_initialize_mouse();
    initialize_input();
    initialize_statistics(get_time());
    load_autosave_or_make_fresh_pool();
    initialize_display_swimmer_graphics();
    initialize_paddlet_trail();
}

void compute() {
    Zel_compute_mouse();
    compute_mouse_triggered_events();
    compute_interface();
    driver.steps_of_last_frame = 0;
    compute_simulation_steps();
    keepFrameDurationBelowLimit();
}

void compute_simulation_step() {
    ++driver.steps_of_last_frame;
    if (get_simulation_running()) {
        set_time(get_time() + 1);
        compute_microscope();
        compute_pond();
        compute_all_swimmers();
        compute_food();
    }
    compute_statistics(get_time());
    // After the step, so that a selection made by this frame's input is followed from the next.
    if (microscope_autotracking_style() == MicroscopeAutotrackingStyleSelected)
        set_selected_swimmer(get_selected_swimmer_index());
    hand_selection_to_paddlet_panel();
}

int simulation_steps_of_last_frame() {
    return driver.steps_of_last_frame;
}

void set_simulation_steps_of_next_frame(int steps) {
    driver.steps_of_next_frame = steps;
}

// Drawn in the panels' projection, where the unit square fills the window.
void show_speed_readout() {
    const int speed = simulation_speed();
    if (speed == 1) return;
    int width = 0, height = 0;
    get_graphics_window_size(&width, &height);
    if (width <= 0 || height <= 0) return;
    char text[16];
    if (speed == SPEED_MAX) {
        std::snprintf(text, sizeof text, "speed max");
    } else {
        std::snprintf(text, sizeof text, "speed %dx", speed);
    }
    pushmatrix();
    ortho2(0.0, static_cast<double>(height) / width, 0.0, 1.0);
    color(READOUT_COLOR);
    linewidth(1);
    cmov2(READOUT_LEFT, READOUT_BASELINE);
    charstr(text);
    popmatrix();
}

// Beside the speed, clear of its widest text, while species colours are on.
void show_species_readout() {
    if (paddlet_colors() != PADDLET_COLORS_SPECIES) return;
    int width = 0, height = 0;
    get_graphics_window_size(&width, &height);
    if (width <= 0 || height <= 0) return;
    char text[32];
    std::snprintf(text, sizeof text, "species %d", get_number_of_species_alive());
    pushmatrix();
    ortho2(0.0, static_cast<double>(height) / width, 0.0, 1.0);
    color(READOUT_COLOR);
    linewidth(1);
    // The projection's unit is the window's height in pixels, across as well as up.
    cmov2(READOUT_LEFT +
              (Zel_string_width_in_pixels("speed max") + READOUT_GAP_PIXELS) / static_cast<double>(height),
          READOUT_BASELINE);
    charstr(text);
    popmatrix();
}

namespace {

// The water and, while a simulation runs, the pool, its walls, food and paddlets.
void draw_pool() {
    color(WATER_COLOR);
    clear();
    if (get_simulation_running()) {
        show_pond();
        show_food();
        show_swimmer_annotations();
        show_all_swimmers();
    }
}

}  // namespace

void show_graphics(Zel_window* window) {
    draw_pool();
    show_interface();
    show_statistics_graph();
    show_speed_readout();
    show_run_state_readout();
    show_species_readout();
    swapbuffers(window);
}

void show_pool_graphics(Zel_window* window) {
    draw_pool();
    swapbuffers(window);
}

// Circles round the selected paddlet and a tracked pair of mutual lovers, then the selected
// paddlet's trail while its panel is open. In some tracking styles the selection follows the
// tracked paddlet; the circle shows the new choice from the next frame on.
void show_swimmer_annotations() {
    if (get_selected_swimmer_index() != -1) {
        color(ANNOTATION_COLOR);
        const vector_2D_type p = position_of_swimmer(get_selected_swimmer_index());
        circ(p.x, p.y, ANNOTATION_RADIUS);
    }
    const MicroscopeAutotrackingStyle style = microscope_autotracking_style();
    if (style == MicroscopeAutotrackingStyleMutualLove) {
        swimmer_group_type group;
        get_swimmer_group(&group);
        if (group.num_swimmers != 0 && group.kind == SwimmerGroupKindMutualLove) {
            color(ANNOTATION_COLOR);
            select_swimmer(group.swimmer_ID[0]);
            for (int k = 0; k < 2; ++k) {
                const vector_2D_type p = position_of_swimmer(group.swimmer_ID[k]);
                circ(p.x, p.y, ANNOTATION_RADIUS);
            }
        }
    }
    color(ANNOTATION_COLOR);
    if (style == MicroscopeAutotrackingStyleMostHungry) select_swimmer(biggest_eater());
    if (style == MicroscopeAutotrackingStyleBestLover) select_swimmer(best_mate_pursuer());
    if (style == MicroscopeAutotrackingStyleMostLoved) select_swimmer(most_pursued());
    if (style == MicroscopeAutotrackingStyleMostEfficient) select_swimmer(most_efficient());
    if (panel_on(PaddletPanel) && get_selected_swimmer_index() != -1) {
        paddlet_trail_type trail;
        get_paddlet_trail(&trail);
        color(TRAIL_COLOR);
        move2(trail.position[0].x, trail.position[0].y);
        for (int i = 1; i < trail.num_nodes; ++i) draw2(trail.position[i].x, trail.position[i].y);
    }
}

void resize_screen(Zel_window* window) {
    Zel_set_up_back_buffer(window);
    resize_viewport(window);
    int width = 0, height = 0;
    get_graphics_window_size(&width, &height);
    adjust_microscope_to_resize(width, height);
    notify_interface_size_change();
}

// The running pool is saved whether or not it is paused; a failed save keeps the previous file,
// and an unusable autosave that could not be set aside is not overwritten.
bool terminate() {
    driver.exit_save_failure.clear();
    if (driver.autosave_file_name != nullptr && driver.unusable_autosave_in_place) {
        driver.exit_save_failure = "an unusable file of that name could not be set aside";
    } else if (driver.autosave_file_name != nullptr) {
        const pool_save_outcome saved = save_pool_file(get_time(), driver.autosave_file_name);
        if (!saved.ok()) driver.exit_save_failure = pool_save_failure_reason(saved);
    }
    gexit();
    return driver.exit_save_failure.empty();
}

std::string exit_save_failure() {
    return driver.exit_save_failure;
}

Zel_window* headless_window() {
    return &driver.headless_window;
}

void start_without_window() {
    initialize(headless_window());
    resize_screen(headless_window());
}
