// The mouse as the input handlers see it: the last pointer position in client pixels and a
// button status that the window's events and the per-frame step move through a small cycle.
#pragma once

#include "core/Zel_types.h"

// Button status: up, pressed since the last frame, held, released since the last frame.
constexpr int MOUSE_UP = 0;
constexpr int MOUSE_JUST_PRESSED = 1;
constexpr int MOUSE_HELD = 2;
constexpr int MOUSE_JUST_RELEASED = 3;

struct mouse_type {
    int button_status;
    vector_2D_type position;  // client pixels, origin top left
    vector_2D_type click;     // position at the last press
    vector_2D_type unclick;   // position at the last release
};

void Zel_initialize_mouse();
void Zel_set_mouse_position(int mouse_x, int mouse_y);
void Zel_set_mouse_down();
void Zel_set_mouse_up();
// Once per frame: a press becomes held and a release becomes up.
void Zel_compute_mouse();
int Zel_get_mouse_button_status();
void Zel_get_mouse(mouse_type* out);
