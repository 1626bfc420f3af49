// Button table and its drawing: bodies with bevelled edges and shadows, frames, arrows.
#define ZEL_MODULE "Zel_buttons"
#include "graphics/Zel_buttons.h"
#include "graphics/Zel_palette.h"

#include <cstring>
#include <initializer_list>

#include "core/Zel_assert.h"
#include "graphics/Zel_characters.h"
#include "graphics/Zel_graphics_library.h"

namespace {

// Palette indices of the button look: black and white, and four steps of the first grey ramp.
constexpr int SHADOW_COLOR = BLACK;
constexpr int HIGHLIGHT_COLOR = WHITE;
constexpr int DARK_EDGE_COLOR = GREY;
// Grey buttons are recognised by this exact index in draw_body_button; a button of any other fill
// colour looks the same whether or not the cursor is over it.
constexpr int BUTTON_GREY = MID_GREY;
constexpr int LIT_BUTTON_GREY = LIGHT_GREY;  // a grey button under the cursor, a pressed button's edges
constexpr int LIGHT_EDGE_COLOR = LIGHTER_GREY;

// The button table: every slot, how many are in use, and the size their names are drawn at.
struct buttons_state_type {
    // Zel_show_buttons draws only the first number_of_buttons slots, but slot() accepts any index
    // below MAX_BUTTONS.
    Zel_button_type button[MAX_BUTTONS];
    uint16_t number_of_buttons;
    // One value for every button, passed to char_size before each name is drawn.
    float font_size;
};

// Every slot starts zeroed with an empty name; Zel_initialize_buttons still has to run to give the
// slots their default colours and names.
buttons_state_type buttons = {.button = {}, .number_of_buttons = 0, .font_size = 10};

// Checks only against the table's capacity, not the count in use, so the colour, style, state and
// placement calls below work on any slot.
Zel_button_type& slot(uint16_t button_index) {
    ZEL_ASSERT(button_index < MAX_BUTTONS);
    return buttons.button[button_index];
}

// Every call that moves or resizes a button ends here. Example: left 10 and width 40 give right
// 50. The sum is taken in double and rounded to float once.
void calculate_right_and_top(Zel_button_type& b) {
    b.right = static_cast<float>(static_cast<double>(b.left) + b.width);
    b.top = static_cast<float>(static_cast<double>(b.bottom) + b.height);
}

struct point {
    double x;
    double y;
};

// A polyline through the points, each shifted by (o, o).
void stroke(std::initializer_list<point> points, double o) {
    const point* p = points.begin();
    move2(p->x + o, p->y + o);
    for (++p; p != points.end(); ++p) draw2(p->x + o, p->y + o);
}

// Arrow heads are two strokes of length a = 0.3 * width at 45 degrees, and shafts stop 0.1 * width
// short of the tail-side edge. Example: left 0 and width 20 give a = 6 and a left arrow from x =
// 18 to x = 0, its head reaching back to x = 6. Vertical arrows also use the width, not the
// height. The in style draws a plus, the out style a minus.
void draw_arrow_symbol(const Zel_button_type& b, double o) {
    const double w = b.width, L = b.left, R = b.right, B = b.bottom, T = b.top;
    const double a = 0.3 * w, M = B + 0.5 * b.height, X = L + 0.5 * w;
    switch (b.style) {
        case BUTTON_LEFT_ARROW_STYLE:
            stroke({{R - 0.1 * w, M}, {L, M}, {L + a, M + a}}, o);
            stroke({{L, M}, {L + a, M - a}}, o);
            break;
        case BUTTON_RIGHT_ARROW_STYLE:
            stroke({{L + 0.1 * w, M}, {R, M}, {R - a, M + a}}, o);
            stroke({{R, M}, {R - a, M - a}}, o);
            break;
        case BUTTON_UP_ARROW_STYLE:
            stroke({{X, B + 0.1 * w}, {X, T}, {X - a, T - a}}, o);
            stroke({{X, T}, {X + a, T - a}}, o);
            break;
        case BUTTON_DOWN_ARROW_STYLE:
            stroke({{X, T - 0.1 * w}, {X, B}, {X - a, B + a}}, o);
            stroke({{X, B}, {X + a, B + a}}, o);
            break;
        case BUTTON_IN_ARROW_STYLE:
            stroke({{L + 0.1 * w, M}, {R - 0.1 * w, M}}, o);
            stroke({{X, B + 0.1 * w}, {X, T - 0.1 * w}}, o);
            break;
        case BUTTON_OUT_ARROW_STYLE:
            stroke({{L + 0.1 * w, M}, {R - 0.1 * w, M}}, o);
            break;
        default:
            break;
    }
}

// A black shadow down and to the left, then the symbol; pressed, the symbol sits white on
// the shadow's place, as if pushed in.
void draw_arrow_button(const Zel_button_type& b) {
    // It is negative, so as an offset it moves the symbol down and left by a fifth of the width,
    // e.g. 4 units for width 20.
    const double shadow = -0.2 * b.width;
    linewidth(2);
    // A pressed button draws only one copy, in white at the shadow's place, so the raised symbol
    // disappears.
    if (b.state == BUTTON_CURSOR_PRESSING) {
        color(HIGHLIGHT_COLOR);
        draw_arrow_symbol(b, shadow);
    } else {
        color(SHADOW_COLOR);
        draw_arrow_symbol(b, shadow);
        // Hovering brightens the symbol from the light edge grey to white.
        color(b.state == BUTTON_CURSOR_OVER ? HIGHLIGHT_COLOR : LIGHT_EDGE_COLOR);
        draw_arrow_symbol(b, 0);
    }
    linewidth(1);
}

// Body, name, bevelled edges, corner highlight and shadow; the empty style only has the frame.
void draw_body_button(const Zel_button_type& b) {
    const double h = b.height, L = b.left, R = b.right, B = b.bottom, T = b.top;
    const bool pressing = b.state == BUTTON_CURSOR_PRESSING;
    // Only the normal style fills the body and draws the name; the empty style goes on to the
    // edges and the shadow alone.
    if (b.style == BUTTON_NORMAL_STYLE) {
        int fill = b.color_index;
        if (fill == BUTTON_GREY) fill = b.state == BUTTON_CURSOR_OVER ? LIT_BUTTON_GREY : BUTTON_GREY;
        color(fill);
        rectf(L, B, R, T);
        color(b.font_color_index);
        // The name starts 0.4 of the height in from the left and 0.2 of it up from the bottom,
        // e.g. 8 and 4 for height 20.
        cmov2(L + 0.4 * h, B + 0.2 * h);
        char_size(buttons.font_size);
        charstr(b.name);
    }
    linewidth(2);
    // Dark left and bottom edges with light top and right edges make the button look raised;
    // pressing paints both in the same lit grey, so the bevel flattens.
    color(pressing ? LIT_BUTTON_GREY : DARK_EDGE_COLOR);
    stroke({{L, T}, {L, B}, {R, B}}, 0);
    color(pressing ? LIT_BUTTON_GREY : LIGHT_EDGE_COLOR);
    stroke({{L, T}, {R, T}, {R, B}}, 0);
    if (!pressing) {
        color(HIGHLIGHT_COLOR);
        // One white point just left of the top-right corner, drawn only while the button is not
        // pressed.
        pnt2(R - 0.1 * h, T);
    }
    color(SHADOW_COLOR);
    // The shadow is drawn in every state, 0.1 of the height down and to the left of the left and
    // bottom edges.
    stroke({{L - 0.1 * h, T - 0.1 * h}, {L - 0.1 * h, B - 0.1 * h}, {R - 0.1 * h, B - 0.1 * h}}, 0);
    linewidth(1);
}

// A grouping frame: light left and bottom, darker top and right set in from the corners.
void draw_inset_button(const Zel_button_type& b) {
    const double h = b.height, L = b.left, R = b.right, B = b.bottom, T = b.top;
    linewidth(3);
    color(LIGHT_EDGE_COLOR);
    stroke({{L, T}, {L, B}, {R, B}}, 0);
    color(BUTTON_GREY);
    // The darker top runs from 0.2 of the height inside the left edge to 0.2 inside the right
    // edge, and the right edge is drawn on that inner line, which leaves gaps at the corners.
    stroke({{L + 0.2 * h, T}, {R - 0.2 * h, T}, {R - 0.2 * h, B}}, 0);
    linewidth(1);
}

void show_button(uint16_t b) {
    const Zel_button_type& button_b = buttons.button[b];
    // Styles not listed here, such as null and invisible, draw nothing.
    switch (button_b.style) {
        case BUTTON_NORMAL_STYLE:
        case BUTTON_EMPTY_STYLE:
            draw_body_button(button_b);
            break;
        case BUTTON_INSET_STYLE:
            draw_inset_button(button_b);
            break;
        case BUTTON_UP_ARROW_STYLE:
        case BUTTON_DOWN_ARROW_STYLE:
        case BUTTON_LEFT_ARROW_STYLE:
        case BUTTON_RIGHT_ARROW_STYLE:
        case BUTTON_IN_ARROW_STYLE:
        case BUTTON_OUT_ARROW_STYLE:
            draw_arrow_button(button_b);
            break;
        default:
            break;
    }
}

}  // namespace

// This call also sets the count in use to 0. After it, the name, size and position setters fail
// their checks until Zel_set_number_of_buttons is called.
void Zel_initialize_buttons() {
    buttons.font_size = 10;
    buttons.number_of_buttons = 0;
    for (Zel_button_type& b : buttons.button) {
        b = Zel_button_type{};
        b.enabled = 0;
        b.color_ramp = 0;
        b.color_index = 18;
        b.font_color_index = 21;
        b.color_index2 = 1;
        b.state = BUTTON_NULL_STATE;
        b.style = BUTTON_NORMAL_STYLE;
        // "BUTTON" and its terminator fit easily in the 64-byte name.
        std::strcpy(b.name, "BUTTON");
    }
}

// The count bounds the name, size and position setters and the drawing loop, so set it before
// those calls.
void Zel_set_number_of_buttons(uint16_t num) {
    buttons.number_of_buttons = num;
    ZEL_ASSERT(buttons.number_of_buttons <= MAX_BUTTONS);
}

void Zel_set_button_name(uint16_t button_index, const char* name) {
    ZEL_ASSERT(button_index < buttons.number_of_buttons);
    // strncpy adds no terminator when the source has 63 or more characters, so the last byte is
    // set by hand; a 70-character name keeps its first 63.
    std::strncpy(buttons.button[button_index].name, name, BUTTON_NAME_LENGTH - 1);
    buttons.button[button_index].name[BUTTON_NAME_LENGTH - 1] = '\0';
}

void Zel_set_button_width_and_height(uint16_t button_index, float width, float height) {
    ZEL_ASSERT(button_index < buttons.number_of_buttons);
    buttons.button[button_index].width = width;
    buttons.button[button_index].height = height;
    calculate_right_and_top(buttons.button[button_index]);
}

void Zel_set_button_left_bottom(uint16_t button_index, float left, float bottom) {
    ZEL_ASSERT(button_index < buttons.number_of_buttons);
    buttons.button[button_index].left = left;
    buttons.button[button_index].bottom = bottom;
    calculate_right_and_top(buttons.button[button_index]);
}

void Zel_put_this_button_to_the_right_of_that_button(uint16_t this_button, uint16_t that_button,
                                                     float spacing) {
    Zel_button_type& b = slot(this_button);
    const Zel_button_type& that = slot(that_button);
    // The button gets the same bottom edge and starts spacing past that button's right edge; it
    // keeps its own size. Example: that.right 50 and spacing 5 give left 55.
    b.left = static_cast<float>(static_cast<double>(that.right) + spacing);
    b.bottom = that.bottom;
    calculate_right_and_top(b);
}

void Zel_put_this_button_to_the_left_of_that_button(uint16_t this_button, uint16_t that_button,
                                                    float spacing) {
    Zel_button_type& b = slot(this_button);
    const Zel_button_type& that = slot(that_button);
    // Example: that.left 100, that.width 40 and spacing 5 give left 55; a 40-wide button then ends
    // at 95, a gap of 5.
    b.left = static_cast<float>(static_cast<double>(that.left) - that.width - spacing);
    b.bottom = that.bottom;
    calculate_right_and_top(b);
}

void Zel_put_this_button_below_that_button(uint16_t this_button, uint16_t that_button, float spacing) {
    Zel_button_type& b = slot(this_button);
    const Zel_button_type& that = slot(that_button);
    // Example: that.bottom 100, that.height 20 and spacing 4 give bottom 76, so a 20-high button
    // tops out at 96.
    b.bottom = static_cast<float>(static_cast<double>(that.bottom) - that.height - spacing);
    b.left = that.left;
    calculate_right_and_top(b);
}

void Zel_set_button_color(uint16_t button_index, int c) {
    slot(button_index).color_index = c;
}
void Zel_set_button_font_color(uint16_t button_index, int c) {
    slot(button_index).font_color_index = c;
}
void Zel_set_button_style(uint16_t button_index, button_style new_style) {
    slot(button_index).style = new_style;
}
void Zel_set_button_state(uint16_t button_index, button_state new_state) {
    slot(button_index).state = new_state;
}
void Zel_set_button_to_enabled(uint16_t button_index) {
    slot(button_index).enabled = 1;
}
void Zel_set_button_to_disabled(uint16_t button_index) {
    slot(button_index).enabled = 0;
}
int Zel_button_enabled(uint16_t button_index) {
    return slot(button_index).enabled;
}
void Zel_set_button_font_size(uint16_t, float new_font_size) {
    buttons.font_size = new_font_size;
}
float Zel_button_left(uint16_t button_index) {
    return slot(button_index).left;
}
float Zel_button_right(uint16_t button_index) {
    return slot(button_index).right;
}
float Zel_button_bottom(uint16_t button_index) {
    return slot(button_index).bottom;
}
float Zel_button_top(uint16_t button_index) {
    return slot(button_index).top;
}

vector_2D_type Zel_button_center(uint16_t button_index) {
    const Zel_button_type& b = slot(button_index);
    // The midpoints are computed in double and rounded to float once.
    return vector_2D_type{static_cast<float>(b.left + (static_cast<double>(b.right) - b.left) * 0.5),
                          static_cast<float>(b.bottom + (static_cast<double>(b.top) - b.bottom) * 0.5)};
}

Zel_button_type Zel_get_button(uint16_t button_index) {
    // The record is returned by value, so changing the result leaves the table as it was.
    return slot(button_index);
}

int Zel_cursor_over_button(uint16_t button_index, float cursor_x, float cursor_y) {
    const Zel_button_type& b = slot(button_index);
    // Points on an edge count as outside: with left 0 and right 50, a cursor at x = 50 gives 0.
    return b.left < cursor_x && cursor_x < b.right && b.bottom < cursor_y && cursor_y < b.top ? 1 : 0;
}

void Zel_show_buttons() {
    // Disabled and invisible buttons are skipped, and later buttons draw over earlier ones.
    for (uint16_t b = 0; b < buttons.number_of_buttons; ++b)
        if (buttons.button[b].enabled && buttons.button[b].style != BUTTON_INVISIBLE_STYLE) show_button(b);
}
