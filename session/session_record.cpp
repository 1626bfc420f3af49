// The shell's deliveries and the recording of a session. A mouse move is written only when the
// next other event or frame comes: a move sets the cursor and the walls' hover state from its
// own position alone, so of a run of moves with nothing between them only the last one counts.
#include "session/session_record.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "driver/control.h"
#include "graphics/Zel_window.h"
#include "pool/save_load.h"
#include "session/session_file.h"
#include "ui/control_input.h"
#include "ui/file_status.h"
#include "ui/interface.h"
#include "ui/interface_buttons.h"

namespace {

// What the session holds of a file: written as missing, or with bytes of this hash.
struct file_copy_state_type {
    std::string name;
    bool present;
    uint64_t hash;
};

struct recording_type {
    bool on;
    bool failure_told;  // the user has been told the file stopped taking writes
    bool move_pending;
    int move_x, move_y;
    std::vector<file_copy_state_type> copies;
    std::string path;
};

// The recording in progress, and the start-up clock reading the driver is given (a recorded one
// or one read for a recording).
struct recorder_type {
    recording_type recording;
    uint32_t startup_reading;
};

recorder_type recorder = {.recording = {false, false, false, 0, 0, {}, {}}, .startup_reading = 0};

uint32_t recorded_startup_clock_reading() {
    return recorder.startup_reading;
}

void write_pending_move() {
    if (!recorder.recording.move_pending) return;
    recorder.recording.move_pending = false;
    write_session_event({SessionMouseMove, recorder.recording.move_x, recorder.recording.move_y, 0});
}

// Once, when the first write fails: the session keeps its frames up to there.
void tell_of_write_failure() {
    if (recorder.recording.failure_told || !session_writer_failed()) return;
    recorder.recording.failure_told = true;
    std::fprintf(stderr, "brinemere: %s: %s; the session keeps the frames written before, and no more\n",
                 recorder.recording.path.c_str(), session_writer_failure().c_str());
}

void record(const session_event_type& event) {
    if (!recorder.recording.on) return;
    write_pending_move();
    write_session_event(event);
    tell_of_write_failure();
}

// The whole file, or false when there is none (or it cannot be read: a load then fails too).
bool read_whole(const char* name, std::vector<uint8_t>* bytes) {
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return false;
    uint8_t block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes->insert(bytes->end(), block, block + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

// Writes a copy of the file as it is now, unless the session already holds these very bytes.
void copy_file_into_session(const char* name) {
    std::vector<uint8_t> bytes;
    const bool present = read_whole(name, &bytes);
    const uint64_t hash = present ? pool_bytes_hash(bytes.data(), bytes.size()) : 0;
    for (file_copy_state_type& held : recorder.recording.copies) {
        if (held.name != name) continue;
        if (held.present == present && held.hash == hash) return;
        held.present = present;
        held.hash = hash;
        write_session_file_copy(name, present, bytes.data(), bytes.size());
        return;
    }
    recorder.recording.copies.push_back({name, present, hash});
    write_session_file_copy(name, present, bytes.data(), bytes.size());
}

void copy_pool_file_into_session(const char* name) {
    copy_file_into_session(name);
    copy_file_into_session((std::string(name) + FAMILIES_FILE_SUFFIX).c_str());
}

// A release can run a panel's OK, and so a load of the slot ticked there: the session keeps the
// file as the load will find it, and a replay loads that copy.
void copy_files_a_release_may_load() {
    int n = -1;
    if (interface_file_IO_action(&n) == FileActionLoad && n >= 1 && n <= NUM_FILE_SLOTS)
        copy_pool_file_into_session(pool_slot_file_name(n));
    n = -1;
    if (interface_swimmer_file_IO_action(&n) == FileActionLoad && n >= 1 && n <= NUM_FILE_SLOTS)
        copy_file_into_session(paddlet_slot_file_name(n));
}

}  // namespace

void deliver_mouse_move(int x, int y) {
    if (recorder.recording.on) {
        recorder.recording.move_pending = true;
        recorder.recording.move_x = x;
        recorder.recording.move_y = y;
    }
    move_mouse(x, y);
}

void deliver_mouse_press(int button, int x, int y) {
    record({SessionMousePress, button, x, y});
    press_mouse_button(button, x, y);
}

void deliver_mouse_release(int button, int x, int y) {
    if (recorder.recording.on) {
        write_pending_move();
        copy_files_a_release_may_load();
    }
    record({SessionMouseRelease, button, x, y});
    release_mouse_button(button, x, y);
}

void deliver_key(unsigned short k) {
    record({SessionKey, k, 0, 0});
    press_key(k);
    switch (k) {
        case KEY_LEFT:
            press_left_arrow_key();
            break;
        case KEY_UP:
            press_up_arrow_key();
            break;
        case KEY_RIGHT:
            press_right_arrow_key();
            break;
        case KEY_DOWN:
            press_down_arrow_key();
            break;
        default:
            break;
    }
}

void deliver_resize(Zel_window* window, int width, int height) {
    record({SessionResize, width, height, 0});
    window->client_width = width;
    window->client_height = height;
    resize_screen(window);
}

void deliver_redraw(Zel_window* window) {
    record({SessionRedraw, 0, 0, 0});
    show_graphics(window);
}

void deliver_frame(Zel_window* window) {
    deliver_frame_computation();
    deliver_frame_drawing(window);
}

void deliver_frame_computation() {
    compute();
}

void deliver_frame_drawing(Zel_window* window) {
    show_graphics(window);
    record({SessionFrame, simulation_steps_of_last_frame(), 0, 0});
}

void use_startup_clock_reading(uint32_t reading, bool paced) {
    recorder.startup_reading = reading;
    control_clock_sources sources = default_clock_sources();
    sources.startup_clock_reading = recorded_startup_clock_reading;
    if (!paced) sources.millisecond_tick = nullptr;
    set_control_clock_sources(sources);
}

bool use_test_clock_reading(std::string* problem) {
    const char* text = std::getenv(TEST_CLOCK_VARIABLE);
    if (text == nullptr) return true;
    const char* end = text + std::strlen(text);
    uint32_t reading = 0;
    const std::from_chars_result parsed = std::from_chars(text, end, reading);
    if (parsed.ec != std::errc() || parsed.ptr != end || text == end) {
        *problem =
            std::string(TEST_CLOCK_VARIABLE) + "=" + text + ": not a clock reading from 0 to 4294967295";
        return false;
    }
    use_startup_clock_reading(reading, true);
    return true;
}

bool start_session_recording(const char* path, int width, int height, std::string* problem) {
#ifdef _WIN32
    const std::string dropped = name_part_windows_drops_from(path);
    if (!dropped.empty()) {
        *problem = "Windows drops the dot or space that ends \"" + dropped + "\": give the name without it";
        return false;
    }
#endif
    if (!open_session_writer(path, problem)) return false;
    use_startup_clock_reading(current_startup_clock_reading(), true);
    recorder.recording = {true, false, false, 0, 0, {}, path};
    write_session_head(recorder.startup_reading, width, height);
    copy_pool_file_into_session(AUTOSAVE_FILE_NAME);
    write_session_start();
    if (!session_writer_failed()) return true;
    // A head cut short is no session: nothing of it is left.
    *problem = std::string("cannot be written: ") + session_writer_failure();
    recorder.recording.on = false;
    close_session_writer();
    std::remove(path);
    return false;
}

bool finish_session_recording() {
    if (!recorder.recording.on) return true;
    write_pending_move();
    recorder.recording.on = false;
    return close_session_writer();
}
