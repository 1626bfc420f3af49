// Mouse state record.
#include "graphics/Zel_mouse.h"

namespace {

// This is the one record that every function here reads or changes.
mouse_type mouse;

}  // namespace

void Zel_initialize_mouse() {
    mouse = mouse_type{MOUSE_UP, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
}

void Zel_set_mouse_position(int mouse_x, int mouse_y) {
    mouse.position = {static_cast<float>(mouse_x), static_cast<float>(mouse_y)};
}

void Zel_set_mouse_down() {
    mouse.button_status = MOUSE_JUST_PRESSED;
    // The press point is the position last set, so the position must be updated before this call.
    mouse.click = mouse.position;
}

void Zel_set_mouse_up() {
    mouse.button_status = MOUSE_JUST_RELEASED;
    mouse.unclick = mouse.position;
}

void Zel_compute_mouse() {
    // If a press and a release arrive in one frame, the status is already JUST_RELEASED here. It
    // then goes straight to up, and the press is never seen as held.
    if (mouse.button_status == MOUSE_JUST_PRESSED) {
        mouse.button_status = MOUSE_HELD;
    } else if (mouse.button_status == MOUSE_JUST_RELEASED) {
        mouse.button_status = MOUSE_UP;
    }
}

int Zel_get_mouse_button_status() {
    return mouse.button_status;
}

void Zel_get_mouse(mouse_type* out) {
    *out = mouse;
}
