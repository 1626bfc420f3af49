// Graphics core: mapping, palette, views, clearing and the frame copy.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/Zel_graphics_library.h"
#include "tests/graphics_test_support.h"

namespace {

// Both axes scale by the client height, 400 pixels per 100 world units, so x = 125 lies past the
// view's right edge and lands at 500, the client's full width. Rows count down from the top: y =
// 25 becomes 400 − 100 = 300.
TEST(GraphicsCore, WorldToPixelUsesClientHeightForBothAxes) {
    use_client(500, 400);
    ortho2(0, 100, 0, 100);
    struct Case {
        float wx, wy;
        int px, py;
    };
    const Case cases[] = {{50, 25, 200, 300}, {100, 100, 400, 0}, {0, 0, 0, 400}, {125, 50, 500, 200}};
    for (const Case& c : cases) {
        int px = -1, py = -1;
        map_world_coordinate_to_screen_coordinate(c.wx, c.wy, &px, &py);
        EXPECT_EQ(c.px, px) << c.wx << "," << c.wy;
        EXPECT_EQ(c.py, py) << c.wx << "," << c.wy;
    }
    float wx = 0, wy = 0;
    map_screen_coordinate_to_world_coordinate(200, 300, &wx, &wy);
    EXPECT_FLOAT_EQ(50, wx);
    EXPECT_FLOAT_EQ(25, wy);
}

TEST(GraphicsCore, InitialViewIsClientRectangleScaledByHeight) {
    use_client(484, 461);
    Zel_window window{484, 461, nullptr, nullptr};
    ginit(&window);  // view 0 becomes (0, 484, 0, 461)
    int px = 0, py = 0;
    // The width is spread over 461 pixels: half of it lands at 230.5.
    map_world_coordinate_to_screen_coordinate(242, 0, &px, &py);
    EXPECT_EQ(230, px);
    EXPECT_EQ(461, py);
    // The far edge comes to 460.99994 in single precision and truncates to 460, not 484.
    map_world_coordinate_to_screen_coordinate(484, 461, &px, &py);
    EXPECT_EQ(460, px);
    EXPECT_EQ(0, py);
    float wx = 0, wy = 0;
    map_screen_coordinate_to_world_coordinate(461, 0, &wx, &wy);
    EXPECT_NEAR(484, wx, 1e-3);
    EXPECT_FLOAT_EQ(461, wy);
}

// The fractions are cast to int, not floored. So −0.7 gives 0, not −1, and y = 100.7 becomes row
// 100 − 100.7 = −0.7, which is also 0. The second call shows the same thing: −1.5 gives −1 and row
// 99.7 gives 99.
TEST(GraphicsCore, PixelCoordinatesTruncateTowardZero) {
    use_client(100, 100);
    int px = 5, py = 5;
    map_world_coordinate_to_screen_coordinate(-0.7f, 100.7f, &px, &py);
    EXPECT_EQ(0, px);
    EXPECT_EQ(0, py);
    map_world_coordinate_to_screen_coordinate(-1.5f, 0.3f, &px, &py);
    EXPECT_EQ(-1, px);
    EXPECT_EQ(99, py);
}

// Each index is checked by clearing the client in that colour and reading back one pixel. The two
// constants at the end pin the packing of 5 bits per channel, red highest: 127 keeps 15 in each
// channel, and 15·1024 + 15·32 + 15 = 0x3DEF.
TEST(GraphicsCore, PaletteEntriesLandInRgb555) {
    use_client(4, 3);
    struct Case {
        int index, r, g, b;
    };
    const Case cases[] = {{0, 0, 0, 0},         {1, 255, 255, 255},  {8, 200, 60, 60},    {13, 140, 100, 240},
                          {14, 0, 0, 0},        {18, 127, 127, 127}, {19, 159, 159, 159}, {22, 255, 255, 255},
                          {27, 50, 80, 100},    {43, 150, 100, 200}, {44, 180, 160, 210}, {45, 1, 1, 1},
                          {150, 128, 128, 128}, {255, 255, 255, 255}};
    for (const Case& c : cases) {
        color(c.index);
        clear();
        EXPECT_EQ(Zel_rgb555(c.r, c.g, c.b), Zel_back_buffer_pixel(2, 1)) << "index " << c.index;
    }
    EXPECT_EQ(0x5A9A, Zel_rgb555(180, 160, 210));  // lavender: 22, 20, 26 in five bits
    EXPECT_EQ(0x3DEF, Zel_rgb555(127, 127, 127));
}

// Remapping index 44 to black does not change what color(44) paints: the clear still shows the
// lavender the palette already held.
TEST(GraphicsCore, FirstMappingFixesTheDrawingColour) {
    use_client(2, 2);
    mapcolor(44, 0, 0, 0);
    color(44);
    clear();
    EXPECT_EQ(Zel_rgb555(180, 160, 210), Zel_back_buffer_pixel(0, 0));
}

// The odd width and height make a missed row or column show up in the count: 37 × 23 = 851 pixels.
TEST(GraphicsCore, ClearFillsTheWholeClientArea) {
    use_client(37, 23);
    color(27);
    clear();
    EXPECT_EQ(37 * 23, count_pixels(Zel_rgb555(50, 80, 100)));
}

// The ortho2 set on level 1 does not touch level 0. Pushing again brings back that unit view,
// where (0.5, 0.25) maps to (50, 100 − 25).
TEST(GraphicsCore, PushedLevelKeepsTheViewLastSetThere) {
    use_client(100, 100);
    pushmatrix();
    ortho2(0, 1, 0, 1);
    popmatrix();
    int px = 0, py = 0;
    map_world_coordinate_to_screen_coordinate(1, 1, &px, &py);
    EXPECT_EQ(1, px);  // level 0 is still the pixel view
    EXPECT_EQ(99, py);
    pushmatrix();
    map_world_coordinate_to_screen_coordinate(0.5f, 0.25f, &px, &py);
    popmatrix();
    EXPECT_EQ(50, px);
    EXPECT_EQ(75, py);
}

// MAX_WORLD_VIEWS pushes from level 0 overrun the stack. A pop at level 0 and an index outside
// 0..255 each trip their own assertion.
TEST(GraphicsCoreDeathTest, ViewStackAndColourIndexAreGuarded) {
    use_client(10, 10);
    EXPECT_DEATH(
        {
            for (int i = 0; i < MAX_WORLD_VIEWS; ++i) pushmatrix();
        },
        "view < MAX_WORLD_VIEWS");
    EXPECT_DEATH(popmatrix(), "view > -1");
    EXPECT_DEATH(color(256), "index <= 255");
    EXPECT_DEATH(color(-1), "index >= 0");
}

// After balanced pushes and pops, level 0 is again the 10 × 10 pixel view, so (10, 0) maps to
// column 10 and row 10.
TEST(GraphicsCore, NinePushesAboveLevelZeroAreAllowed) {
    use_client(10, 10);
    for (int i = 0; i < MAX_WORLD_VIEWS - 1; ++i) pushmatrix();
    for (int i = 0; i < MAX_WORLD_VIEWS - 1; ++i) popmatrix();
    int px = 0, py = 0;
    map_world_coordinate_to_screen_coordinate(10, 0, &px, &py);
    EXPECT_EQ(10, px);
    EXPECT_EQ(10, py);
}

// Holds what the present callback last received, plus how many times it ran.
struct Presented {
    int calls = 0;
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;
};

// The size_t cast keeps width × height from being computed in int before the copy.
void record_frame(const uint16_t* pixels, int width, int height, void* user) {
    auto* p = static_cast<Presented*>(user);
    p->calls++;
    p->width = width;
    p->height = height;
    p->pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
}

// The back buffer follows the window's 64 × 30 rather than the 50 × 40 client. Index 3 clears to
// pure green, and the last pixel checks that the frame handed over is complete. A window with no
// callback must still swap without presenting.
TEST(GraphicsCore, SwapbuffersHandsOverTheBufferAtItsNewSize) {
    use_client(50, 40);
    Presented seen;
    Zel_window window{64, 30, record_frame, &seen};
    Zel_set_up_back_buffer(&window);
    resize_viewport(&window);
    EXPECT_EQ(64, Zel_back_buffer_width());
    EXPECT_EQ(30, Zel_back_buffer_height());
    int w = 0, h = 0;
    get_graphics_window_size(&w, &h);
    EXPECT_EQ(64, w);
    EXPECT_EQ(30, h);
    color(3);
    clear();
    swapbuffers(&window);
    ASSERT_EQ(1, seen.calls);
    EXPECT_EQ(64, seen.width);
    EXPECT_EQ(30, seen.height);
    EXPECT_EQ(64u * 30u, seen.pixels.size());
    EXPECT_EQ(Zel_rgb555(0, 255, 0), seen.pixels[64 * 30 - 1]);
    Zel_window headless{64, 30, nullptr, nullptr};
    swapbuffers(&headless);
}

// A zero width, a zero height or both leave a 0 × 0 buffer with null pixels. Drawing, both
// mappings and the swap must then do nothing harmful, the inverse mapping must stay finite, and
// the callback must never run.
TEST(GraphicsCore, MinimisedClientDrawsNothingAndRecovers) {
    Presented seen;
    for (const auto& size : {std::pair{0, 300}, std::pair{300, 0}, std::pair{0, 0}}) {
        Zel_window window{size.first, size.second, record_frame, &seen};
        ginit(&window);
        Zel_set_up_back_buffer(&window);
        resize_viewport(&window);
        EXPECT_EQ(0, Zel_back_buffer_width());
        EXPECT_EQ(0, Zel_back_buffer_height());
        EXPECT_EQ(nullptr, Zel_back_buffer_pixels());
        ortho2(-4000, 4000, -4000, 4000);
        color(27);
        clear();
        int px = 7, py = 7;
        map_world_coordinate_to_screen_coordinate(100, 100, &px, &py);
        float wx = NAN, wy = NAN;
        map_screen_coordinate_to_world_coordinate(10, 10, &wx, &wy);
        EXPECT_TRUE(std::isfinite(wx) && std::isfinite(wy));
        swapbuffers(&window);
    }
    EXPECT_EQ(0, seen.calls);
    // A normal client afterwards draws again: 20 × 10 gives 200 white pixels.
    use_client(20, 10);
    color(1);
    clear();
    EXPECT_EQ(200, count_pixels(Zel_rgb555(255, 255, 255)));
}

}  // namespace
