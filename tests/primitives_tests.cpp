// Drawing primitives: pixel rules of lines, points, circles, rectangles and polygons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "graphics/Zel_graphics_library.h"
#include "tests/graphics_test_support.h"

namespace {

constexpr int SIDE = 64;

// World y of a pixel row in the 64 x 64 pixel view (y up, rows down).
double row_y(double row) {
    return SIDE - row;
}

// Draws in white on a black 64 x 64 client.
void start() {
    use_client(SIDE, SIDE);
    color(1);
}

void line(double x0, double r0, double x1, double r1) {
    move2(x0, row_y(r0));
    draw2(x1, row_y(r1));
}

TEST(Primitives, ThickHorizontalLineIsABundleOfRows) {
    struct Case {
        double width;
        int first_row, last_row;
    };
    const Case cases[] = {{0, 10, 10}, {1.9, 10, 10}, {2, 9, 10}, {2.5, 9, 11},
                          {3, 9, 11},  {4, 8, 11},    {5, 8, 12}};
    for (const Case& c : cases) {
        start();
        linewidth(c.width);
        line(10, 10, 20, 10);
        const int rows = c.last_row - c.first_row + 1;
        EXPECT_EQ(rows * 10, count_painted()) << "width " << c.width;
        for (int row = c.first_row; row <= c.last_row; ++row) {
            EXPECT_TRUE(painted(10, row) && painted(19, row)) << "width " << c.width << " row " << row;
            EXPECT_FALSE(painted(20, row) || painted(9, row)) << "width " << c.width << " row " << row;
        }
    }
}

TEST(Primitives, ThickVerticalAndDiagonalLinesAreDisplacedSideways) {
    start();
    linewidth(3);
    line(10, 10, 10, 20);
    EXPECT_EQ(30, count_painted());
    for (int row = 10; row < 20; ++row) EXPECT_TRUE(painted(9, row) && painted(10, row) && painted(11, row));
    start();
    linewidth(3);
    line(10, 10, 20, 20);
    EXPECT_EQ(30, count_painted());
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(painted(9 + k, 10 + k) && painted(10 + k, 10 + k) && painted(11 + k, 10 + k)) << k;
    EXPECT_FALSE(painted(10, 9));
}

TEST(Primitives, ThinLinesExcludeTheirEndPixelAndJoinUp) {
    start();
    line(0, 0, 5, 3);
    EXPECT_EQ(5, count_painted());
    EXPECT_TRUE(painted(0, 0));
    EXPECT_FALSE(painted(5, 3));
    start();
    move2(10, row_y(10));
    draw2(20, row_y(10));
    draw2(20, row_y(15));
    draw2(10, row_y(10));  // back to the start: the polyline is closed
    // 10 + 5 + 10 pixels; the last side ends on (11, 10), already set by the first.
    EXPECT_EQ(24, count_painted());
    EXPECT_TRUE(painted(20, 10) && painted(20, 14) && painted(20, 15) && painted(10, 10));
    start();
    line(7, 7, 7, 7);
    EXPECT_EQ(0, count_painted());
}

TEST(Primitives, PointsSetOneAndFourPixels) {
    start();
    pnt2(5.7, row_y(8.6));  // row_y(8.6) maps to 8.6, truncated to 8
    EXPECT_EQ(1, count_painted());
    EXPECT_TRUE(painted(5, 8));
    start();
    big_pnt2(5, row_y(8));
    EXPECT_EQ(4, count_painted());
    EXPECT_TRUE(painted(5, 8) && painted(6, 8) && painted(5, 9) && painted(6, 9));
    start();
    big_pnt2(SIDE - 1, row_y(SIDE - 1));  // clipped to the one pixel inside
    EXPECT_EQ(1, count_painted());
}

TEST(Primitives, CircleOutlineStartsAboveTheCentreAndStaysOnTheSixteenGon) {
    start();
    circ(32, 32, 20);
    EXPECT_TRUE(painted(32, 12));
    EXPECT_FALSE(painted(32, 32));
    const double inner = 20 * std::cos(M_PI / 16) - 1.5;
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
            if (painted(x, y)) {
                const double r = std::hypot(x - 32, y - 32);
                EXPECT_TRUE(r > inner && r < 21.5) << x << "," << y;
            }
    start();
    linewidth(3);
    circ(32, 32, 20);
    EXPECT_TRUE(painted(32, 11) && painted(32, 12) && painted(32, 13));
    EXPECT_FALSE(painted(32, 10) || painted(32, 14));
}

TEST(Primitives, FilledDiscIsOneColourInsideItsBox) {
    start();
    color(11);
    circf(32, 32, 10);
    const uint16_t green = Zel_rgb555(60, 200, 60);
    int inside = 0;
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            const double r = std::hypot(x + 0.5 - 32, y + 0.5 - 32);
            if (r < 9.5) {
                EXPECT_EQ(green, Zel_back_buffer_pixel(x, y)) << x << "," << y;
            }
            if (r > 10.5) {
                EXPECT_FALSE(painted(x, y)) << x << "," << y;
            }
            inside += painted(x, y);
        }
    EXPECT_EQ(inside, count_pixels(green));
    EXPECT_NEAR(M_PI * 100, inside, 20);
    start();
    circf(32, 32, 0.5);  // a one-pixel box
    EXPECT_EQ(1, count_painted());
}

TEST(Primitives, FilledRectangleIncludesTheFirstCornerEdges) {
    struct Case {
        double x1, y1, x2, y2;
        int first_col, first_row;
    };
    // View with one unit per pixel and py(0) = 100: py(y) = 100 - y.
    const Case cases[] = {
        {0, 0, 10, 10, 0, 91},  // lower left to upper right: columns 0-9, rows 91-100
        {10, 10, 0, 0, 1, 90},  // reversed: columns 1-10, rows 90-99
        {0, 10, 10, 0, 0, 90},  // upper left to lower right
        {10, 0, 0, 10, 1, 91},
    };
    for (const Case& c : cases) {
        use_client(128, 128);
        ortho2(0, 128, -28, 100);
        color(1);
        rectf(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(100, count_painted()) << c.x1 << "," << c.y1;
        EXPECT_TRUE(painted(c.first_col, c.first_row) && painted(c.first_col + 9, c.first_row + 9));
        EXPECT_FALSE(painted(c.first_col - 1, c.first_row) || painted(c.first_col, c.first_row - 1));
    }
    start();
    rectf(-1e9, -1e9, 1e9, 1e9);
    EXPECT_EQ(SIDE * SIDE, count_painted());
}

TEST(Primitives, RectangleOutlineClosesAtItsFirstCorner) {
    start();
    rect(10, row_y(10), 20, row_y(20));
    EXPECT_EQ(40, count_painted());
    EXPECT_TRUE(painted(10, 10) && painted(20, 10) && painted(20, 20) && painted(10, 20));
    EXPECT_FALSE(painted(15, 15));
}

TEST(Primitives, PolygonFillsByTheAlternateRule) {
    start();
    const vector_2D_type square[] = {{10, 54}, {20, 54}, {20, 44}, {10, 44}};  // rows 10 to 20
    polygon(square, 4);
    EXPECT_EQ(121, count_painted());  // fill and outline together: 11 x 11
    start();
    // A five-pointed star drawn in one stroke: its centre is crossed twice and stays empty.
    vector_2D_type star[5];
    for (int i = 0; i < 5; ++i) {
        const double a = i * 4 * M_PI / 5;
        star[i] = vector_2D_type{static_cast<float>(32 + 28 * std::sin(a)),
                                 static_cast<float>(32 + 28 * std::cos(a))};
    }
    polygon(star, 5);
    EXPECT_FALSE(painted(32, 32));
    EXPECT_TRUE(painted(32, 10));  // inside the top point
    EXPECT_TRUE(painted(32, 21));  // between two points, crossed once
    start();
    polygon(star, 0);
    polygon(star, -3);
    EXPECT_EQ(0, count_painted());
}

TEST(Primitives, PolygonUsesAtMostThirtyPoints) {
    start();
    vector_2D_type points[40];
    for (int i = 0; i < 40; ++i) points[i] = vector_2D_type{i < 30 ? 10.0f : 60.0f, i < 15 ? 10.0f : 40.0f};
    polygon(points, 30);
    const int thirty_points_only = count_painted();
    EXPECT_TRUE(painted(10, 30));
    start();
    polygon(points, 40);  // the points from 30 on would open a wide triangle to the right
    EXPECT_EQ(count_painted(), thirty_points_only);
}

TEST(Primitives, DrawingIsClippedToTheBuffer) {
    start();
    line(-1e6, 5, 1e6, 5);
    EXPECT_EQ(SIDE, count_painted());
    start();
    line(-3e9, -2e9, 5e9, 7e9);
    move2(NAN, NAN);
    draw2(10, 10);
    circf(32, 32, 1e7);
    EXPECT_EQ(SIDE * SIDE, count_painted());
    start();
    circ(1e8, 1e8, 5);
    linewidth(5);
    circ(-100, -100, 50);
    pnt2(-1, -1);
    big_pnt2(SIDE, 0);
    EXPECT_EQ(0, count_painted());
}

TEST(Primitives, EmptyClientDrawsNothing) {
    for (const auto& size : {std::pair{0, 64}, std::pair{64, 0}}) {
        use_client(size.first, size.second);
        color(1);
        clear();
        ortho2(0, 10, 0, 10);
        linewidth(3);
        line(0, 0, 10, 10);
        circ(5, 5, 2);
        circf(5, 5, 2);
        rect(0, 0, 5, 5);
        rectf(0, 0, 5, 5);
        pnt2(1, 1);
        big_pnt2(1, 1);
        const vector_2D_type triangle[] = {{0, 0}, {5, 0}, {0, 5}};
        polygon(triangle, 3);
        EXPECT_EQ(0, Zel_back_buffer_width() * Zel_back_buffer_height());
    }
}

}  // namespace

// The rules written out plainly, pixel by pixel, for comparison with the rasterisers.
namespace reference {

constexpr int SIZE = 128;

struct point {
    int x, y;
};

void set(std::vector<uint16_t>& image, long long x, long long y, uint16_t value) {
    if (x >= 0 && y >= 0 && x < SIZE && y < SIZE) image[y * SIZE + x] = value;
}

// Every step of the major axis sets one pixel, the minor coordinate rounded half away from the
// start; the end pixel is left out.
void line(std::vector<uint16_t>& image, point a, point b, uint16_t value) {
    const long long dx = b.x - a.x, dy = b.y - a.y;
    const long long steps = std::max(std::llabs(dx), std::llabs(dy));
    for (long long t = 0; t < steps; ++t) {
        const auto along = [&](long long d) {
            const long long run = std::llabs(d);
            return (d < 0 ? -1 : 1) * ((2 * t * run + steps) / (2 * steps));
        };
        set(image, a.x + along(dx), a.y + along(dy), value);
    }
}

// Even-odd rule: on each row, the pixels from each odd crossing of the row's centre line up to
// the next, each crossing rounded to the first pixel centre at or right of it.
void fill(std::vector<uint16_t>& image, const std::vector<point>& p, uint16_t value) {
    const int n = static_cast<int>(p.size());
    for (int row = 0; row < SIZE; ++row) {
        std::vector<double> crossings;
        for (int i = 0; i < n; ++i) {
            const point a = p[i], b = p[(i + n - 1) % n];
            if (std::min(a.y, b.y) <= row && row < std::max(a.y, b.y))
                crossings.push_back(a.x + (row + 0.5 - a.y) * (static_cast<double>(b.x) - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2)
            for (long long x = static_cast<long long>(std::ceil(crossings[k] - 0.5));
                 x < static_cast<long long>(std::ceil(crossings[k + 1] - 0.5)); ++x)
                set(image, x, row, value);
    }
}

}  // namespace reference

// Random polygons of 3 to 30 points, convex and not, small and spilling over the edges: the fill
// and its outline match the plain rules pixel for pixel.
TEST(Primitives, PolygonsMatchThePlainRules) {
    using reference::point;
    use_client(reference::SIZE, reference::SIZE);
    color(1);
    pnt2(0, reference::SIZE);
    const uint16_t white = Zel_back_buffer_pixel(0, 0);
    ASSERT_NE(0, white);
    std::mt19937 random(2026);
    long long painted_pixels = 0;
    const auto uniform = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int trial = 0; trial < 3000; ++trial) {
        const int n = uniform(3, 30);
        const int reach = trial % 7 == 0 ? 100000 : trial % 3 == 0 ? 200 : 60;  // some far past the edges
        const point centre{uniform(-20, 148), uniform(-20, 148)};
        std::vector<point> points(n);
        std::vector<vector_2D_type> world(n);
        const bool star = trial % 2 == 0;  // otherwise points in order round the centre: convex-ish
        for (int i = 0; i < n; ++i) {
            if (star) {
                points[i] = point{centre.x + uniform(-reach, reach), centre.y + uniform(-reach, reach)};
            } else {
                const double a = 2 * M_PI * i / n, r = uniform(reach / 2, reach);
                points[i] = point{centre.x + static_cast<int>(r * std::sin(a)),
                                  centre.y + static_cast<int>(r * std::cos(a))};
            }
            world[i] = vector_2D_type{static_cast<float>(points[i].x),
                                      static_cast<float>(reference::SIZE - points[i].y)};
        }
        color(0);
        clear();
        color(1);
        polygon(world.data(), n);
        std::vector<uint16_t> expected(reference::SIZE * reference::SIZE, 0);
        reference::fill(expected, points, white);
        for (int i = 0; i < n; ++i) reference::line(expected, points[i], points[(i + 1) % n], white);
        ASSERT_EQ(expected, snapshot()) << "trial " << trial << ", " << n << " points";
        painted_pixels += count_painted();
    }
    EXPECT_GT(painted_pixels, 3000LL * 1000);  // the trials drew real shapes, not empty frames
}

namespace {

// Draws the polygon of pixel points p, filled in red and outlined in white, on a w x h client
// and checks that the white pixels are exactly those of the one-pixel edges as the rule gives
// them: step t of s steps along the major axis moves (2 t run + s) / (2 s) along the minor one.
void expect_outline_on_line_rule(int w, int h, const std::vector<reference::point>& p) {
    use_client(w, h);
    const int n = static_cast<int>(p.size());
    std::vector<vector_2D_type> world(n);
    for (int i = 0; i < n; ++i)
        world[i] = vector_2D_type{static_cast<float>(p[i].x), static_cast<float>(h - p[i].y)};
    color(2);
    outlined_polygon(world.data(), n, 1);
    const uint16_t white = Zel_palette_pixel(1);
    std::vector<bool> expected(static_cast<size_t>(w) * h, false);
    for (int i = 0; i < n; ++i) {
        const reference::point a = p[i], b = p[(i + 1) % n];
        const long long dx = b.x - a.x, dy = b.y - a.y;
        const long long steps = std::max(std::llabs(dx), std::llabs(dy));
        for (long long t = 0; t < steps; ++t) {
            const auto along = [&](long long d) {
                return (d < 0 ? -1 : 1) * ((2 * t * std::llabs(d) + steps) / (2 * steps));
            };
            expected[static_cast<size_t>(a.y + along(dy)) * w + (a.x + along(dx))] = true;
        }
    }
    long long wrong = 0;
    const uint16_t* pixels = Zel_back_buffer_pixels();
    for (size_t i = 0; i < expected.size(); ++i) wrong += expected[i] != (pixels[i] == white);
    EXPECT_EQ(0, wrong);
}

}  // namespace

// Long edges of a polygon wholly inside the buffer (drawn without clipping), up to the whole
// buffer's size and at every kind of slope: steep, shallow, diagonal, in each direction.
TEST(Primitives, LongEdgesInsideTheBufferFollowTheLineRule) {
    expect_outline_on_line_rule(4096, 4096,
                                {{0, 0}, {4095, 4095}, {4095, 1}, {2, 4095}, {1, 3000}, {4093, 7}});
    expect_outline_on_line_rule(4096, 4096, {{4095, 0}, {0, 4095}, {3, 1}, {4090, 4095}, {2047, 2}});
    expect_outline_on_line_rule(64, 8192, {{0, 0}, {63, 8191}, {1, 8190}, {62, 4094}, {5, 4097}, {60, 0}});
    expect_outline_on_line_rule(8192, 64, {{0, 63}, {8191, 0}, {8190, 62}, {4094, 1}, {4097, 58}, {0, 3}});
}
