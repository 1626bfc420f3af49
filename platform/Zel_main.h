// The application shell on SDL2: the program's one window, its event loop and the frame
// loop that computes and draws the pool.
#pragma once

// Opens the window, runs until it is closed (or SIGINT or SIGTERM arrives) and saves the
// pool on the way out. Returns the exit status: 0, or 1 when there is no display or the
// pool could not be saved.
int Zel_main();
