// On-screen buttons: a fixed table of named rectangles in world coordinates with colours,
// a style, an enabled flag and a hover/press state; placement helpers, a hit test, drawing.
#pragma once

#include <cstdint>

#include "core/Zel_types.h"

constexpr int MAX_BUTTONS = 100;
constexpr int BUTTON_NAME_LENGTH = 64;  // 63 characters and the terminator

enum button_style : int8_t {
    BUTTON_NULL_STYLE = -1,
    BUTTON_NORMAL_STYLE = 0,
    BUTTON_INSET_STYLE = 1,
    BUTTON_EMPTY_STYLE = 2,
    BUTTON_INVISIBLE_STYLE = 3,
    BUTTON_UP_ARROW_STYLE = 4,
    BUTTON_DOWN_ARROW_STYLE = 5,
    BUTTON_LEFT_ARROW_STYLE = 6,
    BUTTON_RIGHT_ARROW_STYLE = 7,
    BUTTON_IN_ARROW_STYLE = 8,
    BUTTON_OUT_ARROW_STYLE = 9,
    BUTTON_NUM_STYLES = 10,
};

enum button_state : int8_t {
    BUTTON_NULL_STATE = -1,  // cursor elsewhere
    BUTTON_CURSOR_OVER = 0,
    BUTTON_CURSOR_PRESSING = 1,
    BUTTON_NUM_STATES = 2,
};

// right = left + width and top = bottom + height hold after every setter.
struct Zel_button_type {
    int color_ramp;
    int enabled;
    button_style style;
    int color_index;
    int color_index2;
    int font_color_index;
    int state;
    float left;
    float right;
    float bottom;
    float top;
    float width;
    float height;
    char name[BUTTON_NAME_LENGTH];
};

// Every slot disabled, grey 18 with grey-223 text, normal style, named "BUTTON".
void Zel_initialize_buttons();
void Zel_set_number_of_buttons(uint16_t num);
// Names longer than 63 characters are cut to 63.
void Zel_set_button_name(uint16_t button_index, const char* name);
void Zel_set_button_width_and_height(uint16_t button_index, float width, float height);
void Zel_set_button_left_bottom(uint16_t button_index, float left, float bottom);
void Zel_put_this_button_to_the_right_of_that_button(uint16_t this_button, uint16_t that_button,
                                                     float spacing);
// Uses that button's width (height below), so the gap is spacing only for equal sizes.
void Zel_put_this_button_to_the_left_of_that_button(uint16_t this_button, uint16_t that_button,
                                                    float spacing);
void Zel_put_this_button_below_that_button(uint16_t this_button, uint16_t that_button, float spacing);
void Zel_set_button_color(uint16_t button_index, int c);
void Zel_set_button_font_color(uint16_t button_index, int c);
void Zel_set_button_style(uint16_t button_index, button_style new_style);
void Zel_set_button_state(uint16_t button_index, button_state new_state);
void Zel_set_button_to_enabled(uint16_t button_index);
void Zel_set_button_to_disabled(uint16_t button_index);
int Zel_button_enabled(uint16_t button_index);
// One size for all buttons; the font has a single size, so nothing drawn changes.
void Zel_set_button_font_size(uint16_t button_index, float new_font_size);
float Zel_button_left(uint16_t button_index);
float Zel_button_right(uint16_t button_index);
float Zel_button_bottom(uint16_t button_index);
float Zel_button_top(uint16_t button_index);
vector_2D_type Zel_button_center(uint16_t button_index);
// A copy of a button's record.
Zel_button_type Zel_get_button(uint16_t button_index);
// 1 when the cursor is strictly inside the rectangle; style, enabled and state do not count.
int Zel_cursor_over_button(uint16_t button_index, float cursor_x, float cursor_y);
// Draws the enabled, visible buttons in table order on the current view.
void Zel_show_buttons();
