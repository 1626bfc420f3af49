// Writes the seed corpus of the fuzz targets: a few sound pool files (varied brain states,
// diets and attraction criteria, an empty pool), a few paddlet genomes, and families files of
// the start pool (founders only, and a made-up family tree), a session file with a copy of a
// small pool file and every kind of event, and sessions recorded through the window's deliveries
// over a saved pool: keys, clicks over the open panels and drags of the water, and one per group
// of panels that opens each panel, waits for it and presses its buttons and its OK.
//   make_seed_corpus POOL_FOLDER PADDLET_FOLDER FAMILIES_FOLDER SESSION_FOLDER
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "driver/control.h"
#include "fuzz/fuzz_pool.h"
#include "genetics/designer_genes.h"
#include "genetics/genetics.h"
#include "graphics/Zel_buttons.h"
#include "graphics/Zel_window.h"
#include "organisms/families.h"
#include "organisms/swimmers.h"
#include "pool/save_load.h"
#include "session/session_file.h"
#include "session/session_record.h"
#include "ui/control_input.h"
#include "ui/interface_buttons.h"
#include "world/food.h"

namespace {

// A panel's opening animation takes 7 frames; one more to be sure its buttons are live.
constexpr int PANEL_OPENING_FRAMES = 8;

bool write_file(const std::string& name, const uint8_t* bytes, size_t length) {
    FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes, 1, length, file) == length;
    return std::fclose(file) == 0 && written;
}

// Saves the running pool as one seed; every seed must be a file the loader accepts.
bool write_pool_seed(const std::string& folder, const char* name, uint32_t Time) {
    size_t length = 0;
    const uint8_t* image = fuzz_pool_image(Time, &length);
    if (check_pool_image(image, length) != FileResultOK) {
        std::fprintf(stderr, "seed %s is not a sound pool file\n", name);
        return false;
    }
    return write_file(folder + "/" + name, image, length);
}

// Carnivores, fleeing and courting paddlets and food pursuers, which fresh pools lack.
void mix_brain_states() {
    const int m = number_of_food_bits();
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        if (!get_swimmer_alive(s)) continue;
        swimmer_type sw;
        get_swimmer_data(s, &sw);
        if (s % 3 == 0) sw.diet = DIET_CARNIVOROUS;
        if (s % 5 == 0) {
            sw.brain.state = FLEEING_FEARED_PADDLET;
            sw.brain.feared_paddlet = (s + 1) % 30;
        } else if (s % 5 == 1) {
            sw.brain.state = PURSUING_MATE;
            sw.brain.chosen_mate = (s + 2) % 30;
        } else if (s % 5 == 2 && m > 0) {
            sw.brain.state = PURSUING_FOOD;
            sw.brain.chosen_food_bit = s % m;
            sw.brain.chosen_prey = (s + 3) % 30;
        }
        set_swimmer_data(s, &sw);
    }
}

// The running pool's lineage table as one seed (the fuzz target puts in the pool's hash).
bool write_families_seed(const std::string& folder, const char* name) {
    static uint8_t table[MAX_FAMILIES_FILE_BYTES];
    const size_t length = write_families_image(0, table, sizeof table);
    return write_file(folder + "/" + name, table, length);
}

// Three founders, then children and grandchildren of theirs; the next birth is serial 500.
void make_up_family_tree() {
    int slot = 0;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        if (!get_swimmer_alive(s)) continue;
        const uint64_t serial = 100 + 10 * static_cast<uint64_t>(slot);
        const uint64_t family = 100 + 10 * static_cast<uint64_t>(slot % 3);
        if (slot < 3)
            set_swimmer_lineage(s, {serial, 0, 0, serial, 0});
        else
            set_swimmer_lineage(s,
                                {serial, family, serial - 10, family, 1 + static_cast<uint32_t>(slot / 9)});
        ++slot;
    }
    set_next_birth_serial(500);
}

// A short session: a head with one copied file and one missing, every kind of event, frames
// and the end line.
bool write_session_seed(const std::string& folder, const char* name) {
    std::string problem;
    if (!open_session_writer((folder + "/" + name).c_str(), &problem)) return false;
    write_session_head(1234567, 484, 461);
    const uint8_t bytes[] = {4, 0, 0, 0, 7, 0, 0, 0, 1, 2, 3};
    write_session_file_copy("recent_pool_version_4.brm", true, bytes, sizeof bytes);
    write_session_file_copy("recent_pool_version_4.brm.families", false, nullptr, 0);
    write_session_start();
    const session_event_type events[] = {
        {SessionMouseMove, 100, 200, 0},    {SessionMousePress, 0, 100, 200}, {SessionFrame, 1, 0, 0},
        {SessionMouseRelease, 0, 104, 190}, {SessionKey, 0xDD, 0, 0},         {SessionFrame, 2, 0, 0},
        {SessionResize, 600, 400, 0},       {SessionRedraw, 0, 0, 0},         {SessionFrame, 2, 0, 0},
    };
    for (const session_event_type& e : events) write_session_event(e);
    write_session_file_copy("paddlet_1.dna", true, bytes, sizeof bytes);
    return close_session_writer();
}

// Clicks on a grid over the window, a drawn frame after each row: over an open panel some land
// on its buttons.
void click_grid(Zel_window* window, int step) {
    for (int y = step / 2; y < window->client_height; y += step) {
        for (int x = step / 2; x < window->client_width; x += step) {
            deliver_mouse_move(x, y);
            deliver_mouse_press(0, x, y);
            deliver_mouse_release(0, x, y);
        }
        deliver_frame(window);
    }
}

// Presses at `from`, moves in a few frames to `to`, releases.
void drag(Zel_window* window, int from_x, int from_y, int to_x, int to_y) {
    deliver_mouse_press(0, from_x, from_y);
    for (int k = 1; k <= 4; ++k) {
        deliver_mouse_move(from_x + (to_x - from_x) * k / 4, from_y + (to_y - from_y) * k / 4);
        deliver_frame(window);
    }
    deliver_mouse_release(0, to_x, to_y);
    deliver_frame(window);
}

// Clicks the centre of a button, then draws a frame.
void click_button(Zel_window* window, int id) {
    const vector_2D_type c = Zel_button_center(static_cast<uint16_t>(id));
    const int x = static_cast<int>(c.x * window->client_width);
    const int y = static_cast<int>((1.0f - c.y) * window->client_height);
    deliver_mouse_move(x, y);
    deliver_mouse_press(0, x, y);
    deliver_mouse_release(0, x, y);
    deliver_frame(window);
}

// Frames enough for a panel's opening animation to end and its buttons to go live.
void let_panel_open(Zel_window* window) {
    for (int frame = 0; frame < PANEL_OPENING_FRAMES; ++frame) deliver_frame(window);
}

// Opens a panel with its button, waits for it, then clicks the given buttons in turn.
void open_and_click(Zel_window* window, int panel_button, std::initializer_list<int> buttons) {
    click_button(window, panel_button);
    let_panel_open(window);
    for (int id : buttons) click_button(window, id);
}

// The recorded seed: keys, a drag, and clicks on a grid over the Pool and Love panels.
void keys_drag_and_grids(Zel_window* window) {
    const unsigned short keys[] = {KEY_ESCAPE, KEY_F,     KEY_RIGHT_BRACKET, KEY_LEFT_BRACKET,
                                   KEY_EQUALS, KEY_MINUS, KEY_LEFT,          KEY_UP,
                                   KEY_S,      KEY_C};
    for (unsigned short k : keys) {
        deliver_key(k);
        deliver_frame(window);
    }
    drag(window, 240, 240, 300, 200);
    deliver_key(KEY_P);
    for (int frame = 0; frame < 8; ++frame) deliver_frame(window);
    click_grid(window, 60);
    deliver_key(KEY_ESCAPE);
    deliver_key(KEY_L);
    for (int frame = 0; frame < 8; ++frame) deliver_frame(window);
    click_grid(window, 80);
    deliver_resize(window, 520, 480);
    deliver_redraw(window);
    deliver_key(KEY_K);
    deliver_frame(window);
}

// The Pool panel: a save to slot 1, its load, a failed load of slot 3, and a fresh start.
void pool_panel_choices(Zel_window* window) {
    open_and_click(window, POOL_BUTTON, {FIRST_POOL_SAVE_SLOT_BUTTON, POOL_OK_BUTTON});
    open_and_click(window, POOL_BUTTON, {FIRST_POOL_LOAD_SLOT_BUTTON, POOL_OK_BUTTON});
    open_and_click(window, POOL_BUTTON,
                   {FIRST_POOL_LOAD_SLOT_BUTTON + 2, POOL_OK_BUTTON, POOL_CANCEL_BUTTON});
    open_and_click(window, POOL_BUTTON, {FROGGIES_BUTTON});
}

// A paddlet selected by tracking, then the Paddlet panel's commands and its file panel: a save
// to slot 1, its load, and a failed load of slot 2.
void paddlet_panel_choices(Zel_window* window) {
    open_and_click(window, VIEW_BUTTON, {MOST_EFFICIENT_BUTTON});
    open_and_click(window, PADDLET_BUTTON, {CLONE_BUTTON, SAVE_PADDLET_BUTTON});
    let_panel_open(window);
    click_button(window, FIRST_PADDLET_SLOT_BUTTON);
    click_button(window, PADDLET_FILE_OK_BUTTON);
    open_and_click(window, PADDLET_BUTTON, {LOAD_PADDLET_BUTTON});
    let_panel_open(window);
    click_button(window, FIRST_PADDLET_SLOT_BUTTON);
    click_button(window, PADDLET_FILE_OK_BUTTON);
    open_and_click(window, PADDLET_BUTTON, {LOAD_PADDLET_BUTTON});
    let_panel_open(window);
    click_button(window, FIRST_PADDLET_SLOT_BUTTON + 1);
    click_button(window, PADDLET_FILE_OK_BUTTON);
    click_button(window, PADDLET_FILE_CANCEL_BUTTON);
    open_and_click(window, PADDLET_BUTTON, {KILL_BUTTON, PADDLET_CANCEL_BUTTON});
}

// The View panel's commands, each from a freshly opened panel.
void view_panel_choices(Zel_window* window) {
    for (int id : {VIEW_SELECTED_BUTTON, AUTOTRACKING_BUTTON, WHOLE_POOL_BUTTON, GLOBAL_VIEW_BUTTON,
                   MOST_PROLIFIC_BUTTON, BIGGEST_EATER_BUTTON, MUTUAL_LOVE_BUTTON,
                   COMPETITION_FOR_FOOD_BUTTON, VIEW_CANCEL_BUTTON})
        open_and_click(window, VIEW_BUTTON, {id});
    click_button(window, MESSAGE_OK_BUTTON);  // in case a group search found none
}

// The Love panel's OK with a criterion ticked, its Cancel; the Graph and Info panels.
void love_graph_and_info_choices(Zel_window* window) {
    open_and_click(window, LOVE_BUTTON, {FIRST_CRITERION_BUTTON + 3, LOVE_OK_BUTTON});
    open_and_click(window, LOVE_BUTTON, {LAST_CRITERION_BUTTON, LOVE_CANCEL_BUTTON});
    open_and_click(window, GRAPH_BUTTON, {GRAPH_CANCEL_BUTTON});
    open_and_click(window, INFO_BUTTON, {NEXT_PAGE_BUTTON, PREVIOUS_PAGE_BUTTON, INFO_CANCEL_BUTTON});
    open_and_click(window, INFO_BUTTON, {VIEW_INTRO_BUTTON});
}

// Presses a button and holds it for a few frames before letting go.
void hold_button(Zel_window* window, int id) {
    const vector_2D_type c = Zel_button_center(static_cast<uint16_t>(id));
    const int x = static_cast<int>(c.x * window->client_width);
    const int y = static_cast<int>((1.0f - c.y) * window->client_height);
    deliver_mouse_move(x, y);
    deliver_mouse_press(0, x, y);
    for (int frame = 0; frame < 3; ++frame) deliver_frame(window);
    deliver_mouse_release(0, x, y);
    deliver_frame(window);
}

// The microscope's buttons held, the keys the other seeds leave out, the help pages by key, the
// Paddlet panel closed by its Cancel, the file panels' OK with no slot ticked, a fresh primordial
// pool, and a paddlet save.
void microscope_keys_and_help(Zel_window* window) {
    for (int id :
         {PAN_LEFT_BUTTON, PAN_RIGHT_BUTTON, PAN_UP_BUTTON, PAN_DOWN_BUTTON, ZOOM_IN_BUTTON, ZOOM_OUT_BUTTON})
        hold_button(window, id);
    for (unsigned short k : {KEY_RIGHT, KEY_DOWN, KEY_KEYPAD_PLUS, KEY_KEYPAD_MINUS, KEY_DELETE}) {
        deliver_key(k);
        deliver_frame(window);
    }
    for (unsigned short k : {KEY_F1, KEY_PAGE_DOWN, KEY_PAGE_UP, KEY_ESCAPE, KEY_I}) {
        deliver_key(k);
        deliver_frame(window);
    }
    let_panel_open(window);
    click_button(window, INFO_CANCEL_BUTTON);
    open_and_click(window, VIEW_BUTTON, {BIGGEST_EATER_BUTTON});
    open_and_click(window, PADDLET_BUTTON, {PADDLET_CANCEL_BUTTON});
    open_and_click(window, POOL_BUTTON, {POOL_OK_BUTTON, PRIMORDIAL_POOL_BUTTON});  // OK with no slot ticked
    // The file panel's OK with no slot ticked, then a save to slot 4.
    open_and_click(window, PADDLET_BUTTON, {SAVE_PADDLET_BUTTON});
    let_panel_open(window);
    click_button(window, PADDLET_FILE_OK_BUTTON);
    click_button(window, FIRST_PADDLET_SLOT_BUTTON + 3);
    click_button(window, PADDLET_FILE_OK_BUTTON);
    click_button(window, PADDLET_FILE_CANCEL_BUTTON);
}

// A session recorded as the window records one, in a temporary working folder holding the start
// pool as its autosave and in slot 2, with the deliveries `script` makes.
bool write_recorded_session_seed(const std::string& folder, const char* name, void (*script)(Zel_window*)) {
    std::string working = std::filesystem::temp_directory_path().string() + "/brinemere-seed-XXXXXX";
    if (::mkdtemp(working.data()) == nullptr) return false;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(working);
    start_fuzz_input();
    bool written = save_pool_file(start_pool_time(), AUTOSAVE_FILE_NAME).ok() &&
                   save_pool_file(start_pool_time(), "pool_2.brm").ok();
    std::string problem;
    written = written && start_session_recording((folder + "/" + name).c_str(), 484, 461, &problem);
    if (written) {
        Zel_window* window = headless_window();
        window->client_width = 484;
        window->client_height = 461;
        initialize(window);
        resize_screen(window);
        script(window);
        written = finish_session_recording();
    }
    std::filesystem::current_path(previous);
    std::error_code error;
    std::filesystem::remove_all(working, error);
    mark_fuzz_pool_changed();
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s POOL_FOLDER PADDLET_FOLDER FAMILIES_FOLDER SESSION_FOLDER\n",
                     argv[0]);
        return 2;
    }
    const std::string pools = argv[1];
    const std::string paddlets = argv[2];
    const std::string families = argv[3];
    set_up_fuzz_pool();
    bool written = true;

    start_fuzz_input();
    written = write_pool_seed(pools, "start.brm", start_pool_time()) && written;

    start_fuzz_input();
    written = write_families_seed(families, "founders.families") && written;
    mark_fuzz_pool_changed();
    make_up_family_tree();
    written = write_families_seed(families, "tree.families") && written;

    start_fuzz_input();
    mark_fuzz_pool_changed();
    mix_brain_states();
    set_attraction_criterion(LONG_ATTRACTION);
    uint32_t Time = start_pool_time();
    compute_fuzz_frames(100, &Time);
    written = write_pool_seed(pools, "mixed_states.brm", Time) && written;

    const Attraction_criterion criteria[] = {
        NO_ATTRACTION,      SIMILAR_COLOR_ATTRACTION, OPPOSITE_COLOR_ATTRACTION,
        BIG_ATTRACTION,     HYPER_ATTRACTION,         STRAIGHT_ATTRACTION,
        CROOKED_ATTRACTION, SHORT_ATTRACTION,         STILL_ATTRACTION};
    for (Attraction_criterion c : criteria) {
        start_fuzz_input();
        mark_fuzz_pool_changed();
        set_attraction_criterion(c);
        Time = start_pool_time();
        compute_fuzz_frames(60, &Time);
        const std::string name = "criterion_" + std::to_string(c) + ".brm";
        written = write_pool_seed(pools, name.c_str(), Time) && written;
    }

    start_fuzz_input();
    mark_fuzz_pool_changed();
    kill_all_swimmers();
    set_food_bit_count(0);
    written = write_pool_seed(pools, "empty.brm", start_pool_time()) && written;

    dna_type dna{};
    written = write_file(paddlets + "/zeros.dna", dna.gene, NUM_GENES) && written;
    for (uint8_t& g : dna.gene) g = 255;
    written = write_file(paddlets + "/ones.dna", dna.gene, NUM_GENES) && written;
    randomize_genes(&dna);
    written = write_file(paddlets + "/random.dna", dna.gene, NUM_GENES) && written;
    get_froggy_genes(&dna);
    written = write_file(paddlets + "/froggy.dna", dna.gene, NUM_GENES) && written;
    written = write_session_seed(argv[4], "short.session") && written;
    const std::string sessions = std::filesystem::absolute(argv[4]).string();
    written = write_recorded_session_seed(sessions, "recorded.session", keys_drag_and_grids) && written;
    written = write_recorded_session_seed(sessions, "pool_panel.session", pool_panel_choices) && written;
    written =
        write_recorded_session_seed(sessions, "paddlet_panel.session", paddlet_panel_choices) && written;
    written = write_recorded_session_seed(sessions, "view_panel.session", view_panel_choices) && written;
    written = write_recorded_session_seed(sessions, "love_graph_info.session", love_graph_and_info_choices) &&
              written;
    written =
        write_recorded_session_seed(sessions, "microscope_keys_help.session", microscope_keys_and_help) &&
        written;
    return written ? 0 : 1;
}
