// The page shell: the pool on a canvas in a web browser. The page's script owns the browser's
// events and calls in here; every input, resize and frame goes through the session deliveries,
// as in the SDL2 shell. requestAnimationFrame asks for a frame at each vsync and one is drawn on
// every second (30 a second on a 60 Hz screen); the browser's vsync does the waiting that the
// driver's pacing would do (a wait in a browser would block the page). Files live in the working folder,
// which the script fills from browser storage before start-up and writes back to it.
#include <emscripten.h>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/drawn_frame.h"
#include "core/Zel_vector_tools.h"
#include "core/version.h"
#include "driver/control.h"
#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_window.h"
#include "organisms/species.h"
#include "organisms/swimmers.h"
#include "platform/web/web_keys.h"
#include "pool/file_result.h"
#include "pool/microscope.h"
#include "pool/save_load.h"
#include "session/session_file.h"
#include "session/session_record.h"
#include "session/session_replay.h"
#include "ui/commands.h"
#include "ui/control_input.h"
#include "ui/file_status.h"
#include "ui/interface.h"
#include "ui/run_state.h"
#include "ui/slot_report.h"
#include "ui/touch_reach.h"
#include "ui/window_size.h"
#include "view/show_swimmers.h"

namespace {

// A drawn frame is due once this long has passed since the last one's vsync: the second vsync at
// 60 Hz (33.3 ms) and not the first (16.7 ms); at faster screens the first vsync after it.
constexpr double FRAME_DUE_MILLISECONDS = 29.0;

struct page_type {
    Zel_window client;
    std::vector<uint8_t> rgba;  // the back buffer as the canvas takes it
    // The driver's clock is the browser's plus this: its waits move it on at once (the vsync
    // waits instead), and the wait for the vsync is taken out of it again (below).
    double clock_offset;
    double last_frame_vsync;  // the vsync time of the last drawn frame
    double last_frame_end;    // the browser's time when the last drawn frame was done
    bool started;
    // A headless replay's session, and its outcome, which the script reads after the call returns.
    session_type replayed_session;
    std::string replay_problem;
};

page_type page = {{0, 0, nullptr, nullptr}, {}, 0.0, -1e9, 0.0, false, {}, {}};

uint32_t page_tick() {
    return static_cast<uint32_t>(emscripten_get_now() + page.clock_offset);
}

// The driver's wait for the rest of its 33 ms: the page's clock moves on by that much at once;
// the frame then waits for its vsync in the browser.
void page_sleep(uint32_t milliseconds) {
    page.clock_offset += milliseconds;
}

// The page's clock sources: the driver's pacing and the budget at max run on the page clock.
void use_page_clock() {
    control_clock_sources sources = default_clock_sources();
    sources.millisecond_tick = page_tick;
    sources.sleep_milliseconds = page_sleep;
    set_control_clock_sources(sources);
    page.last_frame_end = emscripten_get_now();
}

// Five bits become eight as the desktop's copy to the window does it: the top bits repeat below.
uint8_t eight_bits(uint16_t five) {
    return static_cast<uint8_t>(five << 3 | five >> 2);
}

void widen_pixels(const uint16_t* pixels, size_t first, size_t count, uint8_t* rgba) {
    for (size_t i = first; i < count; ++i) {
        const uint16_t p = pixels[i];
        uint8_t* out = &rgba[i * 4];
        out[0] = eight_bits(p >> 10 & 31);
        out[1] = eight_bits(p >> 5 & 31);
        out[2] = eight_bits(p & 31);
        out[3] = 255;
    }
}

#ifdef __wasm_simd128__
// Eight pixels at a time, the same bytes as widen_pixels: each channel widened in its 16-bit lane,
// red and green paired into one lane and blue and the opaque alpha into another, then the pairs
// interleaved so that each pixel's four bytes lie in order.
size_t widen_pixels_eight_at_a_time(const uint16_t* pixels, size_t count, uint8_t* rgba) {
    const v128_t five_bits = wasm_i16x8_splat(31);
    const v128_t opaque = wasm_i16x8_splat(static_cast<int16_t>(0xff00));
    const auto widen = [](v128_t five) {
        return wasm_v128_or(wasm_i16x8_shl(five, 3), wasm_u16x8_shr(five, 2));
    };
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const v128_t p = wasm_v128_load(&pixels[i]);
        const v128_t red = widen(wasm_v128_and(wasm_u16x8_shr(p, 10), five_bits));
        const v128_t green = widen(wasm_v128_and(wasm_u16x8_shr(p, 5), five_bits));
        const v128_t blue = widen(wasm_v128_and(p, five_bits));
        const v128_t red_green = wasm_v128_or(red, wasm_i16x8_shl(green, 8));
        const v128_t blue_alpha = wasm_v128_or(blue, opaque);
        wasm_v128_store(&rgba[i * 4], wasm_i16x8_shuffle(red_green, blue_alpha, 0, 8, 1, 9, 2, 10, 3, 11));
        wasm_v128_store(&rgba[i * 4 + 16],
                        wasm_i16x8_shuffle(red_green, blue_alpha, 4, 12, 5, 13, 6, 14, 7, 15));
    }
    return i;
}
#endif

// Every drawn frame goes through here: at max its time is taken from the simulation's budget.
void present_frame(const uint16_t* pixels, int width, int height, void*) {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    page.rgba.resize(count * 4);
    size_t done = 0;
#ifdef __wasm_simd128__
    done = widen_pixels_eight_at_a_time(pixels, count, page.rgba.data());
#endif
    widen_pixels(pixels, done, count, page.rgba.data());
    // clang-format off
    EM_ASM({ Module.showFrame($0, $1, $2); }, page.rgba.data(), width, height);
    // clang-format on
}

// The back buffer never gets smaller than the desktop window's minimum; on a smaller screen the
// page scales the canvas down instead.
void fit_to_minimum(int* width, int* height) {
    if (*width < MIN_CLIENT_WIDTH) *width = MIN_CLIENT_WIDTH;
    if (*height < MIN_CLIENT_HEIGHT) *height = MIN_CLIENT_HEIGHT;
}

// What web_open_file answers: refused, or loaded and what was found beside a pool.
constexpr int OPEN_REFUSED = 0;
constexpr int OPEN_LOADED = 1;                      // a paddlet, or a pool without a families file
constexpr int OPEN_LOADED_WITH_FAMILIES = 2;        // a pool whose families file matched it
constexpr int OPEN_LOADED_FAMILIES_DAMAGED = 3;     // a pool beside a families file that cannot be read
constexpr int OPEN_LOADED_FAMILIES_OTHER_POOL = 4;  // a sound families file written with other pool bytes

int opened_pool_outcome(FamiliesFileResult families) {
    switch (families) {
        case FamiliesFileMatches:
            return OPEN_LOADED_WITH_FAMILIES;
        case FamiliesFileDamaged:
            return OPEN_LOADED_FAMILIES_DAMAGED;
        case FamiliesFileOtherPool:
            return OPEN_LOADED_FAMILIES_OTHER_POOL;
        default:
            return OPEN_LOADED;
    }
}

// The pool panel's outcome after a load of the user's pool file, as after a slot's load.
int open_pool_file(const char* path) {
    uint32_t loaded_time = 0;
    const pool_load_outcome loaded = load_pool_file(&loaded_time, path);
    if (!loaded.ok()) {
        switch_off_every_panel();
        switch_title(0);
        switch_panel(PoolPanel, true);
        set_interface_pool_file_status(file_status_for_result(loaded.result));
        return OPEN_REFUSED;
    }
    set_time(loaded_time);
    switch_off_every_panel();
    switch_title(0);
    set_simulation_running(true);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
    return opened_pool_outcome(loaded.families);
}

// A paddlet file's genome is born at the view's centre, as the paddlet panel's load does it.
bool open_paddlet_file(const char* path) {
    const paddlet_load_outcome loaded = load_swimmer(path, get_microscope_center());
    if (!loaded.ok()) {
        switch_off_every_panel();
        switch_title(0);
        switch_panel(PaddletFilePanel, true);
        set_swimmer_file_mode_to_load();  // the refusal stands under the loading title
        set_interface_swimmer_file_status(loaded.slot == -1 ? FileStatusNull
                                                            : file_status_for_result(loaded.result));
        return false;
    }
    select_swimmer(loaded.slot);
    switch_off_every_panel();
    switch_title(0);
    switch_panel(MicroscopeControls, true);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
    return true;
}

// The page's status line says what a save to a Pool panel slot wrote.
void tell_page_of_slot_save(const char* line) {
    // clang-format off
    EM_ASM({ Module.slotSaved(UTF8ToString($0)); }, line);
    // clang-format on
}

bool ends_with(const std::string& text, const char* end) {
    const size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

}  // namespace

extern "C" {

// Start-up as the desktop window's: initialize, then the first size change.
EMSCRIPTEN_KEEPALIVE void web_start(int width, int height) {
    fit_to_minimum(&width, &height);
    use_page_clock();
    set_file_notice_reporter([](const char* notice) { std::fprintf(stderr, "brinemere: %s\n", notice); });
    set_slot_save_reporter(tell_page_of_slot_save);
    page.client = Zel_window{width, height, present_frame, nullptr};
    initialize(&page.client);
    resize_screen(&page.client);
    page.started = true;
}

// The vsync at `vsync_ms` (requestAnimationFrame's time): one drawn frame when it is the second
// since the last drawn frame's (or later); 1 when one was made. The page clock stands still
// from the end of the last frame to now, so that the driver counts its 33 ms budget at max from
// its pacing mark through the last drawing to the end of this frame's steps, as on the desktop,
// whose wait comes before its mark; the wait for this vsync is not spent twice.
EMSCRIPTEN_KEEPALIVE int web_frame(double vsync_ms) {
    if (!page.started) return 0;
    if (vsync_ms - page.last_frame_vsync < FRAME_DUE_MILLISECONDS) return 0;
    page.last_frame_vsync = vsync_ms;
    page.clock_offset -= emscripten_get_now() - page.last_frame_end;
    deliver_frame(&page.client);
    page.last_frame_end = emscripten_get_now();
    return 1;
}

EMSCRIPTEN_KEEPALIVE void web_resize(int width, int height) {
    if (!page.started) return;
    fit_to_minimum(&width, &height);
    if (width == page.client.client_width && height == page.client.client_height) return;
    deliver_resize(&page.client, width, height);
    deliver_redraw(&page.client);
}

EMSCRIPTEN_KEEPALIVE void web_mouse_move(int x, int y) {
    if (page.started) deliver_mouse_move(x, y);
}

EMSCRIPTEN_KEEPALIVE void web_mouse_press(int button, int x, int y) {
    if (page.started && (button == 0 || button == 1)) deliver_mouse_press(button, x, y);
}

EMSCRIPTEN_KEEPALIVE void web_mouse_release(int button, int x, int y) {
    if (page.started && (button == 0 || button == 1)) deliver_mouse_release(button, x, y);
}

// 1 when the key is one of the program's (the page then keeps it from the browser).
EMSCRIPTEN_KEEPALIVE int web_key(const char* key, const char* code) {
    const unsigned short k = web_virtual_key_code(key, code);
    if (k == 0) return 0;
    if (page.started) deliver_key(k);
    return 1;
}

// "Brinemere 4.1 (source ...)": the version and the source revision the page was built from, for
// its Info (read with UTF8ToString).
EMSCRIPTEN_KEEPALIVE const char* web_version() {
    return brinemere_version_line();
}

EMSCRIPTEN_KEEPALIVE uint32_t web_time() {
    return get_time();
}

// The autosave, as the desktop writes it on closing; 1 when it was written.
EMSCRIPTEN_KEEPALIVE int web_save_autosave() {
    return page.started && save_pool_file(get_time(), AUTOSAVE_FILE_NAME).ok() ? 1 : 0;
}

// The running pool into `path` (for a download); 1 when it was written.
EMSCRIPTEN_KEEPALIVE int web_save_pool(const char* path) {
    return page.started && save_pool_file(get_time(), path).ok() ? 1 : 0;
}

// A pool (.brm, with "<path>.families" beside it when the user gave one) or paddlet (.dna) file of
// the user's; a refused one leaves the running pool as it was and the panel gives the reason.
// 0 refused, 1 loaded, 2 a pool loaded with its families, 3 a pool loaded beside a damaged families
// file, 4 a pool loaded beside a families file of other pool bytes.
EMSCRIPTEN_KEEPALIVE int web_open_file(const char* path) {
    if (!page.started) return OPEN_REFUSED;
    const std::string name = path;
    if (ends_with(name, ".dna")) return open_paddlet_file(path) ? OPEN_LOADED : OPEN_REFUSED;
    return open_pool_file(path);
}

// The selected paddlet's genome into `path`, the file the Paddlet panel saves; 1 when written,
// 0 when no living paddlet is selected or the file could not be written.
EMSCRIPTEN_KEEPALIVE int web_save_paddlet(const char* path) {
    if (!page.started) return 0;
    const int s = get_selected_swimmer_index();
    if (s < 0 || !get_swimmer_alive(s)) return 0;
    return save_swimmer(s, path) == FileResultOK ? 1 : 0;
}

// As `brinemere-cli run --seed S [--scheme X] --frames N --save OUT`: unpaced, no autosave,
// nothing drawn. The scheme is 0 none, 1 primordial, 2 neighborhoods, 3 froggies. 1 when saved.
EMSCRIPTEN_KEEPALIVE int web_run_seed(uint32_t seed, int scheme, uint32_t frames, const char* out) {
    control_clock_sources sources = default_clock_sources();
    sources.millisecond_tick = nullptr;
    set_control_clock_sources(sources);
    set_startup_random_draws(static_cast<int64_t>(seed));
    set_autosave_file_name(nullptr);
    set_startup_pool_file_name(nullptr);
    start_without_window();
    static const SwimmerInitialization SCHEMES[] = {
        SWIMMER_INITIALIZATION_RANDOM, SWIMMER_INITIALIZATION_SNAKE, SWIMMER_INITIALIZATION_FROGGY};
    if (scheme >= 1 && scheme <= 3) fresh_start(SCHEMES[scheme - 1]);
    for (uint32_t frame = 0; frame < frames; ++frame) compute();
    return save_pool_file(get_time(), out).ok() ? 1 : 0;
}

// As `brinemere-cli replay SESSION --save OUT`: every recorded frame headless, in a temporary
// working folder. "" when the pool was saved, else the reason.
EMSCRIPTEN_KEEPALIVE const char* web_replay(const char* session_path, const char* out) {
    session_type& session = page.replayed_session;
    std::string& problem = page.replay_problem;
    problem.clear();
    const std::string target = out;
    if (!read_session_file(session_path, &session, &problem)) return problem.c_str();
    if (!enter_replay_folder(&problem)) return problem.c_str();
    if (start_session_replay(&session, headless_window(), false, &problem)) {
        while (replay_next_frame(headless_window(), &problem)) {
        }
        if (problem.empty() && !save_pool_file(get_time(), target.c_str()).ok())
            problem = "cannot save the pool";
    }
    leave_replay_folder();
    return problem.c_str();
}

// The benchmark's busy pool of `count` paddlets, drawn at width x height.
EMSCRIPTEN_KEEPALIVE void web_bench_setup(int count, int width, int height) {
    drawn_frame::set_up(count, width, height);
}

// Milliseconds per frame (compute and draw) over `frames` frames.
EMSCRIPTEN_KEEPALIVE double web_bench_frames(int frames) {
    return drawn_frame::milliseconds_per_frame(frames, emscripten_get_now);
}

// Milliseconds per simulation step over `steps` steps, and per drawing over `frames` drawings
// (without the canvas), of the benchmark's pool.
EMSCRIPTEN_KEEPALIVE double web_bench_steps(int steps) {
    return drawn_frame::milliseconds_per_step(steps, emscripten_get_now);
}

EMSCRIPTEN_KEEPALIVE double web_bench_drawings(int frames) {
    return drawn_frame::milliseconds_per_drawing(frames, emscripten_get_now);
}

// The benchmark's pool drawn on the canvas `frames` times: milliseconds per drawing with its
// widening to RGBA and the canvas's putImageData (web_bench_drawings without them).
EMSCRIPTEN_KEEPALIVE double web_bench_canvas_drawings(int frames) {
    int width = 0, height = 0;
    get_graphics_window_size(&width, &height);
    page.client = Zel_window{width, height, present_frame, nullptr};
    deliver_resize(&page.client, width, height);
    const double start = emscripten_get_now();
    for (int i = 0; i < frames; ++i) show_graphics(&page.client);
    return (emscripten_get_now() - start) / frames;
}

// The benchmark's pool then drawn on the canvas through the page's own pacing (web_frame on
// each vsync), at 1x or at max.
EMSCRIPTEN_KEEPALIVE void web_bench_paced_setup(int count, int width, int height, int at_max) {
    drawn_frame::set_up(count, width, height);
    page.client = Zel_window{width, height, present_frame, nullptr};
    deliver_resize(&page.client, width, height);
    use_page_clock();
    drawn_frame::set_speed(at_max != 0);
    page.started = true;
}

// The speed as the lower left corner shows it (1, 2, 4, ...; max is the run state's own value).
EMSCRIPTEN_KEEPALIVE int web_speed() {
    return simulation_speed();
}

// 1 while the pool runs (Space, and the bar's Pause/Run, pause and run it).
EMSCRIPTEN_KEEPALIVE int web_running() {
    return get_simulation_running() ? 1 : 0;
}

// Where a finger's press at buffer pixel (x, y) is delivered: the nearest paddlet's point when its
// body lies within `reach` buffer pixels, else (x, y); as x * 65536 + y (buffers are far narrower).
EMSCRIPTEN_KEEPALIVE int web_touch_point(int x, int y, double reach) {
    if (!page.started) return x * 65536 + y;
    int press_x = x, press_y = y;
    touch_press_point(x, y, reach, &press_x, &press_y);
    return press_x * 65536 + press_y;
}

// The colours key F has chosen, for the bar's button: 0 the parts' own, 1 families', 2 species'.
EMSCRIPTEN_KEEPALIVE int web_paddlet_colours() {
    return static_cast<int>(paddlet_colors());
}

// How many species have arisen in the pool (a test hook: a pool loaded with its species keeps them).
EMSCRIPTEN_KEEPALIVE int web_species_arisen() {
    return static_cast<int>(get_next_species_id() - 1);
}

// The smallest back buffer (the desktop window's minimum client area): the page scales a larger
// one down on a small screen rather than lay out the panels in less.
EMSCRIPTEN_KEEPALIVE int web_minimum_width() {
    return MIN_CLIENT_WIDTH;
}

EMSCRIPTEN_KEEPALIVE int web_minimum_height() {
    return MIN_CLIENT_HEIGHT;
}

// Read-only test hooks: the selected paddlet's slot (-1: none); whether a slot is alive, and for a
// living paddlet its place in the pool (its centre of mass) and in back-buffer pixels as the pool
// is drawn (axis 0 across, 1 down); the pool rectangle the back buffer shows (edge 0 left, 1 right,
// 2 bottom, 3 top).
// The paddlet-file panel: -1 closed, else its mode (0 saving, 1 loading).
EMSCRIPTEN_KEEPALIVE int web_paddlet_file_panel() {
    return panel_on(PaddletFilePanel) ? interface_swimmer_file_mode() : -1;
}

EMSCRIPTEN_KEEPALIVE int web_selected_paddlet() {
    return get_selected_swimmer_index();
}

EMSCRIPTEN_KEEPALIVE int web_paddlet_alive(int slot) {
    return slot >= 0 && slot < MAX_SWIMMERS && get_swimmer_alive(slot) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE float web_paddlet_coordinate(int slot, int axis) {
    if (web_paddlet_alive(slot) == 0) return 0.0f;
    const vector_2D_type at = position_of_swimmer(slot);
    return axis == 0 ? at.x : at.y;
}

EMSCRIPTEN_KEEPALIVE int web_paddlet_pixel(int slot, int axis) {
    if (web_paddlet_alive(slot) == 0) return 0;
    const vector_2D_type at = position_of_swimmer(slot);
    rectangle_type shown;
    get_microscope_projection(&shown);
    int pixel[2];
    map_world_to_screen_through(shown, at.x, at.y, &pixel[0], &pixel[1]);
    return pixel[axis == 0 ? 0 : 1];
}

// How far a living paddlet's body reaches from its centre of mass (pool units): the farthest end of
// its parts, for the page test's choice of taps that only one paddlet's body is near.
EMSCRIPTEN_KEEPALIVE float web_paddlet_extent(int slot) {
    if (web_paddlet_alive(slot) == 0) return 0.0f;
    const swimmer_type* sw = get_swimmer_record(slot);
    float extent = 0.0f;
    for (int p = 0; p <= sw->num_parts && p < SWIMMER_PART_SLOTS; ++p)
        extent = std::max(extent, static_cast<float>(Zel_distance_2D(sw->part[p].end, sw->center_of_mass)));
    return extent;
}

EMSCRIPTEN_KEEPALIVE float web_view_edge(int edge) {
    rectangle_type shown;
    get_microscope_projection(&shown);
    const float edges[] = {shown.left, shown.right, shown.bottom, shown.top};
    return edge >= 0 && edge < 4 ? edges[edge] : 0.0f;
}

}  // extern "C"
