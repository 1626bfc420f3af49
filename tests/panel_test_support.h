// Shared set-up for the panel drawing tests: the panel view on a headless client, and the
// width of a string measured with the stroke font's own glyph table.
#pragma once

#include "graphics/Zel_characters.h"
#include "graphics/Zel_graphics_library.h"
#include "tests/graphics_test_support.h"
#include "ui/window_size.h"

// The smallest client area the app's window keeps (also its first size): the panels must read
// well there.
constexpr int PANEL_TEST_WIDTH = MIN_CLIENT_WIDTH;
constexpr int PANEL_TEST_HEIGHT = MIN_CLIENT_HEIGHT;

// A fresh client of w x h pixels filled with colour index `background`, with the panel view
// (the window as the unit square) as the interface sets it.
inline void use_panel_view(int w, int h, int background) {
    use_client(w, h);
    color(background);
    clear();
    ortho2(0, 1 / (static_cast<double>(w) / h), 0, 1);
}

// Pixels from a string's text position to the right end of its last stroke or advance.
inline int text_extent_in_pixels(const char* text) {
    static character_type table[NUM_CHARACTERS];
    static bool built = false;
    if (!built) initialize_Zel_characters(table);
    built = true;
    int x = 0, right = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        const character_type& g = table[static_cast<unsigned char>(*c) % NUM_CHARACTERS];
        for (int i = 0; i < g.num; ++i)
            if (x + g.x[i] > right) right = x + g.x[i];
        x += g.k;
        if (x > right) right = x;
    }
    return right;
}

// Pixel column and row of a point in panel coordinates on the panel view of that client.
inline int panel_column(double x) {
    return static_cast<int>(x * PANEL_TEST_WIDTH);
}
inline int panel_row(double y) {
    return static_cast<int>((1.0 - y) * PANEL_TEST_HEIGHT);
}
