// The application shell: the program's one window, its event loop and the frame loop that
// computes and draws the pool. Each desktop platform has its own (sdl_shell.cpp on Linux,
// win32_shell.cpp on Windows, which starts from its own WinMain).
#pragma once

// What the desktop shells share: the title, where the window first opens and the screenshot
// a test may ask for (written into the folder the program started in).
constexpr const char* WINDOW_TITLE = "Brinemere version 4.1";
constexpr int WINDOW_LEFT = 100;
constexpr int WINDOW_TOP = 100;
constexpr const char* SCREENSHOT = "brinemere_screenshot.png";

// What the command line asked for (null: not asked).
struct window_shell_options {
    const char* record_session;  // record the session into this file
    const char* replay_session;  // show this recorded session, then hand its pool to the user
};

// Opens the window, runs until it is closed (or SIGINT or SIGTERM arrives) and saves the
// pool on the way out. Returns the exit status: 0, or 1 when there is no display, the pool could
// not be saved, or a session file could not be read or written.
int run_window_shell(window_shell_options options);
