// Shared set-up for tests that drive the pool with window pixels: a 1000 x 1000 client area
// whose view spans -5000..5000 on both axes, so one pixel is exactly 10 pool units.
#pragma once

#include "graphics/Zel_graphics_library.h"

inline void use_pool_view() {
    set_window_size(1000, 1000);
    ortho2(-5000.0, 5000.0, -5000.0, 5000.0);
}

// Window pixels of a pool point on the 10-unit grid (y grows downwards on the screen).
inline int pixel_x(double pool_x) {
    return static_cast<int>((pool_x + 5000.0) / 10.0);
}
inline int pixel_y(double pool_y) {
    return static_cast<int>((5000.0 - pool_y) / 10.0);
}

// A point of the pool, for the simulation's grabbing and dragging, which take pool coordinates.
inline vector_2D_type pool_point(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}
