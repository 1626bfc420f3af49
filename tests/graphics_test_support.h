// Shared set-up for the graphics tests: a headless client area of a chosen size.
#pragma once

#include <vector>

#include "graphics/Zel_graphics_library.h"

// Gives the graphics layer a fresh black back buffer of w x h pixels, colour 0, thin lines
// and view 0 at one world unit per pixel, y up: world (x, y) lands on pixel (x, h - y).
inline void use_client(int w, int h) {
    static Zel_window window;
    window = Zel_window{w, h, nullptr, nullptr};
    ginit(&window);
    Zel_set_up_back_buffer(&window);
    resize_viewport(&window);
    ortho2(0, h, 0, h);
    linewidth(0);
    color(0);
    clear();
}

// How many pixels of the back buffer hold the given value.
inline int count_pixels(uint16_t value) {
    int n = 0;
    for (int y = 0; y < Zel_back_buffer_height(); ++y)
        for (int x = 0; x < Zel_back_buffer_width(); ++x) n += Zel_back_buffer_pixel(x, y) == value;
    return n;
}

// How many pixels differ from black.
inline int count_painted() {
    return Zel_back_buffer_width() * Zel_back_buffer_height() - count_pixels(0);
}

inline bool painted(int x, int y) {
    return Zel_back_buffer_pixel(x, y) != 0;
}

// A copy of the whole back buffer.
inline std::vector<uint16_t> snapshot() {
    const uint16_t* p = Zel_back_buffer_pixels();
    return p ? std::vector<uint16_t>(p, p + Zel_back_buffer_width() * Zel_back_buffer_height())
             : std::vector<uint16_t>();
}
