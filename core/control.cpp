// The driver: calls every subsystem in the fixed per-frame order, paces frames, keeps
// the selected paddlet's trail and saves and reloads the pool around a run.
#include "core/control.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "core/Zel_randomizer.h"
#include "graphics/Zel_characters.h"
#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_mouse.h"
#include "graphics/Zel_window.h"
#include "organisms/swimmers.h"
#include "ui/control_input.h"
#include "ui/interface.h"
#include "view/microscope.h"
#include "world/food.h"
#include "world/pond.h"
#include "world/save_load.h"
#include "world/stats.h"

namespace {

constexpr uint32_t MIN_FRAME_MILLISECONDS = 33;
constexpr uint16_t TRAIL_TIME_INTERVAL = 10;
constexpr double START_UP_AIM_SIZE = MICROSCOPE_TRACKED_SIZE;
constexpr int WATER_COLOR = 27;
constexpr int ANNOTATION_COLOR = 30;
constexpr int TRAIL_COLOR = 20;
constexpr double ANNOTATION_RADIUS = 20.0;
constexpr int SPEEDS[] = {1, 2, 4, 8, 16, 32, SPEED_MAX};
constexpr int NUM_SPEEDS = static_cast<int>(sizeof SPEEDS / sizeof SPEEDS[0]);
constexpr int FASTEST_FIXED_SPEED = 32;
constexpr int READOUT_COLOR = 1;
constexpr double READOUT_LEFT = 0.015;
constexpr double READOUT_BASELINE = 0.02;

uint32_t Time = 0;
int selected_swimmer = -1;
bool simulation_running = true;
uint32_t tick_count = 0;
paddlet_trail_type paddlet_trail;
control_clock_sources clock_sources = default_clock_sources();
int speed_index = 0;
int64_t startup_random_draws = -1;
const char* autosave_file_name = AUTOSAVE_FILE_NAME;
const char* startup_pool_file_name = nullptr;
FileResult startup_pool_load_result = FileResultMissing;
char startup_set_aside_name[1024] = "";
// An unusable autosave that could not be renamed stays in place; the save at exit must spare it.
bool unusable_autosave_in_place = false;

// Milliseconds of the local date and time since 1 January 1970, wrapping at 2^32.
unsigned long local_clock_reading() {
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
    return static_cast<unsigned long>(static_cast<uint32_t>(reading));
}

void sleep_milliseconds(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint32_t monotonic_tick() {
    const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count());
}

void initialize_paddlet_trail() {
    paddlet_trail.num_nodes = 0;
    paddlet_trail.time_interval = TRAIL_TIME_INTERVAL;
    for (vector_2D_type& p : paddlet_trail.position) p = {0.0f, 0.0f};
}

// One sample every time_interval ticks; the oldest is dropped once 50 are held.
void compute_trail() {
    if (Time % paddlet_trail.time_interval != 0) return;
    paddlet_trail.num_nodes += 1;
    if (paddlet_trail.num_nodes > TRAIL_NODES) {
        paddlet_trail.num_nodes = TRAIL_NODES;
        for (int i = 0; i < TRAIL_NODES - 1; ++i) paddlet_trail.position[i] = paddlet_trail.position[i + 1];
    }
    paddlet_trail.position[paddlet_trail.num_nodes - 1] = position_of_swimmer(selected_swimmer);
}

// Frames start at least 33 ms apart; a slower machine simply runs slower (no catch-up). The
// mark is the moment the wait ends: measuring from a mark taken before the wait would let
// every other frame through at once, about 60 frames a second when frames are quick. The rest
// of the frame is slept away so that an idle app does not hold a core.
void keepFrameDurationBelowLimit() {
    if (clock_sources.millisecond_tick == nullptr) return;
    uint32_t now = clock_sources.millisecond_tick();
    while (static_cast<uint32_t>(now - tick_count) < MIN_FRAME_MILLISECONDS) {
        if (clock_sources.sleep_milliseconds != nullptr)
            clock_sources.sleep_milliseconds(MIN_FRAME_MILLISECONDS -
                                             static_cast<uint32_t>(now - tick_count));
        now = clock_sources.millisecond_tick();
    }
    tick_count = now;
}

// The previous run's pool (or the start-up file named instead), or a fresh random one. A file
// of another version opens the pool-file panel and waits for the user; a damaged or unreadable
// one lets the fresh pool run while the panel says so. Either kind of autosave is first renamed
// so that the save at exit cannot overwrite the user's older pool.
void load_autosave_or_make_fresh_pool() {
    const char* name = startup_pool_file_name != nullptr ? startup_pool_file_name : autosave_file_name;
    startup_pool_load_result = FileResultMissing;
    startup_set_aside_name[0] = '\0';
    unusable_autosave_in_place = false;
    if (name != nullptr) {
        bool compatible = true;
        const bool loaded = load_pool_file(&Time, name, &compatible);
        startup_pool_load_result = last_pool_file_result();
        if (loaded) return;
        if (startup_pool_load_result == FileResultDamaged ||
            startup_pool_load_result == FileResultUnreadable) {
            if (startup_pool_file_name == nullptr)
                unusable_autosave_in_place =
                    !set_aside_damaged_file(name, startup_set_aside_name, sizeof startup_set_aside_name);
            switch_file_screen(1);
            set_interface_pool_file_status(FileStatusDamaged);
        } else if (!compatible) {
            if (startup_pool_file_name == nullptr)
                unusable_autosave_in_place = !set_aside_other_version_file(name, startup_set_aside_name,
                                                                           sizeof startup_set_aside_name);
            switch_file_screen(1);  // first: switching the panel on clears its status
            set_interface_pool_file_status(FileStatusWrongVersion);
            simulation_running = false;
        }
    }
    initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
    initialize_food();
}

// A different paddlet's trail starts over, so the trail never shows another paddlet's path.
void change_selection(int s) {
    if (s == selected_swimmer) return;
    selected_swimmer = s;
    restart_paddlet_trail();
}

void hand_selection_to_paddlet_panel() {
    if (!paddlet_screen_on()) return;
    swimmer_type record{};
    if (selected_swimmer >= 0) get_swimmer_data(selected_swimmer, &record);
    setSwimmerInfoForInterface(selected_swimmer, record);
    if (selected_swimmer < 0) return;
    compute_trail();
    if (!record.alive) {
        selected_swimmer = -1;
        switch_paddlet_screen(0);
        set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
    }
}

// At max, steps until the next one would likely end past the frame's budget. The budget is
// counted from the last pacing mark, so the drawing and the events since then are paid for
// too; the longest step so far stands in for the next one.
void fill_frame_budget() {
    uint32_t before = clock_sources.millisecond_tick();
    uint32_t longest = 0;
    for (int steps = 1; steps <= MAX_SPEED_FRAME_LIMIT; ++steps) {
        compute_simulation_step();
        const uint32_t after = clock_sources.millisecond_tick();
        longest = std::max(longest, static_cast<uint32_t>(after - before));
        before = after;
        if (static_cast<uint32_t>(after - tick_count) + longest >= MIN_FRAME_MILLISECONDS) return;
    }
}

// The simulation steps of one drawn frame. A paused pool has nothing to hurry, so it takes
// one step as at 1x: its statistics and the selection's hand-off still run once.
void compute_simulation_steps() {
    const int speed = SPEEDS[speed_index];
    if (!simulation_running) {
        compute_simulation_step();
        return;
    }
    if (speed == SPEED_MAX && clock_sources.millisecond_tick != nullptr) {
        fill_frame_budget();
        return;
    }
    const int steps = speed == SPEED_MAX ? FASTEST_FIXED_SPEED : speed;
    for (int i = 0; i < steps; ++i) compute_simulation_step();
}

}  // namespace

control_clock_sources default_clock_sources() {
    return {local_clock_reading, monotonic_tick, sleep_milliseconds};
}

void set_control_clock_sources(control_clock_sources sources) {
    clock_sources = sources;
}

void set_startup_random_draws(int64_t draws) {
    startup_random_draws = draws;
}

void set_autosave_file_name(const char* name) {
    autosave_file_name = name;
}

void set_startup_pool_file_name(const char* name) {
    startup_pool_file_name = name;
}

FileResult startup_pool_file_result() {
    return startup_pool_load_result;
}

const char* startup_set_aside_file_name() {
    return startup_set_aside_name;
}

void initialize(Zel_window* window) {
    Time = 0;
    if (startup_random_draws >= 0)
        Zel_skip_random_draws(static_cast<uint64_t>(startup_random_draws));
    else
        Zel_initialize_randomizer(clock_sources.startup_clock_reading());
    selected_swimmer = -1;
    simulation_running = true;
    speed_index = 0;
    ginit(window);
    initialize_interface();
    initialize_pond();
    initialize_swimmer_pond_world();
    initialize_food_pond_world();
    initialize_microscope();
    switch_title(1);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
    aim_microscope_at_dense_area_of_swimmers(START_UP_AIM_SIZE);
    Zel_initialize_mouse();
    initialize_input();
    initialize_statistics(Time);
    load_autosave_or_make_fresh_pool();
    initialize_all_swimmer_graphics();
    initialize_paddlet_trail();
}

void compute() {
    Zel_compute_mouse();
    compute_mouse_triggered_events();
    compute_interface();
    compute_simulation_steps();
    keepFrameDurationBelowLimit();
}

void compute_simulation_step() {
    if (simulation_running) {
        Time += 1;
        compute_microscope();
        compute_pond();
        compute_all_swimmers();
        compute_food();
    }
    compute_statistics(Time);
    hand_selection_to_paddlet_panel();
}

int simulation_speed() {
    return SPEEDS[speed_index];
}

void faster_simulation() {
    speed_index = std::min(speed_index + 1, NUM_SPEEDS - 1);
}

void slower_simulation() {
    speed_index = std::max(speed_index - 1, 0);
}

// Drawn in the panels' projection, where the unit square fills the window.
void show_speed_readout() {
    const int speed = SPEEDS[speed_index];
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

void show_graphics(Zel_window* window) {
    color(WATER_COLOR);
    clear();
    if (simulation_running) {
        show_pond();
        show_food();
        show_swimmer_annotations();
        show_all_swimmers();
    }
    show_interface();
    show_statistics();
    show_speed_readout();
    swapbuffers(window);
}

// Circles round the selected paddlet and a tracked pair of mutual lovers, then the selected
// paddlet's trail while its panel is open. In some tracking styles the selection follows the
// tracked paddlet; the circle shows the new choice from the next frame on.
void show_swimmer_annotations() {
    if (selected_swimmer != -1) {
        color(ANNOTATION_COLOR);
        const vector_2D_type p = position_of_swimmer(selected_swimmer);
        circ(p.x, p.y, ANNOTATION_RADIUS);
    }
    const MicroscopeAutotrackingStyle style = microscope_autotracking_style();
    if (style == MicroscopeAutotrackingStyleMutualLove) {
        swimmer_group_type group;
        get_swimmer_group(&group);
        if (group.num_swimmers != 0 && group.kind == SwimmerGroupKindMutualLove) {
            color(ANNOTATION_COLOR);
            change_selection(group.swimmer_ID[0]);
            for (int k = 0; k < 2; ++k) {
                const vector_2D_type p = position_of_swimmer(group.swimmer_ID[k]);
                circ(p.x, p.y, ANNOTATION_RADIUS);
            }
        }
    }
    color(ANNOTATION_COLOR);
    if (style == MicroscopeAutotrackingStyleMostHungry) change_selection(biggest_eater());
    if (style == MicroscopeAutotrackingStyleBestLover) change_selection(best_mate_pursuer());
    if (style == MicroscopeAutotrackingStyleMostLoved) change_selection(most_pursued());
    if (style == MicroscopeAutotrackingStyleMostEfficient) change_selection(most_efficient());
    if (paddlet_screen_on() && selected_swimmer != -1) {
        color(TRAIL_COLOR);
        move2(paddlet_trail.position[0].x, paddlet_trail.position[0].y);
        for (int i = 1; i < paddlet_trail.num_nodes; ++i)
            draw2(paddlet_trail.position[i].x, paddlet_trail.position[i].y);
    }
}

void resize_screen(Zel_window* window) {
    Zel_set_up_back_buffer(window);
    resize_viewport(window);
    adjust_microscope_to_resize();
    notify_interface_size_change();
}

// The running pool is saved whether or not it is paused; a failed save keeps the previous file,
// and an unusable autosave that could not be set aside is not overwritten.
bool terminate() {
    bool saved = true;
    if (autosave_file_name != nullptr)
        saved = !unusable_autosave_in_place && save_pool_file(Time, autosave_file_name);
    gexit();
    return saved;
}

Zel_window* headless_window() {
    static Zel_window window{HEADLESS_CLIENT_WIDTH, HEADLESS_CLIENT_HEIGHT, nullptr, nullptr};
    return &window;
}

void start_without_window() {
    initialize(headless_window());
    resize_screen(headless_window());
}

uint32_t get_time() {
    return Time;
}

void set_time(uint32_t time) {
    Time = time;
}

int get_selected_swimmer_index() {
    return selected_swimmer;
}

void select_swimmer(int s) {
    change_selection(s);
}

bool get_simulation_running() {
    return simulation_running;
}

void set_simulation_running(bool running) {
    simulation_running = running;
}

void get_paddlet_trail(paddlet_trail_type* trail) {
    *trail = paddlet_trail;
}

// A newly selected paddlet's trail starts empty, every node at its current position.
void restart_paddlet_trail() {
    paddlet_trail.num_nodes = 0;
    if (selected_swimmer < 0) return;
    const vector_2D_type here = position_of_swimmer(selected_swimmer);
    for (vector_2D_type& p : paddlet_trail.position) p = here;
}
