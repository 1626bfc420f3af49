// Buttons: table set-up, placement, hit test, and the colours of each style and state.
#include <gtest/gtest.h>

#include <string>

#include "graphics/Zel_buttons.h"
#include "graphics/Zel_graphics_library.h"
#include "tests/graphics_test_support.h"

namespace {

// Named for palette indices 17 to 21: the hover cases pair colour 18 with GREY_18 and colour 19
// with GREY_19.
const uint16_t WATER = Zel_rgb555(50, 80, 100);
const uint16_t BLACK = Zel_rgb555(0, 0, 0);
const uint16_t WHITE = Zel_rgb555(255, 255, 255);
const uint16_t GREY_17 = Zel_rgb555(95, 95, 95);
const uint16_t GREY_18 = Zel_rgb555(127, 127, 127);
const uint16_t GREY_19 = Zel_rgb555(159, 159, 159);
const uint16_t GREY_20 = Zel_rgb555(191, 191, 191);
const uint16_t GREY_21 = Zel_rgb555(223, 223, 223);

// A 200 x 200 client showing the unit panel view over water, and a table of n buttons.
void start(uint16_t n) {
    // The view maps the unit square onto 200 pixels each way, so a panel coordinate times 200
    // gives the pixel; for example 0.2 lands on pixel 40.
    use_client(200, 200);
    ortho2(0, 1, 0, 1);
    // Colour 27 must clear to WATER: the first test counts all 40000 pixels as WATER while its
    // button is disabled.
    color(27);
    clear();
    // Each call resets the table, so every loop case below starts from fresh defaults rather than
    // the previous case's style, colour or state.
    Zel_initialize_buttons();
    Zel_set_number_of_buttons(n);
}

// Button 0 at pixels 40-140 across and rows 80-120, enabled.
void place_button(button_style style, button_state state) {
    // Width 0.5 and height 0.2 put the right edge at 0.7 and the top at 0.6, which is 140 and 120
    // in pixels.
    Zel_set_button_left_bottom(0, 0.2f, 0.4f);
    Zel_set_button_width_and_height(0, 0.5f, 0.2f);
    Zel_set_button_style(0, style);
    Zel_set_button_state(0, state);
    Zel_set_button_to_enabled(0);
}

// The pixel a panel point lands on.
uint16_t at(double x, double y) {
    int px, py;
    // Reads the back buffer straight after Zel_show_buttons, through the same view set in start;
    // for example (0.25, 0.55) gives pixel (50, 110), inside the fill and clear of the edges and
    // the name.
    map_world_coordinate_to_screen_coordinate(static_cast<float>(x), static_cast<float>(y), &px, &py);
    return Zel_back_buffer_pixel(px, py);
}

TEST(Buttons, FreshSlotIsDisabledAndDrawsAsGreyButtonWhenEnabled) {
    start(1);
    const Zel_button_type b = Zel_get_button(0);
    EXPECT_EQ(0, b.enabled);
    EXPECT_EQ(std::string("BUTTON"), b.name);
    EXPECT_EQ(BUTTON_NORMAL_STYLE, b.style);
    EXPECT_EQ(BUTTON_NULL_STATE, b.state);
    EXPECT_EQ(1, b.color_index2);
    // A fresh slot draws only after it is placed and enabled; the disable and re-enable below show
    // that the enabled flag alone decides whether anything is drawn.
    place_button(BUTTON_NORMAL_STYLE, BUTTON_NULL_STATE);
    Zel_set_button_to_disabled(0);
    Zel_show_buttons();
    EXPECT_EQ(200 * 200, count_pixels(WATER));
    Zel_set_button_to_enabled(0);
    Zel_show_buttons();
    EXPECT_EQ(GREY_18, at(0.25, 0.55));
    EXPECT_GT(count_pixels(GREY_21), 20);  // the name
    EXPECT_EQ(GREY_17, at(0.2, 0.5));      // left edge
    EXPECT_EQ(GREY_17, at(0.45, 0.4));     // bottom edge
    EXPECT_EQ(GREY_20, at(0.45, 0.6));     // top edge
    EXPECT_EQ(GREY_20, at(0.7, 0.5));      // right edge
    // The single white pixel sits 0.02 in from the top right corner, at (0.68, 0.6); the white
    // count of 1 shows nothing else in the button is white.
    EXPECT_EQ(WHITE, at(0.7 - 0.02, 0.6));
    // At 0.18, just outside the left edge at 0.2.
    EXPECT_EQ(BLACK, at(0.18, 0.5));  // shadow down the left
    EXPECT_EQ(1, count_pixels(WHITE));
}

TEST(Buttons, HoverLightensOnlyGrey18) {
    struct Case {
        int colour;
        button_state state;
        uint16_t fill;
    };
    // Only colour 18 under the cursor changes its fill. Pressing keeps GREY_18, colour 8 keeps its
    // own red under hover, and colour 19 stays GREY_19.
    const Case cases[] = {{18, BUTTON_NULL_STATE, GREY_18},
                          {18, BUTTON_CURSOR_OVER, GREY_19},
                          {18, BUTTON_CURSOR_PRESSING, GREY_18},
                          {8, BUTTON_CURSOR_OVER, Zel_rgb555(200, 60, 60)},
                          {19, BUTTON_NULL_STATE, GREY_19}};
    for (const Case& c : cases) {
        start(1);
        place_button(BUTTON_NORMAL_STYLE, c.state);
        Zel_set_button_color(0, c.colour);
        Zel_show_buttons();
        EXPECT_EQ(c.fill, at(0.25, 0.55)) << "colour " << c.colour << " state " << int(c.state);
    }
}

TEST(Buttons, PressedButtonHasGrey19EdgesAndNoCorner) {
    start(1);
    place_button(BUTTON_NORMAL_STYLE, BUTTON_CURSOR_PRESSING);
    // Colour 35 is expected to draw as rgb (100, 255, 50), which is what the name's pixel count
    // looks for.
    Zel_set_button_font_color(0, 35);
    Zel_show_buttons();
    EXPECT_EQ(GREY_19, at(0.2, 0.5));
    EXPECT_EQ(GREY_19, at(0.45, 0.4));
    EXPECT_EQ(GREY_19, at(0.45, 0.6));
    EXPECT_EQ(GREY_19, at(0.7, 0.5));
    EXPECT_EQ(0, count_pixels(WHITE));
    // While pressed, all four edges share GREY_19, so neither bevel colour and no corner pixel
    // appears.
    EXPECT_EQ(0, count_pixels(GREY_17) + count_pixels(GREY_20));
    EXPECT_GT(count_pixels(Zel_rgb555(100, 255, 50)), 20);  // the name in its font colour
}

TEST(Buttons, EmptyAndInsetStylesDrawFramesOnly) {
    start(1);
    place_button(BUTTON_EMPTY_STYLE, BUTTON_CURSOR_OVER);
    // The empty style keeps the normal left edge colour but draws no fill and no name.
    Zel_show_buttons();
    EXPECT_EQ(WATER, at(0.25, 0.55));
    EXPECT_EQ(0, count_pixels(GREY_21));
    EXPECT_EQ(GREY_17, at(0.2, 0.5));
    start(1);
    place_button(BUTTON_INSET_STYLE, BUTTON_NULL_STATE);
    Zel_show_buttons();
    // The inset style swaps the shading, with a GREY_20 left edge and a GREY_18 top, and it draws
    // no shadow.
    EXPECT_EQ(WATER, at(0.45, 0.5));
    EXPECT_EQ(GREY_20, at(0.2, 0.5));
    EXPECT_EQ(GREY_18, at(0.45, 0.6));
    // With h = 0.2, the right side moves in by 0.04, from 0.7 to 0.66, so 0.7 itself shows water.
    EXPECT_EQ(GREY_18, at(0.66, 0.5));  // the right side is set in by 0.2 h
    EXPECT_EQ(WATER, at(0.7, 0.5));
    EXPECT_EQ(0, count_pixels(BLACK));
}

TEST(Buttons, ArrowsDrawAShadowAndALitSymbol) {
    const button_style arrows[] = {BUTTON_UP_ARROW_STYLE,    BUTTON_DOWN_ARROW_STYLE, BUTTON_LEFT_ARROW_STYLE,
                                   BUTTON_RIGHT_ARROW_STYLE, BUTTON_IN_ARROW_STYLE,   BUTTON_OUT_ARROW_STYLE};
    for (button_style style : arrows) {
        struct Case {
            button_state state;
            bool shadow;
            uint16_t symbol;
        };
        // Whatever the arrow style, the symbol is GREY_20 when idle and white under the cursor.
        // Pressing removes the black shadow but keeps the white symbol.
        const Case cases[] = {{BUTTON_NULL_STATE, true, GREY_20},
                              {BUTTON_CURSOR_OVER, true, WHITE},
                              {BUTTON_CURSOR_PRESSING, false, WHITE}};
        for (const Case& c : cases) {
            start(1);
            place_button(style, c.state);
            Zel_show_buttons();
            EXPECT_GT(count_pixels(c.symbol), 10) << "style " << int(style) << " state " << int(c.state);
            EXPECT_EQ(c.shadow, count_pixels(BLACK) > 10)
                << "style " << int(style) << " state " << int(c.state);
            EXPECT_EQ(0, count_pixels(GREY_18));  // no body
        }
    }
    start(1);
    place_button(BUTTON_OUT_ARROW_STYLE, BUTTON_NULL_STATE);
    Zel_show_buttons();
    EXPECT_EQ(GREY_20, at(0.45, 0.5));            // the bar across the middle
    // With w = 0.5, the shadow offset is 0.1, so the sample point moves from (0.45, 0.5) to (0.35,
    // 0.4).
    EXPECT_EQ(BLACK, at(0.45 - 0.1, 0.5 - 0.1));  // its shadow 0.2 w down and left
}

TEST(Buttons, InvisibleButtonDrawsNothingButIsHit) {
    start(1);
    place_button(BUTTON_INVISIBLE_STYLE, BUTTON_CURSOR_OVER);
    Zel_show_buttons();
    EXPECT_EQ(200 * 200, count_pixels(WATER));
    // The hit test ignores the style, so a button that draws nothing still reports the cursor over
    // it.
    EXPECT_EQ(1, Zel_cursor_over_button(0, 0.3f, 0.5f));
}

TEST(Buttons, HitTestIsStrictOnEveryEdge) {
    start(1);
    place_button(BUTTON_NORMAL_STYLE, BUTTON_NULL_STATE);
    // The button is disabled here yet still hit at its centre, which shows the hit test does not
    // look at the enabled flag.
    Zel_set_button_to_disabled(0);
    const Zel_button_type b = Zel_get_button(0);
    struct Case {
        float x, y;
        int over;
    };
    // The edge cases reuse the stored floats, so each point lies exactly on an edge; any point on
    // an edge or corner is outside, while (0.2001, 0.4001), just inside, counts as over.
    const Case cases[] = {{0.3f, 0.5f, 1},     {b.left, 0.5f, 0}, {b.right, 0.5f, 0},
                          {0.3f, b.bottom, 0}, {0.3f, b.top, 0},  {b.left, b.top, 0},
                          {0.1f, 0.5f, 0},     {0.3f, 0.7f, 0},   {0.2001f, 0.4001f, 1}};
    for (const Case& c : cases) EXPECT_EQ(c.over, Zel_cursor_over_button(0, c.x, c.y)) << c.x << "," << c.y;
}

TEST(Buttons, SettersAndPlacement) {
    start(3);
    Zel_set_button_left_bottom(0, 0.1f, 0.2f);
    Zel_set_button_width_and_height(0, 0.14f, 0.03f);
    // 0.1 + 0.14 gives the right edge 0.24 and 0.2 + 0.03 the top 0.23; the centre is their
    // midpoint, (0.17, 0.215).
    EXPECT_FLOAT_EQ(0.24f, Zel_button_right(0));
    EXPECT_FLOAT_EQ(0.23f, Zel_button_top(0));
    EXPECT_FLOAT_EQ(0.17f, Zel_button_center(0).x);
    EXPECT_FLOAT_EQ(0.215f, Zel_button_center(0).y);

    Zel_set_button_left_bottom(0, 0.5f, 0.5f);
    Zel_set_button_width_and_height(0, 0.2f, 0.05f);
    Zel_set_button_width_and_height(1, 0.1f, 0.04f);
    Zel_put_this_button_to_the_left_of_that_button(1, 0, 0.01f);
    EXPECT_FLOAT_EQ(0.29f, Zel_button_left(1));
    EXPECT_FLOAT_EQ(0.11f, Zel_button_left(0) - Zel_button_right(1));
    EXPECT_FLOAT_EQ(0.5f, Zel_button_bottom(1));
    Zel_put_this_button_to_the_right_of_that_button(2, 0, 0.01f);
    // The left of button 2 is button 0's left 0.5, plus its width 0.2, plus the gap 0.01, which
    // gives 0.71; the bottom edges line up.
    EXPECT_FLOAT_EQ(0.71f, Zel_button_left(2));
    EXPECT_FLOAT_EQ(0.5f, Zel_button_bottom(2));
    Zel_put_this_button_below_that_button(1, 0, 0.01f);
    // Placing below also lines the left edges up, moving button 1 back to 0.5.
    EXPECT_FLOAT_EQ(0.5f, Zel_button_left(1));
    EXPECT_FLOAT_EQ(0.44f, Zel_button_bottom(1));
    EXPECT_FLOAT_EQ(0.48f, Zel_button_top(1));

    const std::string long_name(80, 'x');
    Zel_set_button_name(2, long_name.c_str());
    // A longer name keeps only its first 63 characters.
    EXPECT_EQ(long_name.substr(0, 63), Zel_get_button(2).name);
}

TEST(ButtonsDeathTest, CountAndIndexAreGuarded) {
    start(2);
    // Each call dies on the assertion text given; index 2 is out of range because the table holds
    // only 2 buttons.
    EXPECT_DEATH(Zel_set_number_of_buttons(MAX_BUTTONS + 1), "buttons.number_of_buttons <= MAX_BUTTONS");
    EXPECT_DEATH(Zel_set_button_name(2, "Go"), "button_index < buttons.number_of_buttons");
    EXPECT_DEATH(Zel_set_button_left_bottom(5, 0, 0), "button_index < buttons.number_of_buttons");
    EXPECT_DEATH(Zel_set_button_width_and_height(2, 1, 1), "button_index < buttons.number_of_buttons");
}

}  // namespace
