// The simulation driver: start-up, one frame of computation, one frame of drawing,
// window resize and shut-down, calling every subsystem in a fixed order. Owns the frame pacing
// and the start-up and autosave settings; the clock, the selection and the speed it steps are
// the run state's (ui/run_state.h).
#pragma once

#include <cstdint>
#include <string>

#include "core/Zel_types.h"
#include "pool/file_result.h"

struct Zel_window;

// Where time comes from. A null tick source turns frame pacing off (headless runs); with a
// sleep the pacing waits out the rest of a frame asleep instead of reading the tick over and over.
struct control_clock_sources {
    uint32_t (*startup_clock_reading)();
    uint32_t (*millisecond_tick)();
    void (*sleep_milliseconds)(uint32_t milliseconds) = nullptr;
};

// The local-time clock reading and the monotonic tick of a normal run.
control_clock_sources default_clock_sources();
void set_control_clock_sources(control_clock_sources sources);
// A reading of the start-up clock source now set (what start-up would use).
uint32_t current_startup_clock_reading();

// The autosave's name in the working folder unless set_autosave_file_name says otherwise.
constexpr const char* AUTOSAVE_FILE_NAME = "recent_pool_version_4.brm";

// Start-up discards this many base draws instead of the clock reading's count; a negative
// number (the default) goes back to the clock reading.
void set_startup_random_draws(int64_t draws);

// The pool file loaded at start-up and saved at shut-down; nullptr disables both.
void set_autosave_file_name(const char* name);
// A pool file of the user's to start from instead of the autosave (nullptr: the autosave).
// Start-up loads it where it would load the autosave but never writes it: a refused file is
// not set aside, and the save at shut-down still goes to the autosave name.
void set_startup_pool_file_name(const char* name);
// How the last start-up's load went: FileResultOK when the pool is the file's; otherwise why a
// fresh pool was made instead (FileResultMissing also when no file was named).
FileResult startup_pool_file_result();
// What that load found beside the pool file (FamiliesFileMissing when no pool was loaded).
FamiliesFileResult startup_families_file_result();
// The name an unusable autosave was renamed to at the last start-up, or "" if none was.
const char* startup_set_aside_file_name();

// Client size of the window that headless runs pretend to have; the view onto the pool,
// and so the microscope's tracking, depends on it.
constexpr int HEADLESS_CLIENT_WIDTH = 500;
constexpr int HEADLESS_CLIENT_HEIGHT = 500;

// Registers what the simulation asks of the layers above and tells them: the selection and every
// new projection for the microscope, the Graph panel's flag and the window size for the
// statistics, and each new criterion for the Love panel. initialize does it first.
void connect_layers();
void initialize(Zel_window* window);
// One drawn frame's computation: mouse, gestures and panel animations once, then the
// simulation steps the speed asks for, then the frame pacing once.
void compute();
// One simulation frame, in the fixed order: while running the clock, microscope, pond,
// paddlets and food; then the statistics and the selection's hand-off to the microscope and
// the Paddlet panel (with the trail).
void compute_simulation_step();
void show_graphics(Zel_window* window);
// The frame as show_graphics draws it, but the pool alone: no panels, title, buttons, graph or
// speed readout (pictures for papers and videos).
void show_pool_graphics(Zel_window* window);
void resize_screen(Zel_window* window);
// Saves the pool to the autosave file and shuts graphics down; false when the pool could not
// be saved (the previous file, or an unusable one that could not be set aside, is kept).
bool terminate();
// Why the last terminate() could not save the pool ("" when it could).
std::string exit_save_failure();
// Simulation steps the last compute() made; a session recording keeps them with every drawn frame.
int simulation_steps_of_last_frame();
// The next compute() makes exactly `steps` simulation steps whatever the speed: a replay repeats
// a recorded frame, whose count at max depended on the clock.
void set_simulation_steps_of_next_frame(int steps);
// The speed, such as "4x" or "max", in the lower left corner, drawn only above 1x.
void show_speed_readout();
// The number of species alive, beside the speed, while species colours are on.
void show_species_readout();

// Circles round the selected and tracked paddlets and the selected paddlet's trail, on the pool view.
void show_swimmer_annotations();

// A window with no screen behind it, and start-up as the window shell would do it with one:
// initialize, then the first size change.
Zel_window* headless_window();
void start_without_window();
