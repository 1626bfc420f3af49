// The window as the graphics layer sees it: a client size and a way to show a finished frame.
#pragma once

#include <cstdint>

struct Zel_window {
    int client_width;
    int client_height;
    // Shows a finished frame: RGB555 pixels, rows top to bottom; null when running headless.
    void (*present)(const uint16_t* pixels, int width, int height, void* user);
    void* user;
};
