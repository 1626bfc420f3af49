// Drawing of the pool: the dark outside with the pool's edge, the walls with their end caps and
// hover highlights, the cursor dab and the sparkles.
#pragma once

#include "world/pond.h"

constexpr int NUM_SPARKLES = 60;

struct sparkle_type {
    vector_2D_type position;
    int age;     // frames since it appeared
    float size;  // the largest half-length of its dash
};

// Every sparkle back at (0, 0) with size 0 and age = its index, so they reappear one per frame.
void initialize_display_pond(const pond_type* pond);
// Cursor dab, sparkles, boundary, walls, in that order, on the current (pool) view. Each
// sparkle that reappears takes one draw from the shared random generator.
void display_pond_graphics(const pond_type* pond);
void get_sparkle(int i, sparkle_type* out);
// The pond as it is now, on the current (pool) view.
void show_pond();
