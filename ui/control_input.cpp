// Input handlers and commands: the mouse dispatcher, the keys and the panel commands.
#include "ui/control_input.h"

#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_mouse.h"
#include "organisms/swimmers.h"
#include "pool/microscope.h"
#include "pool/save_load.h"
#include "ui/commands.h"
#include "ui/file_status.h"
#include "ui/interface.h"
#include "ui/run_state.h"
#include "ui/slot_report.h"
#include "view/show_swimmers.h"
#include "world/food.h"
#include "world/pond.h"

namespace {

// The microscope size the Whole Pool button sets. It comes with the global view off and
// autotracking set to Null in the same command, so the tracker does not steer this size.
constexpr double WHOLE_POOL_VIEW_SIZE = 80000.0;

// The gesture in progress.
struct input_type {
    // Written by move_mouse, press_mouse_button and release_mouse_button before anything else
    // runs. The press, held and release handlers all map this pixel through pool_point.
    int mouse_x;  // the last known pointer position, in window pixels
    int mouse_y;
    // Set from grab_food's result only at a press that grabbed no paddlet. While true, a held drag
    // that moves no paddlet moves the food instead of pushing the view.
    bool grabbing_food;
    // Tried only when neither a paddlet nor food was grabbed, so one press sets at most one of the
    // two grab flags. act_on_release clears it after letting the obstacle go.
    bool grabbing_pond_obstacle;
    // The button the current gesture's press landed on (-1: none); a release runs a button
    // only if it is this one.
    int pressed_button;
};

// One gesture at a time: the pointer starts at the origin, nothing is grabbed and -1 says no
// button was pressed. initialize_input restores exactly these values.
input_type input = {0, 0, false, false, -1};

// Asks the graphics layer for the mapped cursor instead of reading input's pixel coordinates, and
// counts any nonzero panel hit as inside.
bool cursor_inside_open_panel() {
    float x = 0.0f, y = 0.0f;
    get_mapped_mouse_cursor(&x, &y);
    return mouse_cursor_inside_of_interface_panel(x, y) != 0;
}

// A window pixel in pool coordinates, through the microscope's projection: the one place where
// a position on the screen becomes a position in the pool.
vector_2D_type pool_point(int x, int y) {
    // The projection is read fresh on every call, so a point follows a pan or zoom made earlier in
    // the same frame.
    rectangle_type projection;
    get_microscope_projection(&projection);
    vector_2D_type p;
    map_screen_to_world_through(projection, x, y, &p.x, &p.y);
    return p;
}

void run_simulation() {
    set_simulation_running(true);
}

void pause_simulation() {
    set_simulation_running(false);
}

// A selection whose paddlet has died is no selection for the paddlet commands.
int live_selection() {
    // Example: if slot 5 is selected but dead, the selection is cleared and -1 comes back, so
    // every caller's -1 check skips its command. The value returned is read back after the
    // clearing, not s.
    const int s = get_selected_swimmer_index();
    if (s >= 0 && !get_swimmer_alive(s)) select_swimmer(-1);
    return get_selected_swimmer_index();
}

void focus_microscope_on(int s) {
    // Copied to a local because set_microscope_focus takes a pointer.
    const vector_2D_type here = position_of_swimmer(s);
    set_microscope_focus(&here);
}

// The release ripple at a paddlet's place on the screen.
void ripple_at_swimmer(int s) {
    // Goes from pool to screen and back through the same projection. The ripple therefore lands
    // where pool_point maps the paddlet's screen pixel, snapped to whole pixels.
    const vector_2D_type here = position_of_swimmer(s);
    int x = 0, y = 0;
    rectangle_type projection;
    get_microscope_projection(&projection);
    map_world_to_screen_through(projection, here.x, here.y, &x, &y);
    make_pond_ripple(pool_point(x, y), false);
}

// --- Press -----------------------------------------------------------------------------------

// Grab a paddlet (and select it), else a food bit, else a wall; presses inside a panel grab nothing.
void grab_chain() {
    // A press on an open panel leaves the grab flags as they were and makes no ripple.
    if (cursor_inside_open_panel()) return;
    const vector_2D_type point = pool_point(input.mouse_x, input.mouse_y);
    // -1 means no paddlet under the point; any other value is the grabbed paddlet's index, which
    // also becomes the selection.
    const int s = grab_swimmer(point);
    if (s != -1) {
        select_swimmer(s);
        restart_paddlet_trail();
    } else {
        input.grabbing_food = grab_food(point);
        if (!input.grabbing_food) input.grabbing_pond_obstacle = grab_pond_obstacle(point);
    }
    // The press ripple is made for every outcome, a miss included; it passes true here, while the
    // release ripple passes false.
    make_pond_ripple(point, true);
}

void act_on_press(int id) {
    switch_title(0);
    // Remembered so that act_on_release runs a command only when the release lands on this same
    // id.
    input.pressed_button = id;
    // Slot buttons become 1-based slot numbers: FIRST_POOL_SAVE_SLOT_BUTTON + 2 records a save to
    // slot 3. Only the choice is recorded here; the Pool panel's OK carries it out.
    if (id >= FIRST_POOL_SAVE_SLOT_BUTTON && id < FIRST_POOL_SAVE_SLOT_BUTTON + NUM_FILE_SLOTS) {
        set_interface_file_IO_action(FileActionSave, id - FIRST_POOL_SAVE_SLOT_BUTTON + 1);
    } else if (id >= FIRST_POOL_LOAD_SLOT_BUTTON && id < FIRST_POOL_LOAD_SLOT_BUTTON + NUM_FILE_SLOTS) {
        set_interface_file_IO_action(FileActionLoad, id - FIRST_POOL_LOAD_SLOT_BUTTON + 1);
    } else if (id >= FIRST_PADDLET_SLOT_BUTTON && id < FIRST_PADDLET_SLOT_BUTTON + NUM_FILE_SLOTS) {
        // The same slot buttons serve both save and load; the panel's current mode decides which,
        // with 0 meaning save.
        const FileAction action = interface_swimmer_file_mode() == 0 ? FileActionSave : FileActionLoad;
        set_interface_swimmer_file_IO_action(action, id - FIRST_PADDLET_SLOT_BUTTON + 1);
    } else if (id >= FIRST_CRITERION_BUTTON && id <= LAST_CRITERION_BUTTON) {
        // A criterion button changes only the panel's setting. The population takes it at LOVE_OK,
        // through accept_mate_attraction_choice.
        set_mate_attraction_setting_in_interface(criterion_of_love_button(id));
    } else if (id == -1) {
        // -1 is a press that lands on no button, and it is the only kind that grabs in the pool.
        grab_chain();
    }
}

// --- Held ------------------------------------------------------------------------------------

bool repeat_microscope_button(int id) {
    // Reached only from act_while_held, so pan and zoom act on every held frame, not at release.
    // They do nothing while the simulation is paused. Each step also lets go of any grabbed
    // paddlet.
    switch (id) {
        case PAN_LEFT_BUTTON:
            translate_microscope(-1, 0);
            break;
        case PAN_RIGHT_BUTTON:
            translate_microscope(1, 0);
            break;
        case PAN_UP_BUTTON:
            translate_microscope(0, 1);
            break;
        case PAN_DOWN_BUTTON:
            translate_microscope(0, -1);
            break;
        case ZOOM_IN_BUTTON:
            // A negative amount zooms in; the plus keys pass the same -1.
            zoom_microscope(-1);
            break;
        case ZOOM_OUT_BUTTON:
            zoom_microscope(1);
            break;
        default:
            return false;
    }
    release_grabbed_swimmer();
    return true;
}

// Drags belong to gestures that began off the buttons: holding a button still is no drag.
void act_while_held(int id) {
    if (!get_simulation_running()) return;
    if (repeat_microscope_button(id)) return;
    // A gesture whose press began on a button never drags, even after the pointer slides off that
    // button.
    if (input.pressed_button != -1 || cursor_inside_open_panel()) return;
    const vector_2D_type point = pool_point(input.mouse_x, input.mouse_y);
    // While a paddlet reports a move, the food and obstacle flags are not consulted.
    if (move_grabbed_swimmer(point)) return;
    if (input.grabbing_food) {
        move_grabbed_food(point);
    } else if (input.grabbing_pond_obstacle) {
        move_grabbed_pond_obstacle(point);
    } else {
        // A drag that grabbed nothing pushes the view, in window pixels rather than pool
        // coordinates.
        push_microscope_view(input.mouse_x, input.mouse_y);
    }
}

// --- Release: the commands of the buttons ----------------------------------------------------

void close_view_panel_and_run() {
    switch_panel(ViewPanel, false);
    run_simulation();
    switch_panel(MicroscopeControls, true);
}

// A mini-drama: the view follows the group; Mutual Love and Competition for Food say so when
// there is no such group.
void watch_drama(MicroscopeAutotrackingStyle style, bool tell_if_none) {
    // The global view goes off first, so the drama's autotracking drives an ordinary view.
    set_global_view_of_microscope(0);
    switch_panel(ViewPanel, false);
    run_simulation();
    const int found = set_microscope_autotracking_style(style);
    switch_panel(MicroscopeControls, true);
    // Only a zero result from the tracking style counts as no group. The Message panel opens after
    // the controls come back.
    if (tell_if_none && found == 0) switch_panel(MessagePanel, true);
}

void view_command(int id) {
    switch (id) {
        case VIEW_SELECTED_BUTTON:
            set_global_view_of_microscope(0);
            set_microscope_autotracking_style(MicroscopeAutotrackingStyleSelected);
            // With no selection the style is still set to Selected, but the focus is left where it
            // was.
            if (get_selected_swimmer_index() != -1) focus_microscope_on(get_selected_swimmer_index());
            break;
        case AUTOTRACKING_BUTTON:
            set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
            set_global_view_of_microscope(0);
            break;
        case WHOLE_POOL_BUTTON:
            set_global_view_of_microscope(0);
            set_microscope_size(WHOLE_POOL_VIEW_SIZE);
            set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
            break;
        case GLOBAL_VIEW_BUTTON:
            set_global_view_of_microscope(1);
            set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
            break;
        default:
            break;
    }
    // VIEW_CANCEL_BUTTON reaches only this line, so it just closes the panel and runs.
    close_view_panel_and_run();
}

// A panel opened from the menu bar shows alone, and the pool pauses or runs as the panel wants.
void open_panel_from_menu(PanelId panel) {
    switch_off_every_panel();
    switch_panel(panel, true);
    // panel_pauses decides for each panel. Any other panel restarts the pool, even one paused by
    // Space.
    if (panel_pauses(panel)) {
        pause_simulation();
    } else {
        run_simulation();
    }
}

// The Paddlet panel keeps the microscope controls, and the view follows the selected paddlet.
void open_paddlet_panel_from_menu() {
    open_panel_from_menu(PaddletPanel);
    // open_panel_from_menu switched every panel off, the controls included, so they are turned
    // back on here.
    switch_panel(MicroscopeControls, true);
    const int s = live_selection();
    // A dead or missing selection leaves the view untouched.
    if (s == -1) return;
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleSelected);
    focus_microscope_on(s);
    restart_paddlet_trail();
}

void clone_selected_with_ripple() {
    const int s = live_selection();
    if (s == -1) return;
    // The selection is checked for life before cloning, and the ripple marks the original's
    // position.
    clone_swimmer(s);
    ripple_at_swimmer(s);
}

void kill_selected_with_ripple() {
    const int s = live_selection();
    if (s == -1) return;
    kill_swimmer(s);
    // The position is read after kill_swimmer, to place the ripple where the paddlet died.
    ripple_at_swimmer(s);
}

void open_paddlet_file_panel(bool load) {
    // Saving clears a dead selection before the panel opens, so the panel starts from a live one
    // or none. Loading leaves the selection alone. The returned value is not needed here.
    if (!load) live_selection();
    switch_off_every_panel();
    switch_panel(PaddletFilePanel, true);
    if (load) {
        set_swimmer_file_mode_to_load();
    } else {
        set_swimmer_file_mode_to_save();
    }
}

// A panel opened by key shows alone, as one opened from the menu bar: the others close, and
// the title goes as it does at the press on a menu button.
void open_panel_by_key(PanelId panel) {
    switch_off_every_panel();
    switch_title(0);
    switch_panel(panel, true);
    // Unlike the menu path, a panel that does not pause leaves a paused pool paused.
    if (panel_pauses(panel)) pause_simulation();
}

void close_panel_and_run(PanelId panel) {
    switch_panel(panel, false);
    run_simulation();
    switch_panel(MicroscopeControls, true);
}

void pool_and_love_command(int id) {
    switch (id) {
        case PRIMORDIAL_POOL_BUTTON:
            fresh_start(SWIMMER_INITIALIZATION_RANDOM);
            break;
        case NEIGHBORHOODS_BUTTON:
            fresh_start(SWIMMER_INITIALIZATION_SNAKE);
            break;
        case FROGGIES_BUTTON:
            fresh_start(SWIMMER_INITIALIZATION_FROGGY);
            break;
        case POOL_CANCEL_BUTTON:
            close_panel_and_run(PoolPanel);
            break;
        case POOL_OK_BUTTON:
            // After a failed load the panel stays open with its message, so the microscope
            // controls stay off: they would lie over the panel's corner.
            if (process_pool_file_choices()) switch_panel(MicroscopeControls, true);
            break;
        case LOVE_OK_BUTTON:
            // The ticked criterion is applied before the panel closes.
            // accept_mate_attraction_choice has already set the simulation running.
            accept_mate_attraction_choice();
            close_panel_and_run(LovePanel);
            break;
        case LOVE_CANCEL_BUTTON:
            close_panel_and_run(LovePanel);
            break;
        default:
            break;
    }
}

void paddlet_command(int id) {
    switch (id) {
        case PADDLET_FILE_CANCEL_BUTTON:
            switch_panel(PaddletFilePanel, false);
            switch_panel(MicroscopeControls, true);
            break;
        case PADDLET_FILE_OK_BUTTON:
            // A failed file action leaves the panel open with its status, and the controls stay
            // off.
            if (!process_swimmer_file_choices()) break;
            switch_panel(MicroscopeControls, true);
            // After a load the loaded paddlet is already selected, so the view follows it. After a
            // save the existing selection is followed.
            if (get_selected_swimmer_index() == -1) break;
            set_microscope_autotracking_style(MicroscopeAutotrackingStyleSelected);
            focus_microscope_on(get_selected_swimmer_index());
            break;
        case PADDLET_CANCEL_BUTTON:
            switch_panel(PaddletPanel, false);
            switch_panel(MicroscopeControls, true);
            break;
        case CLONE_BUTTON:
            clone_selected_with_ripple();
            break;
        case KILL_BUTTON:
            kill_selected_with_ripple();  // the driver ends the selection next frame
            break;
        case LOAD_PADDLET_BUTTON:
            open_paddlet_file_panel(true);
            break;
        case SAVE_PADDLET_BUTTON:
            open_paddlet_file_panel(false);
            break;
        default:
            break;
    }
}

void command_on_release(int id) {
    // panel_opened_by returns NUM_PANELS for any button that opens no panel. The Paddlet panel
    // needs its own opener because it keeps the controls and aims the view.
    const PanelId opened = panel_opened_by(id);
    if (opened == PaddletPanel) {
        open_paddlet_panel_from_menu();
        return;
    }
    if (opened != NUM_PANELS) {
        open_panel_from_menu(opened);
        return;
    }
    switch (id) {
        case VIEW_SELECTED_BUTTON:
        case AUTOTRACKING_BUTTON:
        case WHOLE_POOL_BUTTON:
        case GLOBAL_VIEW_BUTTON:
        case VIEW_CANCEL_BUTTON:
            view_command(id);
            break;
        case MOST_EFFICIENT_BUTTON:
            watch_drama(MicroscopeAutotrackingStyleMostEfficient, false);
            break;
        case MOST_PROLIFIC_BUTTON:
            watch_drama(MicroscopeAutotrackingStyleBestLover, false);
            break;
        case BIGGEST_EATER_BUTTON:
            watch_drama(MicroscopeAutotrackingStyleMostHungry, false);
            break;
        case MUTUAL_LOVE_BUTTON:
            watch_drama(MicroscopeAutotrackingStyleMutualLove, true);
            break;
        case COMPETITION_FOR_FOOD_BUTTON:
            watch_drama(MicroscopeAutotrackingStyleResources, true);
            break;
        case GRAPH_CANCEL_BUTTON:
            switch_panel(GraphPanel, false);
            switch_panel(MicroscopeControls, true);
            break;
        case VIEW_INTRO_BUTTON:
            close_panel_and_run(InfoPanel);
            // The intro is the one Info command that also sets the title, with 1 where a press
            // sets 0.
            switch_title(1);
            break;
        case INFO_CANCEL_BUTTON:
            close_panel_and_run(InfoPanel);
            break;
        case PREVIOUS_PAGE_BUTTON:
            rewind_help_screen();
            break;
        case NEXT_PAGE_BUTTON:
            forward_help_screen();
            break;
        case MESSAGE_OK_BUTTON:
            switch_panel(MessagePanel, false);
            break;
        default:  // the Pool, Love, Paddlet and paddlet-file panels' buttons
            // Both handlers see every remaining id, and each switch ignores the ids it has no case
            // for.
            pool_and_love_command(id);
            paddlet_command(id);
            break;
    }
}

void act_on_release(int id) {
    // Every release lets go of any paddlet and any food, whatever the press grabbed. The obstacle
    // is released only when this gesture grabbed one.
    release_grabbed_swimmer();
    release_grabbed_food();
    if (input.grabbing_pond_obstacle) {
        release_grabbed_pond_obstacle();
        input.grabbing_pond_obstacle = false;
    }
    make_pond_ripple(pool_point(input.mouse_x, input.mouse_y), false);
    // Runs after any obstacle is released, so food lying under the obstacle's final place is dealt
    // with too.
    move_all_overalapping_food_bits_from_obstacles(0.0f);
    // Example: press on Clone, slide off and release over the pool, and the id is -1, so nothing
    // runs. Press on OK and release on Cancel, and the ids differ, so again nothing runs.
    // pressed_button is cleared before the command, ready for the next gesture.
    const bool same_button = id != -1 && id == input.pressed_button;
    input.pressed_button = -1;
    if (same_button) command_on_release(id);
}

// Key zoom and key pan let go of a grabbed paddlet as the held buttons do, but they act even while
// paused.
void zoom_with_key(float amount) {
    zoom_microscope(amount);
    release_grabbed_swimmer();
}

void pan_with_key(float x, float y) {
    translate_microscope(x, y);
    release_grabbed_swimmer();
}

}  // namespace

// Resets the gesture to the state input starts in.
void initialize_input() {
    input.mouse_x = 0;
    input.mouse_y = 0;
    input.grabbing_food = false;
    input.grabbing_pond_obstacle = false;
    input.pressed_button = -1;
}

// Every move tells the pond where the pointer is in pool coordinates, whether or not a button is
// down. No press, hold or release handler runs from here.
void move_mouse(int x, int y) {
    input.mouse_x = x;
    input.mouse_y = y;
    Zel_set_mouse_position(x, y);
    set_mouse_position_in_pond(pool_point(x, y));
}

// The button number is ignored, so any button acts as the one mouse button.
void press_mouse_button(int, int x, int y) {
    input.mouse_x = x;
    input.mouse_y = y;
    Zel_set_mouse_position(x, y);
    Zel_set_mouse_down();
    compute_mouse_triggered_events();
}

void release_mouse_button(int, int x, int y) {
    input.mouse_x = x;
    input.mouse_y = y;
    Zel_set_mouse_position(x, y);
    Zel_set_mouse_up();
    compute_mouse_triggered_events();
}

void compute_mouse_triggered_events() {
    const int status = Zel_get_mouse_button_status();
    // The button under the pointer, or -1, is the id every handler below works with. Any other
    // status does nothing.
    const int id = compute_button_states(input.mouse_x, input.mouse_y, status);
    if (status == MOUSE_JUST_PRESSED) {
        act_on_press(id);
    } else if (status == MOUSE_HELD) {
        act_while_held(id);
    } else if (status == MOUSE_JUST_RELEASED) {
        act_on_release(id);
    }
}

namespace {

// Running again with no panel open (as Esc leaves the window) brings the microscope controls back,
// as the panels' Cancel does when it runs the pool.
void pause_or_run_by_key() {
    if (get_simulation_running()) {
        pause_simulation();
        return;
    }
    run_simulation();
    // If any panel is on, the controls stay off.
    for (int panel = 0; panel < NUM_PANELS; ++panel)
        if (panel_on(static_cast<PanelId>(panel))) return;
    switch_panel(MicroscopeControls, true);
}

}  // namespace

void press_key(unsigned short k) {
    switch (k) {
        case KEY_F1:
        case KEY_I:
            open_panel_by_key(InfoPanel);
            break;
        case KEY_KEYPAD_PLUS:
        case KEY_EQUALS:
            zoom_with_key(-1);
            break;
        case KEY_KEYPAD_MINUS:
        case KEY_MINUS:
            zoom_with_key(1);
            break;
        case KEY_P:
            open_panel_by_key(PoolPanel);
            break;
        case KEY_L:
            open_panel_by_key(LovePanel);
            break;
        case KEY_C:
            // Unlike the Clone button, the key makes no ripple.
            if (live_selection() != -1) clone_swimmer(get_selected_swimmer_index());
            break;
        case KEY_F:
            step_paddlet_colors();
            break;
        case KEY_S:
            open_panel_by_key(PaddletPanel);
            break;
        case KEY_K:
        case KEY_DELETE:
            if (live_selection() == -1) break;
            kill_swimmer(get_selected_swimmer_index());
            // Unlike the Kill button, the key ends the selection at once.
            select_swimmer(-1);
            break;
        case KEY_PAGE_UP:
            // The page keys act only while the Info panel shows.
            if (panel_on(InfoPanel)) rewind_help_screen();
            break;
        case KEY_PAGE_DOWN:
            if (panel_on(InfoPanel)) forward_help_screen();
            break;
        case KEY_ESCAPE:
            // Esc leaves the run state as it was; pressing Space to run afterwards brings the
            // controls back.
            switch_off_every_panel();
            break;
        case KEY_LEFT_BRACKET:
            slower_simulation();
            break;
        case KEY_RIGHT_BRACKET:
            faster_simulation();
            break;
        case KEY_SPACE:
            pause_or_run_by_key();
            break;
        default:
            break;
    }
}

void press_left_arrow_key() {
    // The arrow keys pan one step in the pan buttons' directions, with up as +y.
    pan_with_key(-1, 0);
}

void press_right_arrow_key() {
    pan_with_key(1, 0);
}

void press_up_arrow_key() {
    pan_with_key(0, 1);
}

void press_down_arrow_key() {
    pan_with_key(0, -1);
}

// A failed save keeps the panel open and the pool paused with the reason; a failed load leaves
// the running pool as it was.
bool process_pool_file_choices() {
    int n = -1;
    const FileAction action = interface_file_IO_action(&n);
    // Anything outside 1..NUM_FILE_SLOTS, or no action, is reported as nothing chosen and changes
    // nothing.
    if (n < 1 || n > NUM_FILE_SLOTS || action == FileActionNull) {
        set_interface_pool_file_status(FileStatusNothingChosen);
        return false;
    }
    const char* name = pool_slot_file_name(n);
    if (action == FileActionSave) {
        // The save uses the current clock. On success the slot report records that time and the
        // population count.
        if (!save_pool_file(get_time(), name).ok()) {
            set_interface_pool_file_status(FileStatusNotSaved);
            return false;
        }
        report_slot_save(n, get_time(), get_number_of_swimmers());
        switch_panel(PoolPanel, false);
        run_simulation();
        return true;
    }
    // Any action other than save is treated as a load.
    uint32_t loaded_time = 0;
    const pool_load_outcome loaded = load_pool_file(&loaded_time, name);
    if (!loaded.ok()) {
        set_interface_pool_file_status(file_status_for_result(loaded.result));
        return false;
    }
    // The clock takes the file's time only after a successful load.
    set_time(loaded_time);
    switch_panel(PoolPanel, false);
    run_simulation();
    // Autotracking is set to Null over the loaded pool.
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
    return true;
}

// Saving needs a living selected paddlet; without one nothing is written and the panel says so.
bool process_swimmer_file_choices() {
    int n = -1;
    const FileAction action = interface_swimmer_file_IO_action(&n);
    if (n < 1 || n > NUM_FILE_SLOTS || action == FileActionNull) {
        set_interface_swimmer_file_status(FileStatusNothingChosen);
        return false;
    }
    const char* name = paddlet_slot_file_name(n);
    if (action == FileActionSave) {
        // Checked at OK time as well as when the panel opened, since the paddlet may have died in
        // between.
        const int s = live_selection();
        if (s == -1) {
            set_interface_swimmer_file_status(FileStatusNoPaddlet);
            return false;
        }
        if (save_swimmer(s, name) != FileResultOK) {
            set_interface_swimmer_file_status(FileStatusNotSaved);
            return false;
        }
        switch_panel(PaddletFilePanel, false);
        return true;
    }
    // The microscope's center is passed to load_swimmer along with the slot's file name.
    const paddlet_load_outcome loaded = load_swimmer(name, get_microscope_center());
    if (!loaded.ok()) {
        // With every slot alive nothing was read and there is no file outcome to report.
        set_interface_swimmer_file_status(loaded.slot == -1 ? FileStatusNull
                                                            : file_status_for_result(loaded.result));
        return false;
    }
    // loaded.slot becomes the selection, and paddlet_command then aims the view at it.
    select_swimmer(loaded.slot);
    set_interface_swimmer_file_status(FileStatusOK);
    switch_panel(PaddletFilePanel, false);
    switch_panel(MicroscopeControls, true);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
    return true;
}
