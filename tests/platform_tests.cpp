// The window shell's key table: SDL key codes to the virtual-key codes press_key expects.
#include <gtest/gtest.h>

#include "platform/Zel_keys.h"
#include "platform/pixel_scale.h"

namespace {

// Letters map to their upper-case ASCII codes (a gives 0x41) and the arrows to 0x25 to 0x28. The
// last row checks that keys outside the table, such as F2, Return and keypad 5, come back as 0.
TEST(Keys, SdlKeysBecomeVirtualKeyCodes) {
    struct key_case {
        SDL_Keycode sdl;
        unsigned short virtual_key;
    };
    const key_case cases[] = {
        {SDLK_F1, 0x70},     {SDLK_KP_PLUS, 0x6B},     {SDLK_KP_MINUS, 0x6D},
        {SDLK_EQUALS, 0xBB}, {SDLK_MINUS, 0xBD},       {SDLK_DELETE, 0x2E},
        {SDLK_PAGEUP, 0x21}, {SDLK_PAGEDOWN, 0x22},    {SDLK_ESCAPE, 0x1B},
        {SDLK_LEFT, 0x25},   {SDLK_UP, 0x26},          {SDLK_RIGHT, 0x27},
        {SDLK_DOWN, 0x28},   {SDLK_a, 0x41},           {SDLK_c, 0x43},
        {SDLK_i, 0x49},      {SDLK_k, 0x4B},  // SDL's own code for k is the keypad plus code
        {SDLK_l, 0x4C},      {SDLK_m, 0x4D},  // and m's is keypad minus
        {SDLK_p, 0x50},      {SDLK_s, 0x53},           {SDLK_z, 0x5A},
        {SDLK_SPACE, 0x20},  {SDLK_LEFTBRACKET, 0xDB}, {SDLK_RIGHTBRACKET, 0xDD},
        {SDLK_F2, 0},        {SDLK_RETURN, 0},         {SDLK_KP_5, 0},
    };
    for (const key_case& c : cases)
        EXPECT_EQ(Zel_virtual_key_code(c.sdl), c.virtual_key) << "SDL key " << c.sdl;
}

}  // namespace

namespace {

// Every case at or below 120 dpi gives 1, including zero and negative readings. 144 and 192 give
// 2, 240 and 288 give 3, and 384 and 600 both give 4, so no density gives more than 4.
TEST(PixelScale, FactorFromTheScreensDensity) {
    const struct {
        double dpi;
        int factor;
    } cases[] = {{0.0, 1},   {-5.0, 1},  {72.0, 1},  {96.0, 1},  {120.0, 1}, {144.0, 2},
                 {192.0, 2}, {240.0, 3}, {288.0, 3}, {384.0, 4}, {600.0, 4}};
    for (const auto& c : cases) EXPECT_EQ(pixel_factor_for_density(c.dpi), c.factor) << c.dpi;
}

// Only the single digits 1 to 4 and lower-case auto are accepted. Padding, a second digit, a
// suffix, a sign or another letter case is refused.
TEST(PixelScale, TheVariableTakesAFactorOrAuto) {
    int factor = -1;
    for (const char* good : {"1", "2", "3", "4"}) {
        ASSERT_TRUE(read_pixel_factor(good, &factor)) << good;
        EXPECT_EQ(factor, good[0] - '0');
    }
    ASSERT_TRUE(read_pixel_factor("auto", &factor));
    EXPECT_EQ(factor, AUTOMATIC_PIXEL_FACTOR);
    // Set to 3 first so each refusal can be seen to leave the output untouched.
    factor = 3;
    for (const char* bad : {"", "0", "5", "12", "2x", " 2", "-1", "Auto"}) {
        EXPECT_FALSE(read_pixel_factor(bad, &factor)) << bad;
        EXPECT_EQ(factor, 3) << bad;
    }
    EXPECT_FALSE(read_pixel_factor(nullptr, &factor));
}

// The back buffer never falls below 484 x 461: a factor the window cannot hold gives way to the
// largest one it can.
TEST(PixelScale, TheFactorShownKeepsTheBufferAtTheMinimum) {
    const struct {
        int wanted, width, height, shown, buffer_width, buffer_height;
    } cases[] = {
        {1, 484, 461, 1, 484, 461},    {2, 484, 461, 1, 484, 461},   {2, 968, 922, 2, 484, 461},
        {2, 967, 922, 1, 967, 922},    {2, 1920, 1080, 2, 960, 540}, {4, 1920, 1080, 2, 960, 540},
        {3, 3840, 2160, 3, 1280, 720}, {4, 3840, 2160, 4, 960, 540}, {1, 1920, 1080, 1, 1920, 1080},
        {2, 1921, 1081, 2, 960, 540},  {2, 300, 200, 1, 300, 200},
    };
    // Worked example: factor 4 in 1920 x 1080 would give 480 x 270, and 3 would give 640 x 360,
    // both under 461 rows, so 2 is shown with 960 x 540. At 967 wide, factor 2 gives 483 columns,
    // so it drops to 1. A window already under the minimum keeps 1, with the buffer equal to the
    // window.
    for (const auto& c : cases) {
        const int shown = fitting_pixel_factor(c.wanted, c.width, c.height);
        EXPECT_EQ(shown, c.shown) << c.wanted << " in " << c.width << "x" << c.height;
        int w = 0, h = 0;
        // Buffer sizes truncate: 1921 x 1081 at factor 2 gives 960 x 540.
        buffer_size_at_factor(c.width, c.height, shown, &w, &h);
        EXPECT_EQ(w, c.buffer_width);
        EXPECT_EQ(h, c.buffer_height);
    }
}

// Steps move one factor up or down, stopping at 1 below and 4 above. A step up is refused when it
// would shrink the buffer under the minimum, as 500 x 500 at 2 would give 250 x 250.
TEST(PixelScale, StepsGoUpOnlyWhileTheBufferFits) {
    EXPECT_EQ(stepped_pixel_factor(1, 1, 1920, 1080), 2);
    EXPECT_EQ(stepped_pixel_factor(2, 1, 1920, 1080), 2);  // 640 x 360 would be too small
    EXPECT_EQ(stepped_pixel_factor(2, -1, 1920, 1080), 1);
    EXPECT_EQ(stepped_pixel_factor(1, -1, 1920, 1080), 1);
    EXPECT_EQ(stepped_pixel_factor(3, 1, 3840, 2160), 4);
    EXPECT_EQ(stepped_pixel_factor(4, 1, 3840, 2160), 4);
    EXPECT_EQ(stepped_pixel_factor(1, 1, 500, 500), 1);
}

// The division rounds towards minus infinity, so at factor 2, -1 gives -1 and -3 gives -2, where
// plain C++ integer division would give 0 and -1.
TEST(PixelScale, WindowPixelsBecomeTheBufferPixelsTheyShow) {
    const struct {
        int window, factor, buffer;
    } cases[] = {{0, 1, 0},  {5, 1, 5},   {0, 2, 0},   {1, 2, 0},   {2, 2, 1},  {1919, 2, 959},
                 {11, 3, 3}, {-1, 2, -1}, {-2, 2, -1}, {-3, 2, -2}, {-1, 1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(window_to_buffer_pixel(c.window, c.factor), c.buffer) << c.window << " / " << c.factor;
}

}  // namespace
