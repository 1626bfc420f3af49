// The window on Win32 (USER32 and GDI): a window class and one window, WndProc turning window
// messages into calls of the driver and the input handlers, and the PeekMessageA loop that
// handles every pending message, then computes one frame and paints it at once. The RGB555
// back buffer is copied to the window as a 16-bit top-down DIB, each buffer pixel as a block of
// factor x factor window pixels (platform/pixel_scale.h): Ctrl+= and Ctrl+- step the factor,
// Ctrl+0 goes back to the screen's density's, BRINEMERE_SCALE chooses the first one.
//
// The driver sees exactly the calls of the SDL2 shell: initialize and one resize_screen at
// start-up, one show_graphics after each compute, and resize_screen plus show_graphics after a
// real size change. A paint the system asks for on its own (uncovering, moving) shows the last
// frame again without drawing: drawing takes random numbers, and a repeated run must not depend
// on what covered the window.
//
// Screenshots for tests: a file named brinemere_screenshot.request in the working folder is
// answered, before the next frame, with brinemere_screenshot.png (written under another name
// and renamed) and a line on stderr giving the pool's clock and the drawn frames; the request
// file is removed. Wine has no way to pass a Unix signal to the program, and a file works the
// same on Windows.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/version.h"
#include "driver/control.h"
#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_png.h"
#include "graphics/Zel_window.h"
#include "platform/pixel_scale.h"
#include "platform/window_shell.h"
#include "pool/save_load.h"
#include "session/recording_name.h"
#include "session/session_file.h"
#include "session/session_record.h"
#include "ui/control_input.h"
#include "ui/run_state.h"
#include "ui/slot_report.h"
#include "ui/window_size.h"

namespace {

// The window around the first client size: a caption and a sizing border.
constexpr int WINDOW_WIDTH = 500;
constexpr int WINDOW_HEIGHT = 520;
constexpr const char* SCREENSHOT_PARTIAL = "brinemere_screenshot.png.partial";
constexpr const char* SCREENSHOT_REQUEST = "brinemere_screenshot.request";

struct shell_type {
    HWND window;
    HDC paint_dc;     // the surface of the WM_PAINT being handled, else null
    bool frame_due;   // a frame was computed and is not drawn yet
    bool terminated;  // the pool was saved (or not) and graphics are shut down
    bool saved;
    Zel_window client;  // the back buffer's size: the client area's divided by the factor
    int window_width;   // the client area
    int window_height;
    int automatic_factor;        // from the screen's density
    int chosen_factor;           // the user's (or the automatic one); shown as far as the window holds it
    int factor;                  // the factor shown
    unsigned long drawn_frames;  // frames computed and drawn since start-up
    std::string record_session;  // the session file being recorded, or ""
    bool session_written;        // the recording (if any) was closed whole
    std::string problem;         // why the window could not be made
    uint32_t autosave_interval;  // milliseconds between the autosaves while frames run
};

shell_type shell = {nullptr, nullptr, false, false, false, {}, 0, 0, 1, 1, 1, 0, "", true, "", 0};

// What the magnified buffer leaves of the client area at the right and bottom stays black.
void blacken_leftover(HDC dc, int shown_width, int shown_height) {
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT right = {shown_width, 0, shell.window_width, shell.window_height};
    const RECT bottom = {0, shown_height, shown_width, shell.window_height};
    if (right.left < right.right) FillRect(dc, &right, black);
    if (bottom.top < bottom.bottom) FillRect(dc, &bottom, black);
}

void copy_to_window(HDC dc, const uint16_t* pixels, int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top to bottom, as the back buffer holds them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 16;  // BI_RGB at 16 bits is 5-5-5
    info.bmiHeader.biCompression = BI_RGB;
    if (shell.factor == 1) {
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                          static_cast<UINT>(height), pixels, &info, DIB_RGB_COLORS);
    } else {
        SetStretchBltMode(dc, COLORONCOLOR);  // whole pixels repeated, never blended
        StretchDIBits(dc, 0, 0, width * shell.factor, height * shell.factor, 0, 0, width, height, pixels,
                      &info, DIB_RGB_COLORS, SRCCOPY);
    }
    blacken_leftover(dc, width * shell.factor, height * shell.factor);
}

// The graphics layer's way out: onto the surface being painted, or the window's own.
void present_frame(const uint16_t* pixels, int width, int height, void*) {
    if (shell.paint_dc != nullptr) {
        copy_to_window(shell.paint_dc, pixels, width, height);
        return;
    }
    HDC dc = GetDC(shell.window);
    if (dc == nullptr) return;
    copy_to_window(dc, pixels, width, height);
    ReleaseDC(shell.window, dc);
}

void read_client_size(HWND window, int* width, int* height) {
    RECT client = {};
    GetClientRect(window, &client);
    *width = client.right - client.left;
    *height = client.bottom - client.top;
}

// The system's own words for the last failed call, without the line break it ends with.
std::string last_error_text() {
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        GetLastError(), 0, text, sizeof text, nullptr);
    std::string words(text, length);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.'))
        words.pop_back();
    return words.empty() ? "it could not be moved into place" : words;
}

void write_screenshot() {
    errno = 0;
    const bool written = Zel_write_back_buffer_png(SCREENSHOT_PARTIAL);
    const int error = errno;
    if (!written || !MoveFileExA(SCREENSHOT_PARTIAL, SCREENSHOT, MOVEFILE_REPLACE_EXISTING)) {
        const std::string why =
            !written ? (error != 0 ? std::strerror(error) : "no picture to write") : last_error_text();
        DeleteFileA(SCREENSHOT_PARTIAL);
        std::fprintf(stderr, "brinemere: no screenshot written to %s (%s)\n", SCREENSHOT, why.c_str());
        return;
    }
    std::fprintf(stderr, "brinemere: screenshot at time %lu after %lu drawn frames\n",
                 static_cast<unsigned long>(get_time()), shell.drawn_frames);
    std::fflush(stderr);
}

void answer_screenshot_request() {
    if (GetFileAttributesA(SCREENSHOT_REQUEST) == INVALID_FILE_ATTRIBUTES) return;
    DeleteFileA(SCREENSHOT_REQUEST);
    write_screenshot();
}

// The client area's size and the factor it shows; the back buffer that holds.
void read_scaled_client_size(HWND window, int* buffer_width, int* buffer_height) {
    read_client_size(window, &shell.window_width, &shell.window_height);
    shell.factor = fitting_pixel_factor(shell.chosen_factor, shell.window_width, shell.window_height);
    buffer_size_at_factor(shell.window_width, shell.window_height, shell.factor, buffer_width, buffer_height);
}

// A back buffer whose size changes (the window's or the factor) is made anew and drawn once;
// repeats are ignored, and the same buffer at another factor is only shown again.
void handle_size(HWND window) {
    const int factor_before = shell.factor;
    int width = 0, height = 0;
    read_scaled_client_size(window, &width, &height);
    if (width == shell.client.client_width && height == shell.client.client_height) {
        if (shell.factor != factor_before) InvalidateRect(window, nullptr, FALSE);
        return;
    }
    shell.client.client_width = width;
    shell.client.client_height = height;
    deliver_resize(&shell.client, width, height);
    deliver_redraw(&shell.client);
}

// The computed frame is drawn; any other paint shows the last frame again.
void handle_paint(HWND window) {
    PAINTSTRUCT paint;
    shell.paint_dc = BeginPaint(window, &paint);
    if (shell.frame_due) {
        shell.frame_due = false;
        deliver_frame_drawing(&shell.client);
        ++shell.drawn_frames;
    } else if (Zel_back_buffer_pixels() != nullptr && !shell.terminated) {
        present_frame(Zel_back_buffer_pixels(), Zel_back_buffer_width(), Zel_back_buffer_height(), nullptr);
    }
    shell.paint_dc = nullptr;
    EndPaint(window, &paint);
}

// Ctrl+= and Ctrl+- (main keyboard or keypad) step the factor, Ctrl+0 goes back to the screen's
// own; true for those keys, which the pool never sees (a session holds the size changes they make).
bool handle_pixel_factor_key(HWND window, WPARAM w_param) {
    if ((GetKeyState(VK_CONTROL) & 0x8000) == 0) return false;
    switch (w_param) {
        case VK_OEM_PLUS:
        case VK_ADD:
            shell.chosen_factor =
                stepped_pixel_factor(shell.factor, 1, shell.window_width, shell.window_height);
            break;
        case VK_OEM_MINUS:
        case VK_SUBTRACT:
            shell.chosen_factor =
                stepped_pixel_factor(shell.factor, -1, shell.window_width, shell.window_height);
            break;
        case '0':
        case VK_NUMPAD0:
            shell.chosen_factor = shell.automatic_factor;
            break;
        default:
            return false;
    }
    handle_size(window);
    return true;
}

void handle_key(WPARAM w_param) {
    deliver_key(static_cast<unsigned short>(w_param & 0xFFFF));  // repeats arrive as further presses
}

// The smallest outer size whose client area is the minimum client size.
void limit_window_size(MINMAXINFO* limits) {
    RECT outer = {0, 0, MIN_CLIENT_WIDTH, MIN_CLIENT_HEIGHT};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    limits->ptMinTrackSize.x = outer.right - outer.left;
    limits->ptMinTrackSize.y = outer.bottom - outer.top;
}

// Start-up, recorded into the session file when one was asked for; false when it cannot be.
bool handle_create(HWND window) {
    shell.window = window;
    shell.client = Zel_window{0, 0, present_frame, nullptr};
    read_scaled_client_size(window, &shell.client.client_width, &shell.client.client_height);
    if (!shell.record_session.empty() &&
        !start_session_recording(shell.record_session.c_str(), shell.client.client_width,
                                 shell.client.client_height, &shell.problem)) {
        shell.problem = shell.record_session + ": " + shell.problem;
        return false;
    }
    share_autosave_between_windows(true);
    initialize(&shell.client);
    resize_screen(&shell.client);  // the first size, as the SDL2 shell does before showing
    // Where the saves go when the autosave is not this window's: the window shows it as well.
    if (autosave_notice()[0] != '\0') std::fprintf(stderr, "brinemere: %s\n", autosave_notice());
    set_autosave_interval(shell.autosave_interval);
    return true;
}

// The end of the run, once, however it comes: the pool saved and the recording closed.
void end_run() {
    if (shell.terminated) return;
    shell.saved = terminate();
    shell.session_written = finish_session_recording();
    shell.terminated = true;
}

// Client coordinates, the low and high 16 bits of lParam taken unsigned, as back-buffer pixels.
int pointer_x(LPARAM l_param) {
    return window_to_buffer_pixel(static_cast<int>(LOWORD(l_param)), shell.factor);
}

int pointer_y(LPARAM l_param) {
    return window_to_buffer_pixel(static_cast<int>(HIWORD(l_param)), shell.factor);
}

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
    switch (message) {
        case WM_CREATE:
            return handle_create(window) ? 0 : -1;
        case WM_SIZE:
            handle_size(window);
            return 0;
        case WM_GETMINMAXINFO:
            limit_window_size(reinterpret_cast<MINMAXINFO*>(l_param));
            return 0;
        case WM_MOUSEMOVE:
            deliver_mouse_move(pointer_x(l_param), pointer_y(l_param));
            return 0;
        case WM_LBUTTONDOWN:
            deliver_mouse_press(0, pointer_x(l_param), pointer_y(l_param));
            return 0;
        case WM_RBUTTONDOWN:
            deliver_mouse_press(1, pointer_x(l_param), pointer_y(l_param));
            return 0;
        case WM_LBUTTONUP:
            deliver_mouse_release(0, pointer_x(l_param), pointer_y(l_param));
            return 0;
        case WM_RBUTTONUP:
            deliver_mouse_release(1, pointer_x(l_param), pointer_y(l_param));
            return 0;
        case WM_KEYDOWN:
            if (!handle_pixel_factor_key(window, w_param)) handle_key(w_param);
            return 0;
        case WM_PAINT:
            handle_paint(window);
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;  // the pool is saved when the end comes, in WM_ENDSESSION
        case WM_ENDSESSION:
            // The session ends (a logoff, a shutdown): the program may be stopped once this returns.
            if (w_param != FALSE) {
                end_run();
                DestroyWindow(window);
            }
            return 0;
        case WM_DESTROY:
            end_run();
            PostQuitMessage(shell.saved ? 0 : 1);
            return 0;
        default:
            return DefWindowProcA(window, message, w_param, l_param);
    }
}

// The program's icon from its resources (icon 1, the first, which Explorer shows too) at the
// size asked; Windows' generic one where a program was built without them.
HICON program_icon(HINSTANCE instance, int size) {
    HANDLE icon = LoadImageA(instance, MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR);
    return icon != nullptr ? static_cast<HICON>(icon) : LoadIcon(nullptr, IDI_APPLICATION);
}

bool register_window_class(HINSTANCE instance) {
    WNDCLASSEXA window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = WndProc;
    window_class.hInstance = instance;
    window_class.hIcon = program_icon(instance, GetSystemMetrics(SM_CXICON));
    window_class.hIconSm = program_icon(instance, GetSystemMetrics(SM_CXSMICON));
    window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    window_class.lpszClassName = WINDOW_TITLE;
    return RegisterClassExA(&window_class) != 0;
}

// One frame: computed, then painted at once. A window with nothing to paint (minimised) still
// draws the frame, so the driver sees one drawing per computed frame whatever the window shows.
void compute_and_paint_frame(HWND window) {
    answer_screenshot_request();
    deliver_frame_computation();
    shell.frame_due = true;
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    if (shell.frame_due) {
        shell.frame_due = false;
        deliver_frame_drawing(&shell.client);
        ++shell.drawn_frames;
    }
}

int run_message_loop(HWND window) {
    for (;;) {
        MSG message;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
            TranslateMessage(&message);
            DispatchMessageA(&message);
            continue;
        }
        if (!shell.terminated) compute_and_paint_frame(window);
    }
}

void report_failed_save() {
    char text[1536];
    const char* target = autosave_target()[0] != '\0' ? autosave_target() : AUTOSAVE_FILE_NAME;
    std::snprintf(text, sizeof text, "The pool could not be saved in %s (%s); the previous file is kept.",
                  target, exit_save_failure().c_str());
    std::fprintf(stderr, "brinemere: %s\n", text);
    MessageBoxA(nullptr, text, WINDOW_TITLE, MB_OK | MB_ICONERROR);
}

// A pool saved under this window's own name: the name on the terminal (the window showed it).
void report_own_name() {
    const std::string target = autosave_target();
    if (target.empty() || target == AUTOSAVE_FILE_NAME) return;
    std::fprintf(stderr, "brinemere: the pool was saved as %s; %s is left as it is\n", target.c_str(),
                 AUTOSAVE_FILE_NAME);
}

constexpr const char* USAGE =
    "usage: brinemere [--record SESSION] [--set NAME=VALUE]... | --version | --help";

// The command line without the spaces around it.
std::string trimmed(const char* line) {
    std::string text(line != nullptr ? line : "");
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

// The command line's words; a word in double quotes may hold spaces.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    for (size_t at = 0; at < text.size();) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const bool quoted = text[at] == '"';
        const size_t from = quoted ? at + 1 : at;
        const size_t end = text.find(quoted ? '"' : ' ', from);
        words.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return words;
}

// "--record SESSION" and "--set NAME=VALUE" (repeatable); false for any other command line, with
// *problem set when a --set was refused.
bool read_command_line(const std::string& text, std::string* problem) {
    const std::vector<std::string> words = words_of(text);
    for (size_t i = 0; i < words.size(); ++i) {
        const bool has_value = i + 1 < words.size() && !words[i + 1].empty();
        if (words[i] == "--record" && has_value && shell.record_session.empty()) {
            shell.record_session = words[++i];
        } else if (words[i] == "--set" && has_value) {
            if (!apply_setting_text(words[++i], problem)) {
                *problem = "--set " + *problem;
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

// The factor the window starts with: BRINEMERE_SCALE's, else the screen's density's. The program
// says it handles the density itself, so that the system reports the screen's real one and does
// not stretch the window's picture on its own. False with the reason for a bad variable.
bool choose_first_pixel_factor(std::string* problem) {
    SetProcessDPIAware();
    HDC screen = GetDC(nullptr);
    shell.automatic_factor =
        pixel_factor_for_density(screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0);
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    shell.chosen_factor = shell.automatic_factor;
    const char* asked = std::getenv(PIXEL_FACTOR_VARIABLE);
    int factor = AUTOMATIC_PIXEL_FACTOR;
    if (asked == nullptr) return true;
    if (!read_pixel_factor(asked, &factor)) {
        *problem = std::string(PIXEL_FACTOR_VARIABLE) + " must be 1, 2, 3, 4 or auto, not \"" + asked + "\"";
        return false;
    }
    if (factor != AUTOMATIC_PIXEL_FACTOR) shell.chosen_factor = factor;
    return true;
}

// Above factor 1 the first window holds the first client area magnified; at 1 it keeps its size.
void outer_size_at_factor(int* width, int* height) {
    if (shell.chosen_factor == 1) return;
    RECT outer = {0, 0, FIRST_CLIENT_WIDTH * shell.chosen_factor, FIRST_CLIENT_HEIGHT * shell.chosen_factor};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    *width = outer.right - outer.left;
    *height = outer.bottom - outer.top;
}

void report(const char* text) {
    std::fprintf(stderr, "brinemere: %s\n", text);
    MessageBoxA(nullptr, text, WINDOW_TITLE, MB_OK | MB_ICONERROR);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show_command) {
    set_file_notice_reporter([](const char* notice) { std::fprintf(stderr, "brinemere: %s\n", notice); });
    set_slot_save_reporter([](const char* line) {
        std::fprintf(stderr, "brinemere: %s\n", line);
        std::fflush(stderr);
    });
    set_autosave_failure_reporter(
        [](const char* notice) { std::fprintf(stderr, "brinemere: %s\n", notice); });
    const std::string arguments = trimmed(command_line);
    if (arguments == "--help" || arguments == "-h" || arguments == "/?") {
        std::printf("%s\n", USAGE);
        MessageBoxA(nullptr, USAGE, WINDOW_TITLE, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (arguments == "--version") {
        const std::string version = std::string("brinemere ") + brinemere_version_line();
        std::printf("%s\n", version.c_str());
        MessageBoxA(nullptr, version.c_str(), WINDOW_TITLE, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    std::string refused;
    if (!read_command_line(arguments, &refused)) {
        report(refused.empty() ? USAGE : refused.c_str());
        return 2;
    }
    if (!shell.record_session.empty()) refused = refused_recording_name(shell.record_session, {});
    if (!refused.empty()) {
        report(refused.c_str());
        return 2;
    }
    std::string problem;
    if (!use_test_clock_reading(&problem) || !window_autosave_interval(&shell.autosave_interval, &problem)) {
        report(problem.c_str());
        return 1;
    }
    if (!choose_first_pixel_factor(&problem)) {
        report(problem.c_str());
        return 1;
    }
    if (!register_window_class(instance)) return 1;
    int outer_width = WINDOW_WIDTH, outer_height = WINDOW_HEIGHT;
    outer_size_at_factor(&outer_width, &outer_height);
    HWND window = CreateWindowExA(0, WINDOW_TITLE, WINDOW_TITLE, WS_OVERLAPPEDWINDOW, WINDOW_LEFT, WINDOW_TOP,
                                  outer_width, outer_height, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        if (!shell.problem.empty()) report(shell.problem.c_str());
        return 1;
    }
    ShowWindow(window, show_command);
    UpdateWindow(window);
    const int status = run_message_loop(window);
    if (shell.terminated && !shell.saved) report_failed_save();
    if (shell.terminated && shell.saved) report_own_name();
    if (!shell.session_written) {
        const std::string why = session_writer_failure();
        report((shell.record_session + ": the session could not be written whole" +
                (why.empty() ? std::string() : " (" + why + ")"))
                   .c_str());
        return 1;
    }
    return status;
}
