// Shared set-up for the graphics tests: a headless client area of a chosen size.
#pragma once

#include "graphics/Zel_graphics_library.h"

// Gives the graphics layer a fresh back buffer of w x h pixels with view 0 on the client
// pixels (one world unit per pixel, y up), colour 0 and thin lines.
inline void use_client(int w, int h) {
    static Zel_window window;
    window = Zel_window{w, h, nullptr, nullptr};
    ginit(&window);
    Zel_set_up_back_buffer(&window);
    resize_viewport(&window);
    ortho2(0, w, 0, h);
    color(0);
}
