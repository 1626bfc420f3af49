// The application shell: the program's one window, its event loop and the frame loop that
// computes and draws the pool. Each platform has its own (sdl_shell.cpp on Linux).
#pragma once

// What the command line asked for (null: not asked).
struct window_shell_options {
    const char* record_session;  // record the session into this file
    const char* replay_session;  // show this recorded session, then hand its pool to the user
};

// Opens the window, runs until it is closed (or SIGINT or SIGTERM arrives) and saves the
// pool on the way out. Returns the exit status: 0, or 1 when there is no display, the pool could
// not be saved, or a session file could not be read or written.
int run_window_shell(window_shell_options options);
