// The window on SDL2. Every pending event is handled before the next frame; then one frame is
// computed (as many simulation frames as the speed asks for) and drawn once, and the back
// buffer is copied to the window through an RGB555 texture, each buffer pixel as a block of
// factor x factor window pixels (nearest neighbour; platform/pixel_scale.h). The driver paces the
// frames, so the renderer does not wait for vertical sync.
#include "platform/window_shell.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "driver/control.h"
#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_icon.h"
#include "graphics/Zel_png.h"
#include "graphics/Zel_window.h"
#include "platform/Zel_keys.h"
#include "platform/pixel_scale.h"
#include "pool/file_result.h"
#include "pool/save_load.h"
#include "session/session_file.h"
#include "session/session_record.h"
#include "session/session_replay.h"
#include "ui/control_input.h"
#include "ui/run_state.h"
#include "ui/slot_report.h"
#include "ui/window_size.h"

namespace {

struct shell_type {
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    int texture_width;
    int texture_height;
    Zel_window client;  // the back buffer's size: the window's divided by the factor
    int window_width;   // the client area in the renderer's pixels
    int window_height;
    int automatic_factor;        // from the screen's density
    int chosen_factor;           // the user's (or the automatic one); shown as far as the window holds it
    int factor;                  // the factor shown
    unsigned long drawn_frames;  // frames computed and drawn since start-up
    bool replaying;              // a replay is showing and the user's input only ends it
    bool session_over;           // the replay has no frame left; the pool runs on
    bool swallow_release;        // the click that ended a replay does not reach the pool
    std::string screenshot;      // in the folder the program started in, even during a replay
    session_type replayed_session;
    window_shell_options options;
    uint32_t autosave_interval;  // milliseconds between the autosaves while frames run
    bool run_finished;           // the pool is saved: what is left is closing the window
    int finished_status;         // the exit status the finished run gave
    // Set by the signal handlers; the frame loop looks at them between events.
    volatile std::sig_atomic_t stop_requested;
    volatile std::sig_atomic_t screenshot_requested;
};

shell_type shell;

void request_stop(int) {
    shell.stop_requested = 1;
}

void request_screenshot(int) {
    shell.screenshot_requested = 1;
}

// Every signal that would end the program without a word, except those of a fault in it: the
// frame loop stops and the pool is saved as at a close of the window. A closed terminal (SIGHUP)
// is one of them. A broken pipe on stderr (SIGPIPE) ends nothing: the lost lines are only lost.
void install_signal_handlers() {
    struct sigaction stop = {};
    stop.sa_handler = request_stop;
    sigemptyset(&stop.sa_mask);
    for (int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU,
                              SIGXFSZ, SIGIO, SIGPWR})
        sigaction(signal_number, &stop, nullptr);
    struct sigaction screenshot = stop;
    screenshot.sa_handler = request_screenshot;
    sigaction(SIGUSR1, &screenshot, nullptr);
    struct sigaction ignore = stop;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);
}

// What the user must know of where this window's saves go, on the terminal (the window shows it
// too); the autosaves while frames run begin here.
void tell_where_the_pool_goes() {
    if (autosave_notice()[0] != '\0') std::fprintf(stderr, "brinemere: %s\n", autosave_notice());
    set_autosave_interval(shell.autosave_interval);
}

// The end of every run, in order or not: the recording closed, the pool saved, and what became
// of both told on the terminal. Returns the exit status.
int finish_run() {
    const bool recorded = finish_session_recording();
    const bool saved = terminate();
    const bool handed_over = !shell.replaying;
    if (shell.replaying) leave_replay_folder();  // the pool was never handed over: nothing of it stays
    if (!recorded)
        std::fprintf(stderr, "brinemere: the session could not be written completely to %s\n",
                     shell.options.record_session);
    const std::string target = autosave_target();
    if (!saved) {
        std::fprintf(stderr, "brinemere: the pool could not be saved in %s (%s); the previous file is kept\n",
                     target.empty() ? AUTOSAVE_FILE_NAME : target.c_str(), exit_save_failure().c_str());
        return 1;
    }
    if (handed_over && target != AUTOSAVE_FILE_NAME)
        std::fprintf(stderr, "brinemere: the pool was saved as %s; %s is left as it is\n", target.c_str(),
                     AUTOSAVE_FILE_NAME);
    return recorded ? 0 : 1;
}

// Xlib calls this when the connection to the X server breaks (the server ended, or was killed)
// and ends the program if it returns; the pool is saved first. The pool is whole here: X is
// called only between frames and while a frame is shown.
int end_when_the_display_goes(Display*) {
    // A server that goes away while the finished window closes (an X server that ends with its
    // last client, say) takes nothing: the pool is saved already.
    if (shell.run_finished) std::_Exit(shell.finished_status);
    std::fprintf(stderr, "brinemere: the connection to the display is lost; the window ends\n");
    finish_run();
    std::fflush(stderr);
    std::_Exit(1);
}

void watch_for_the_display_going() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(shell.window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        XSetIOErrorHandler(end_when_the_display_goes);
}

// Recreates the texture only when the buffer's size changes.
bool fit_texture(int width, int height) {
    if (shell.texture != nullptr && shell.texture_width == width && shell.texture_height == height)
        return true;
    if (shell.texture != nullptr) SDL_DestroyTexture(shell.texture);
    shell.texture =
        SDL_CreateTexture(shell.renderer, SDL_PIXELFORMAT_RGB555, SDL_TEXTUREACCESS_STREAMING, width, height);
    shell.texture_width = shell.texture != nullptr ? width : 0;
    shell.texture_height = shell.texture != nullptr ? height : 0;
    return shell.texture != nullptr;
}

void show_texture() {
    SDL_SetRenderDrawColor(shell.renderer, 0, 0, 0, 255);
    SDL_RenderClear(shell.renderer);
    if (shell.texture != nullptr) {
        const SDL_Rect where = {0, 0, shell.texture_width * shell.factor,
                                shell.texture_height * shell.factor};
        SDL_RenderCopy(shell.renderer, shell.texture, nullptr, &where);
    }
    SDL_RenderPresent(shell.renderer);
}

void present_frame(const uint16_t* pixels, int width, int height, void*) {
    if (!fit_texture(width, height)) return;
    SDL_UpdateTexture(shell.texture, nullptr, pixels, width * static_cast<int>(sizeof(uint16_t)));
    show_texture();
}

// The client area in the renderer's pixels (more than the window's points on a HiDPI display).
void read_client_size(int* width, int* height) {
    if (SDL_GetRendererOutputSize(shell.renderer, width, height) != 0)
        SDL_GetWindowSize(shell.window, width, height);
}

// The window's size and the factor it shows; the back buffer that holds.
void read_scaled_client_size(int* buffer_width, int* buffer_height) {
    read_client_size(&shell.window_width, &shell.window_height);
    shell.factor = fitting_pixel_factor(shell.chosen_factor, shell.window_width, shell.window_height);
    buffer_size_at_factor(shell.window_width, shell.window_height, shell.factor, buffer_width, buffer_height);
}

// Mouse positions arrive in window points; the handlers want back-buffer pixels.
void to_buffer_pixels(int x, int y, int* px, int* py) {
    int points_w = 0, points_h = 0;
    SDL_GetWindowSize(shell.window, &points_w, &points_h);
    const int wx =
        points_w > 0 ? static_cast<int>(static_cast<long long>(x) * shell.window_width / points_w) : x;
    const int wy =
        points_h > 0 ? static_cast<int>(static_cast<long long>(y) * shell.window_height / points_h) : y;
    *px = window_to_buffer_pixel(wx, shell.factor);
    *py = window_to_buffer_pixel(wy, shell.factor);
}

// A back buffer whose size changed (the window's size or the factor) gets a resize and a redraw;
// the same size gets nothing but the picture at the factor now shown.
void follow_window_size() {
    int width = 0, height = 0;
    read_scaled_client_size(&width, &height);
    if (width == shell.client.client_width && height == shell.client.client_height) {
        show_texture();
        return;
    }
    deliver_resize(&shell.client, width, height);
    deliver_redraw(&shell.client);
}

// The factor the variable asks for (automatic when it is not set). False with the reason when it
// holds anything but a factor or "auto".
bool read_pixel_factor_variable(std::string* problem) {
    shell.chosen_factor = AUTOMATIC_PIXEL_FACTOR;
    const char* asked = std::getenv(PIXEL_FACTOR_VARIABLE);
    if (asked == nullptr || read_pixel_factor(asked, &shell.chosen_factor)) return true;
    *problem = std::string(PIXEL_FACTOR_VARIABLE) + " must be 1, 2, 3, 4 or auto, not \"" + asked + "\"";
    return false;
}

// The density an X desktop tells its programs (Xft.dpi in the resource database: GNOME, KDE and
// Xfce set it for a sharp screen, and it is what the user chose there); 0 when none is set.
double x_desktop_density() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 0.0;
    double dpi = 0.0;
    const char* resources = XResourceManagerString(display);
    if (resources != nullptr) {
        XrmInitialize();
        XrmDatabase database = XrmGetStringDatabase(resources);
        char* type = nullptr;
        XrmValue value = {};
        if (database != nullptr && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) &&
            value.addr != nullptr)
            dpi = std::atof(value.addr);
        if (database != nullptr) XrmDestroyDatabase(database);
    }
    XCloseDisplay(display);
    return dpi;
}

// The screen's density gives the automatic factor, which stands unless the variable chose one:
// the desktop's own setting, else the monitor's size as SDL reads it, else a plain screen's.
void read_screen_density() {
    float monitor_dpi = 0.0f;
    if (SDL_GetDisplayDPI(0, nullptr, &monitor_dpi, nullptr) != 0) monitor_dpi = 0.0f;
    const double desktop_dpi =
        std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0 ? x_desktop_density() : 0.0;
    shell.automatic_factor = pixel_factor_for_density(desktop_dpi > 0.0 ? desktop_dpi : monitor_dpi);
    if (shell.chosen_factor == AUTOMATIC_PIXEL_FACTOR) shell.chosen_factor = shell.automatic_factor;
}

// Ctrl+= and Ctrl+- step the factor, Ctrl+0 goes back to the screen's own; true for those keys,
// which the pool never sees (a session holds the size changes they make).
bool handle_pixel_factor_key(const SDL_KeyboardEvent& event) {
    if ((event.keysym.mod & KMOD_CTRL) == 0) return false;
    switch (event.keysym.sym) {
        case SDLK_EQUALS:
        case SDLK_PLUS:
        case SDLK_KP_PLUS:
            shell.chosen_factor =
                stepped_pixel_factor(shell.factor, 1, shell.window_width, shell.window_height);
            break;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            shell.chosen_factor =
                stepped_pixel_factor(shell.factor, -1, shell.window_width, shell.window_height);
            break;
        case SDLK_0:
        case SDLK_KP_0:
            shell.chosen_factor = shell.automatic_factor;
            break;
        default:
            return false;
    }
    follow_window_size();
    return true;
}

// An expose only shows the last frame again; a real size change needs a new buffer, drawn once.
void handle_window_event(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_EXPOSED) {
        show_texture();
        return;
    }
    if (event.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
    follow_window_size();
}

void handle_key(const SDL_KeyboardEvent& event) {
    if (handle_pixel_factor_key(event)) return;
    const unsigned short k = Zel_virtual_key_code(event.keysym.sym);
    if (k == 0) return;
    deliver_key(k);  // key repeats arrive as further presses
}

void handle_mouse_button(const SDL_MouseButtonEvent& event) {
    if (event.button != SDL_BUTTON_LEFT && event.button != SDL_BUTTON_RIGHT) return;
    const int which = event.button == SDL_BUTTON_LEFT ? 0 : 1;
    int x = 0, y = 0;
    to_buffer_pixels(event.x, event.y, &x, &y);
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        deliver_mouse_press(which, x, y);
    } else if (shell.swallow_release) {
        shell.swallow_release = false;
    } else {
        deliver_mouse_release(which, x, y);
    }
}

// The replay's working folder gives way to the user's, and the window's own size to the pool.
void hand_over_replayed_pool() {
    shell.replaying = false;
    leave_replay_folder();
    std::fprintf(stderr, "brinemere: the replay ends after %ld frames; the pool is yours\n",
                 replayed_frames());
    take_autosave_after_replay();
    tell_where_the_pool_goes();
    follow_window_size();
}

// While a replay shows, the user's input only ends it: the first key or click hands the pool over.
bool handle_event_during_replay(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) show_texture();
            break;
        case SDL_KEYDOWN:
            hand_over_replayed_pool();
            break;
        case SDL_MOUSEBUTTONDOWN:
            hand_over_replayed_pool();
            shell.swallow_release = true;
            break;
        default:
            break;
    }
    return true;
}

// Handles one event; false when the window is being closed.
bool handle_event(const SDL_Event& event) {
    if (shell.replaying) return handle_event_during_replay(event);
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            handle_window_event(event.window);
            break;
        case SDL_KEYDOWN:
            handle_key(event.key);
            break;
        case SDL_MOUSEMOTION: {
            int x = 0, y = 0;
            to_buffer_pixels(event.motion.x, event.motion.y, &x, &y);
            deliver_mouse_move(x, y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            handle_mouse_button(event.button);
            break;
        default:
            break;
    }
    return true;
}

// SDL falls back on drivers that draw into memory; a window there is one nobody can see.
bool on_a_display() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    for (const char* invisible : {"offscreen", "dummy", "evdev"})
        if (std::strcmp(driver, invisible) == 0) return false;
    return true;
}

// The window manager shows the program's own icon (X11 reads it from _NET_WM_ICON) instead of
// its generic one; 64 pixels is the size window managers scale from.
void show_window_icon(SDL_Window* window) {
    constexpr int ICON_SIZE = 64;
    std::vector<uint8_t> rgba = Zel_icon_rgba(ICON_SIZE);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), ICON_SIZE, ICON_SIZE, 32,
                                                           4 * ICON_SIZE, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;  // a window without its icon still works
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

bool open_window() {
    // Without either variable there is nothing to connect to, and asking SDL would only make
    // its video back ends print their own complaints.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        SDL_SetError("neither DISPLAY nor WAYLAND_DISPLAY is set");
        return false;
    }
    // With only an X display named, ask for X11 alone: a failed connection is then reported
    // as such instead of ending in an invisible fallback driver.
    if (std::getenv("WAYLAND_DISPLAY") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    if (!on_a_display()) {
        SDL_SetError("no X11 or Wayland display");
        return false;
    }
    read_screen_density();
    shell.window =
        SDL_CreateWindow(WINDOW_TITLE, WINDOW_LEFT, WINDOW_TOP, FIRST_CLIENT_WIDTH * shell.chosen_factor,
                         FIRST_CLIENT_HEIGHT * shell.chosen_factor,
                         SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (shell.window == nullptr) return false;
    show_window_icon(shell.window);
    SDL_SetWindowMinimumSize(shell.window, MIN_CLIENT_WIDTH, MIN_CLIENT_HEIGHT);
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");  // blocks of whole pixels, never blended
    shell.renderer = SDL_CreateRenderer(shell.window, -1, 0);
    return shell.renderer != nullptr;
}

// SDL keeps the minimum of a window created hidden to itself until the window is shown, so the
// window manager never learns it; set again on the shown window, it reaches the size hints.
void keep_minimum_size() {
    SDL_SetWindowMinimumSize(shell.window, MIN_CLIENT_WIDTH, MIN_CLIENT_HEIGHT);
}

void close_window() {
    if (shell.texture != nullptr) SDL_DestroyTexture(shell.texture);
    if (shell.renderer != nullptr) SDL_DestroyRenderer(shell.renderer);
    if (shell.window != nullptr) SDL_DestroyWindow(shell.window);
    SDL_Quit();
}

// The screenshot is written under a temporary name and renamed, so a reader that finds the file
// finds it whole. The line on stderr gives the pool's clock and the drawn frames so far, so a
// test can tell how far the pool ran between two pictures without timing anything.
void write_screenshot() {
    const std::string partial = shell.screenshot + ".partial";
    errno = 0;
    if (!Zel_write_back_buffer_png(partial.c_str()) ||
        std::rename(partial.c_str(), shell.screenshot.c_str()) != 0) {
        const int error = errno;
        std::remove(partial.c_str());
        std::fprintf(stderr, "brinemere: no screenshot written to %s (%s)\n", shell.screenshot.c_str(),
                     error != 0 ? std::strerror(error) : "no picture to write");
        return;
    }
    std::fprintf(stderr, "brinemere: screenshot at time %lu after %lu drawn frames\n",
                 static_cast<unsigned long>(get_time()), shell.drawn_frames);
}

// The window at the size that holds the recorded back buffer at the factor shown.
void show_recorded_buffer_size() {
    const int width = shell.client.client_width * shell.factor;
    const int height = shell.client.client_height * shell.factor;
    if (width == shell.window_width && height == shell.window_height) return;
    SDL_SetWindowSize(shell.window, width, height);
    read_client_size(&shell.window_width, &shell.window_height);
}

// The replay's next frame, with the window at the recorded size; false when there is none.
bool replay_frame() {
    if (!shell.replaying || shell.session_over) return false;
    std::string problem;
    if (!replay_next_frame(&shell.client, &problem)) {
        shell.session_over = true;
        if (!problem.empty()) std::fprintf(stderr, "brinemere: %s\n", problem.c_str());
        return false;
    }
    show_recorded_buffer_size();
    return true;
}

void run_frames() {
    while (shell.stop_requested == 0) {
        SDL_Event event;
        while (shell.stop_requested == 0 && SDL_PollEvent(&event))
            if (!handle_event(event)) shell.stop_requested = 1;
        if (shell.stop_requested != 0) break;
        if (shell.screenshot_requested != 0) {
            shell.screenshot_requested = 0;
            write_screenshot();
        }
        if (!replay_frame()) deliver_frame(&shell.client);
        ++shell.drawn_frames;
    }
}

// Start-up: the recorded session's, or initialize and the first size change (recorded if asked).
bool start(const window_shell_options& options) {
    std::string problem;
    if (options.replay_session != nullptr) {
        if (!enter_replay_folder(&problem) ||
            !start_session_replay(&shell.replayed_session, &shell.client, true, &problem)) {
            std::fprintf(stderr, "brinemere: %s: %s\n", options.replay_session, problem.c_str());
            leave_replay_folder();
            return false;
        }
        shell.replaying = true;
        show_recorded_buffer_size();
        return true;
    }
    if (options.record_session != nullptr &&
        !start_session_recording(options.record_session, shell.client.client_width,
                                 shell.client.client_height, &problem)) {
        std::fprintf(stderr, "brinemere: %s: %s\n", options.record_session, problem.c_str());
        return false;
    }
    share_autosave_between_windows(true);
    initialize(&shell.client);
    resize_screen(&shell.client);  // stands in for the first size message; sets the view's shape
    tell_where_the_pool_goes();
    return true;
}

void print_file_notice(const char* notice) {
    std::fprintf(stderr, "brinemere: %s\n", notice);
}

}  // namespace

int run_window_shell(window_shell_options options) {
    set_file_notice_reporter(print_file_notice);
    set_slot_save_reporter(print_file_notice);
    set_autosave_failure_reporter(print_file_notice);
    shell.options = options;
    std::string problem;
    if (!use_test_clock_reading(&problem) || !window_autosave_interval(&shell.autosave_interval, &problem)) {
        std::fprintf(stderr, "brinemere: %s\n", problem.c_str());
        return 1;
    }
    if (options.replay_session != nullptr &&
        !read_session_file(options.replay_session, &shell.replayed_session, &problem)) {
        std::fprintf(stderr, "brinemere: %s: %s\n", options.replay_session, problem.c_str());
        return 1;
    }
    if (options.replay_session != nullptr && !shell.replayed_session.damage.empty())
        std::fprintf(stderr, "brinemere: %s: %s; replaying the %ld whole frames before it\n",
                     options.replay_session, shell.replayed_session.damage.c_str(),
                     shell.replayed_session.frames);
    if (!read_pixel_factor_variable(&problem)) {
        std::fprintf(stderr, "brinemere: %s\n", problem.c_str());
        return 1;
    }
    if (!open_window()) {
        std::fprintf(
            stderr,
            "brinemere: no display to open a window on (%s); brinemere-cli runs the pool without one\n",
            SDL_GetError());
        close_window();
        return 1;
    }
    install_signal_handlers();
    watch_for_the_display_going();
    shell.client = Zel_window{0, 0, present_frame, nullptr};
    read_scaled_client_size(&shell.client.client_width, &shell.client.client_height);
    std::error_code error;
    shell.screenshot = std::filesystem::absolute(SCREENSHOT, error).string();
    if (!start(options)) {
        close_window();
        return 1;
    }
    SDL_ShowWindow(shell.window);
    keep_minimum_size();
    run_frames();
    const int status = finish_run();
    shell.finished_status = status;
    shell.run_finished = true;
    close_window();
    return status;
}
