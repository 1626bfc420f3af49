// Graphics core: the back buffer, the palette and the world views. Module state lives here;
// the drawing primitives that use it follow further down.
#define ZEL_MODULE "Zel_graphics_library"
#include "graphics/Zel_graphics_library.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/Zel_assert.h"
#include "core/Zel_math_tools.h"
#include "graphics/Zel_characters.h"

namespace {

struct medium_res_circle_type {
    float x[MEDIUM_RES_CIRCLE_POINTS];
    float y[MEDIUM_RES_CIRCLE_POINTS];
};

struct pixel_point {
    int x;
    int y;
};

struct graphics_state_type {
    // The stack of world views (`view` is the current one) and the window they map onto.
    world_view_type world_view[MAX_WORLD_VIEWS];
    int view;
    window_type window;
    vector_2D_type cursor;  // where move2 and draw2 left off, in fractional pixels
    float line_width;

    // The palette as mapped.
    int colormap[NUM_COLOR_INDICES][3];
    // Pen and brush of an entry: one solid colour, fixed when the entry is first mapped.
    uint16_t pen[NUM_COLOR_INDICES];
    bool pen_initialized[NUM_COLOR_INDICES];
    uint16_t current_pen;

    // Back buffer, rows top to bottom; rebuilt at every size change of the window.
    std::vector<uint16_t> back_buffer;
    int buffer_width;
    int buffer_height;

    int initialized_already;  // ginit has done its one-time set-up

    // The rasteriser: the circle table, the integer pen position where a thin line starts, and
    // the conversion buffer of polygon, in pixels.
    medium_res_circle_type medium_res_circle;
    int pen_x;
    int pen_y;
    pixel_point polygon_point[MAX_POLYGON_POINTS];
    // The monotone fill's span ends of the two sides, one a row of the buffer.
    std::vector<long long> forward_end;
    std::vector<long long> backward_end;
};

graphics_state_type graphics = {};

void clear_views() {
    for (world_view_type& v : graphics.world_view) v = world_view_type{0, 1, 0, 1, 1, 1, 1, 1};
}

// Client size of a window, with nonsense sizes read as an empty client area.
void client_size(const Zel_window* w, int* width, int* height) {
    *width = w->client_width > 0 ? w->client_width : 0;
    *height = w->client_height > 0 ? w->client_height : 0;
}

// `count` pixels from `first` on in the current pen, four to a 64-bit store: clearing and
// spans are the bulk of every frame's pixels.
void fill_pixels(uint16_t* first, long long count) {
    // The last pixels go in one store that may overlap the ones before, so no loop is left over
    // for them.
    if (count < 4) {
        const uint32_t two = graphics.current_pen * 0x00010001U;
        if (count >= 2) {
            std::memcpy(first, &two, sizeof two);
            std::memcpy(first + count - 2, &two, sizeof two);
        } else if (count == 1) {
            *first = graphics.current_pen;
        }
        return;
    }
    const uint64_t four = graphics.current_pen * 0x0001000100010001ULL;
    std::memcpy(first + count - 4, &four, sizeof four);
    for (; count > 4; count -= 4, first += 4) std::memcpy(first, &four, sizeof four);
}

}  // namespace

// --- Set-up, window size and frame ---------------------------------------------------------

void ginit(Zel_window* w) {
    ZEL_ASSERT(w != nullptr);
    if (!graphics.initialized_already) {
        clear_views();
        Zel_set_up_back_buffer(w);
        create_circle_data();
        set_up_colormap();
        Zel_initialize_math_tools();
        Zel_initialize_text();
        color(0);
        graphics.view = 0;
        graphics.line_width = 0;
        graphics.cursor = vector_2D_type{0, 0};
        graphics.initialized_already = 1;
    }
    int width, height;
    client_size(w, &width, &height);
    set_window_size(width, height);
    ortho2(0, width, 0, height);
}

void Zel_set_up_back_buffer(Zel_window* w) {
    ZEL_ASSERT(w != nullptr);
    client_size(w, &graphics.buffer_width, &graphics.buffer_height);
    if (graphics.buffer_width == 0 || graphics.buffer_height == 0)
        graphics.buffer_width = graphics.buffer_height = 0;
    graphics.back_buffer.assign(static_cast<size_t>(graphics.buffer_width) * graphics.buffer_height, 0);
    graphics.forward_end.assign(static_cast<size_t>(graphics.buffer_height), 0);
    graphics.backward_end.assign(static_cast<size_t>(graphics.buffer_height), 0);
}

void resize_viewport(Zel_window* w) {
    ZEL_ASSERT(w != nullptr);
    int width, height;
    client_size(w, &width, &height);
    set_window_size(width, height);
}

// A zero width or height (a minimised window) leaves the ratios at 0 instead of dividing by zero.
void set_window_size(int xsize, int ysize) {
    graphics.window.size.x = static_cast<float>(xsize);
    graphics.window.size.y = static_cast<float>(ysize);
    graphics.window.aspect_ratio =
        graphics.window.size.y != 0
            ? static_cast<float>(static_cast<double>(graphics.window.size.x) / graphics.window.size.y)
            : 0.0f;
    graphics.window.size.x_over_aspect_ratio =
        graphics.window.aspect_ratio != 0
            ? static_cast<float>(static_cast<double>(graphics.window.size.x) / graphics.window.aspect_ratio)
            : 0.0f;
}

void get_graphics_window_size(int* xsize, int* ysize) {
    *xsize = static_cast<int>(graphics.window.size.x);
    *ysize = static_cast<int>(graphics.window.size.y);
}

void clear() {
    fill_pixels(graphics.back_buffer.data(), static_cast<long long>(graphics.back_buffer.size()));
}

void swapbuffers(Zel_window* w) {
    ZEL_ASSERT(w != nullptr);
    if (w->present == nullptr || graphics.back_buffer.empty()) return;
    w->present(graphics.back_buffer.data(), graphics.buffer_width, graphics.buffer_height, w->user);
}

void gexit() {
    for (int i = 0; i < NUM_COLOR_INDICES; ++i) graphics.pen_initialized[i] = false;
}

// --- Palette --------------------------------------------------------------------------------

// Fixed colours first, then the part colours, then the two grey ramps. The second ramp would
// turn 44 black, but 44 keeps the lavender of its first mapping.
void set_up_colormap() {
    static const int fixed[][4] = {
        {0, 0, 0, 0},        {1, 255, 255, 255},  {2, 255, 0, 0},      {3, 0, 255, 0},
        {4, 0, 0, 255},      {5, 0, 255, 255},    {6, 255, 0, 255},    {7, 255, 255, 0},
        {23, 255, 150, 0},   {24, 180, 50, 230},  {25, 100, 60, 40},   {26, 170, 150, 120},
        {27, 50, 80, 100},   {28, 40, 60, 70},    {29, 50, 120, 140},  {30, 70, 140, 160},
        {31, 180, 180, 255}, {32, 180, 200, 255}, {33, 60, 100, 120},  {34, 50, 100, 10},
        {35, 100, 255, 50},  {36, 190, 170, 70},  {37, 255, 170, 170}, {44, 180, 160, 210},
        {8, 200, 60, 60},    {9, 200, 140, 60},   {10, 200, 200, 60},  {11, 60, 200, 60},
        {12, 100, 140, 255}, {13, 140, 100, 240}, {38, 200, 100, 100}, {39, 200, 150, 100},
        {40, 200, 200, 100}, {41, 100, 200, 100}, {42, 100, 150, 200}, {43, 150, 100, 200},
    };
    for (const auto& entry : fixed) mapcolor(entry[0], entry[1], entry[2], entry[3]);
    for (int index = 14; index <= 22; ++index) {
        const int g = (index - 14) * 255 / 8;
        mapcolor(index, g, g, g);
    }
    for (int index = 44; index <= 255; ++index) {
        const int g = (index - 44) * 255 / 211;
        mapcolor(index, g, g, g);
    }
}

void mapcolor(int index, int r, int g, int b) {
    ZEL_ASSERT(index >= 0);
    ZEL_ASSERT(index <= 255);
    graphics.colormap[index][0] = r;
    graphics.colormap[index][1] = g;
    graphics.colormap[index][2] = b;
    if (!graphics.pen_initialized[index]) {
        graphics.pen[index] = Zel_rgb555(r, g, b);
        graphics.pen_initialized[index] = true;
    }
}

void color(int index) {
    ZEL_ASSERT(index >= 0);
    ZEL_ASSERT(index <= 255);
    graphics.current_pen = graphics.pen[index];
}

uint16_t Zel_palette_pixel(int index) {
    ZEL_ASSERT(index >= 0);
    ZEL_ASSERT(index <= 255);
    return graphics.pen[index];
}

uint16_t Zel_rgb555(int r, int g, int b) {
    const auto five_bits = [](int c) { return static_cast<uint16_t>((c < 0 ? 0 : c > 255 ? 255 : c) >> 3); };
    return static_cast<uint16_t>(five_bits(r) << 10 | five_bits(g) << 5 | five_bits(b));
}

// --- World views ----------------------------------------------------------------------------

// A view without width or height (ginit on a minimised window) gets zero scales instead of
// infinite ones, so it maps everything to one edge and draws nothing wrong.
namespace {

void set_view(world_view_type& v, double left, double right, double bottom, double top) {
    v.left = static_cast<float>(left);
    v.right = static_cast<float>(right);
    v.bottom = static_cast<float>(bottom);
    v.top = static_cast<float>(top);
    v.width = static_cast<float>(static_cast<double>(v.right) - v.left);
    v.height = static_cast<float>(static_cast<double>(v.top) - v.bottom);
    v.one_over_width = v.width != 0 ? static_cast<float>(1.0 / v.width) : 0.0f;
    v.one_over_height = v.height != 0 ? static_cast<float>(1.0 / v.height) : 0.0f;
}

world_view_type view_of(const rectangle_type& r) {
    world_view_type v{};
    set_view(v, r.left, r.right, r.bottom, r.top);
    return v;
}

}  // namespace

void ortho2(double left, double right, double bottom, double top) {
    set_view(graphics.world_view[graphics.view], left, right, bottom, top);
}

void pushmatrix() {
    graphics.view++;
    ZEL_ASSERT(graphics.view < MAX_WORLD_VIEWS);
}

void popmatrix() {
    graphics.view--;
    ZEL_ASSERT(graphics.view > -1);
}

namespace {

// World to fractional pixel on view v; the scale across is the client height.
float pixel_x(double x, const world_view_type& v) {
    return static_cast<float>((static_cast<float>(x) - static_cast<double>(v.left)) * v.one_over_width *
                              graphics.window.size.x_over_aspect_ratio);
}

float pixel_y(double y, const world_view_type& v) {
    return static_cast<float>(
        (1.0 - (static_cast<float>(y) - static_cast<double>(v.bottom)) * v.one_over_height) *
        graphics.window.size.y);
}

float pixel_x(double x) {
    return pixel_x(x, graphics.world_view[graphics.view]);
}

float pixel_y(double y) {
    return pixel_y(y, graphics.world_view[graphics.view]);
}

// Truncation toward zero; far-off and undefined coordinates are held to a range that
// the integer rasterisers handle without overflow.
int truncated(float value) {
    constexpr float LIMIT = 1 << 30;
    if (std::isnan(value)) return 0;
    if (value > LIMIT) return 1 << 30;
    if (value < -LIMIT) return -(1 << 30);
    return static_cast<int>(value);
}

void map_world_to_screen(const world_view_type& v, float world_x, float world_y, int* screen_x,
                         int* screen_y) {
    *screen_x = truncated(pixel_x(world_x, v));
    *screen_y = truncated(pixel_y(world_y, v));
}

void map_screen_to_world(const world_view_type& v, int screen_x, int screen_y, float* world_x,
                         float* world_y) {
    const double across =
        graphics.window.size.x != 0 ? screen_x / static_cast<double>(graphics.window.size.x) : 0.0;
    const double down =
        graphics.window.size.y != 0 ? screen_y / static_cast<double>(graphics.window.size.y) : 0.0;
    *world_x = static_cast<float>(across * graphics.window.aspect_ratio * v.width + v.left);
    *world_y = static_cast<float>((1.0 - down) * v.height + v.bottom);
}

}  // namespace

void map_world_coordinate_to_screen_coordinate(float world_x, float world_y, int* screen_x, int* screen_y) {
    map_world_to_screen(graphics.world_view[graphics.view], world_x, world_y, screen_x, screen_y);
}

void map_screen_coordinate_to_world_coordinate(int screen_x, int screen_y, float* world_x, float* world_y) {
    map_screen_to_world(graphics.world_view[graphics.view], screen_x, screen_y, world_x, world_y);
}

void map_world_to_screen_through(const rectangle_type& r, float world_x, float world_y, int* screen_x,
                                 int* screen_y) {
    map_world_to_screen(view_of(r), world_x, world_y, screen_x, screen_y);
}

void map_screen_to_world_through(const rectangle_type& r, int screen_x, int screen_y, float* world_x,
                                 float* world_y) {
    map_screen_to_world(view_of(r), screen_x, screen_y, world_x, world_y);
}

// --- Back buffer read access ----------------------------------------------------------------

int Zel_back_buffer_width() {
    return graphics.buffer_width;
}
int Zel_back_buffer_height() {
    return graphics.buffer_height;
}

uint16_t Zel_back_buffer_pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= graphics.buffer_width || y >= graphics.buffer_height) return 0;
    return graphics.back_buffer[static_cast<size_t>(y) * graphics.buffer_width + x];
}

const uint16_t* Zel_back_buffer_pixels() {
    return graphics.back_buffer.empty() ? nullptr : graphics.back_buffer.data();
}

// --- Drawing primitives ---------------------------------------------------------------------

namespace {

void put_pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= graphics.buffer_width || y >= graphics.buffer_height) return;
    graphics.back_buffer[static_cast<size_t>(y) * graphics.buffer_width + x] = graphics.current_pen;
}

// Pixels x0 <= x < x1 of row y, clipped to the buffer.
void fill_span(int y, long long x0, long long x1) {
    if (y < 0 || y >= graphics.buffer_height) return;
    if (x0 < 0) x0 = 0;
    if (x1 > graphics.buffer_width) x1 = graphics.buffer_width;
    if (x0 < x1)
        fill_pixels(&graphics.back_buffer[static_cast<size_t>(y) * graphics.buffer_width + x0], x1 - x0);
}

// One-pixel line from (x0, y0) to (x1, y1) without the end pixel. Along the major axis every
// step sets one pixel; the minor coordinate is the exact one rounded half away from the start.
// Only the steps whose major coordinate lies inside the buffer are visited.
void line_pixels(int x0, int y0, int x1, int y1) {
    const long long dx = static_cast<long long>(x1) - x0;
    const long long dy = static_cast<long long>(y1) - y0;
    const long long adx = dx < 0 ? -dx : dx;
    const long long ady = dy < 0 ? -dy : dy;
    const bool x_major = adx >= ady;
    const long long steps = x_major ? adx : ady;
    if (steps == 0) return;
    const long long minor_run = x_major ? ady : adx;
    const int major_sign = (x_major ? dx : dy) < 0 ? -1 : 1;
    const int minor_sign = (x_major ? dy : dx) < 0 ? -1 : 1;
    const long long major0 = x_major ? x0 : y0;
    const long long minor0 = x_major ? y0 : x0;
    const long long extent = x_major ? graphics.buffer_width : graphics.buffer_height;
    const long long minor_extent = x_major ? graphics.buffer_height : graphics.buffer_width;
    // Steps t with 0 <= major0 + major_sign * t < extent.
    long long first = major_sign > 0 ? -major0 : major0 - (extent - 1);
    long long last = major_sign > 0 ? extent - 1 - major0 : major0;
    if (first < 0) first = 0;
    if (last > steps - 1) last = steps - 1;
    // The minor offset is (2 t minor_run + steps) / (2 steps), carried from step to step as a
    // quotient and remainder instead of divided anew (minor_run <= steps: at most one carry).
    // A line that starts inside the buffer (first == 0) starts at offset 0 without a division.
    const long long denominator = 2 * steps;
    long long offset = 0;
    long long remainder = steps;
    if (first > 0) {
        offset = (2 * first * minor_run + steps) / denominator;
        remainder = (2 * first * minor_run + steps) % denominator;
    }
    // The pixel's index in the buffer is carried along with the offset. The major coordinate is
    // inside the buffer already; the minor one needs testing only when an end lies outside. The
    // carry is taken without a branch: on a slanted line it comes at no pattern a processor
    // could predict.
    const long long major_stride = major_sign * (x_major ? 1LL : graphics.buffer_width);
    const long long minor_stride =
        minor_sign * (x_major ? static_cast<long long>(graphics.buffer_width) : 1LL);
    const long long major_first = major0 + major_sign * first;
    long long minor = minor0 + minor_sign * offset;
    long long index =
        x_major ? minor * graphics.buffer_width + major_first : major_first * graphics.buffer_width + minor;
    const long long minor1 = minor0 + minor_sign * minor_run;
    const bool minor_inside = minor0 >= 0 && minor0 < minor_extent && minor1 >= 0 && minor1 < minor_extent;
    uint16_t* const pixels = graphics.back_buffer.data();
    const uint16_t pen = graphics.current_pen;
    const long long rise = 2 * minor_run;
    if (minor_inside) {
        for (long long t = first; t <= last; ++t) {
            pixels[index] = pen;
            index += major_stride;
            remainder += rise;
            const long long carry = -static_cast<long long>(remainder >= denominator);  // 0 or all ones
            remainder -= denominator & carry;
            index += minor_stride & carry;
        }
        return;
    }
    for (long long t = first; t <= last; ++t) {
        if (minor >= 0 && minor < minor_extent) pixels[index] = pen;
        index += major_stride;
        remainder += rise;
        const long long carry = -static_cast<long long>(remainder >= denominator);  // 0 or all ones
        remainder -= denominator & carry;
        minor += minor_sign & carry;
        index += minor_stride & carry;
    }
}

// The ellipse inscribed in the pixel box [left, right) x [top, bottom), corners in any order:
// every pixel whose centre lies inside it.
void fill_ellipse(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const double a = (static_cast<double>(right) - left) * 0.5;
    const double b = (static_cast<double>(bottom) - top) * 0.5;
    if (a <= 0 || b <= 0) return;
    const double cx = left + a;
    const double cy = top + b;
    const int first_row = top < 0 ? 0 : top;
    const int last_row = bottom > graphics.buffer_height ? graphics.buffer_height : bottom;
    for (int row = first_row; row < last_row; ++row) {
        const double v = (row + 0.5 - cy) / b;
        if (v * v > 1) continue;
        const double half = a * std::sqrt(1 - v * v);
        fill_span(row, static_cast<long long>(std::ceil(cx - half - 0.5)),
                  static_cast<long long>(std::floor(cx + half - 0.5)) + 1);
    }
}

// The smallest whole number at or above v, as std::ceil gives it, without a library call
// (baseline x86-64 has no rounding instruction): truncation, then one step up for a positive
// remainder.
long long ceiling(double v) {
    const long long t = static_cast<long long>(v);
    return static_cast<double>(t) < v ? t + 1 : t;
}

int next_point(int k, int n) {
    return k + 1 == n ? 0 : k + 1;
}

int previous_point(int k, int n) {
    return k == 0 ? n - 1 : k - 1;
}

// Edge i (from point i - 1 to point i) as doubles.
struct edge_line {
    double x, y, dx, dy;
};

edge_line line_of_edge(const pixel_point* p, int n, int i) {
    const int j = previous_point(i, n);
    return {static_cast<double>(p[i].x), static_cast<double>(p[i].y), static_cast<double>(p[j].x) - p[i].x,
            static_cast<double>(p[j].y) - p[i].y};
}

// Where the edge crosses the centre line yc of a row.
double crossing_of(const edge_line& e, double yc) {
    return e.x + (yc - e.y) * e.dx / e.dy;
}

// The rows a polygon covers, clipped to the buffer: [top, bottom).
void polygon_rows(const pixel_point* p, int n, int* top, int* bottom) {
    *top = p[0].y;
    *bottom = p[0].y;
    for (int i = 1; i < n; ++i) {
        if (p[i].y < *top) *top = p[i].y;
        if (p[i].y > *bottom) *bottom = p[i].y;
    }
    if (*top < 0) *top = 0;
    if (*bottom > graphics.buffer_height) *bottom = graphics.buffer_height;
}

// The first point with the smallest y, when the outline from it only falls (y grows) and then
// only rises back to it: such a polygon (every convex one, a paddlet's part) crosses each row
// exactly twice, once on each side. -1 for any other polygon.
int top_of_monotone_polygon(const pixel_point* p, int n) {
    int first = 0;
    for (int i = 1; i < n; ++i)
        if (p[i].y < p[first].y) first = i;
    int i = first, steps = 0;
    while (steps < n && p[next_point(i, n)].y >= p[i].y) i = next_point(i, n), ++steps;
    while (steps < n && p[next_point(i, n)].y <= p[i].y) i = next_point(i, n), ++steps;
    return steps == n ? first : -1;
}

// One side of a polygon of the kind above, from its top point to its lowest, forward (step +1)
// or backward (step -1) round the points: the span end ceiling(crossing - 1/2) of each row
// top <= row < bottom, into end[row - top]. Edge e of the forward side runs from point e - 1
// to point e and serves rows p[e - 1].y <= row < p[e].y; edge e of the backward side is walked
// against its direction and serves rows p[e].y <= row < p[e - 1].y.
void chain_ends(const pixel_point* p, int n, int first, int step, int top, int bottom, long long* end) {
    int upper = first;  // the upper point of the edge
    int row = top;
    while (row < bottom) {
        const int lower = step > 0 ? next_point(upper, n) : previous_point(upper, n);
        const int last = std::min(p[lower].y, bottom);
        if (last > row) {
            const edge_line e = line_of_edge(p, n, step > 0 ? lower : upper);
            for (; row < last; ++row) end[row - top] = ceiling(crossing_of(e, row + 0.5) - 0.5);
        }
        upper = lower;
    }
}

// Fills a polygon of the kind above row by row between its two sides, each side's span ends
// found edge by edge; each row's two crossings are the ones the general fill finds.
void fill_monotone_polygon(const pixel_point* p, int n, int first) {
    int top, bottom;
    polygon_rows(p, n, &top, &bottom);
    if (bottom <= top) return;
    long long* const forward_end = graphics.forward_end.data();
    long long* const backward_end = graphics.backward_end.data();
    chain_ends(p, n, first, 1, top, bottom, forward_end);
    chain_ends(p, n, first, -1, top, bottom, backward_end);
    const long long width = graphics.buffer_width;
    uint16_t* row_pixels = graphics.back_buffer.data() + static_cast<long long>(top) * width;
    for (int k = 0; k < bottom - top; ++k, row_pixels += width) {
        long long x0 = std::min(forward_end[k], backward_end[k]);
        long long x1 = std::max(forward_end[k], backward_end[k]);
        if (x0 < 0) x0 = 0;
        if (x1 > width) x1 = width;
        if (x0 < x1) fill_pixels(row_pixels + x0, x1 - x0);
    }
}

// Even-odd fill of the closed polygon: the pixels whose centre lies inside.
void fill_polygon(const pixel_point* p, int n) {
    const int first = top_of_monotone_polygon(p, n);
    if (first >= 0) {
        fill_monotone_polygon(p, n, first);
        return;
    }
    int top, bottom;
    polygon_rows(p, n, &top, &bottom);
    // Edge (j, i) crosses the centre line of row r when one end lies above it and the other on
    // or below it: lowest_row <= r < highest_row. Horizontal edges cross no row. The edges are
    // taken up in order of their lowest row and dropped after their highest, so each row looks
    // only at the edges that cross it.
    int lowest_row[MAX_POLYGON_POINTS], highest_row[MAX_POLYGON_POINTS], waiting[MAX_POLYGON_POINTS];
    int num_waiting = 0;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        lowest_row[i] = p[i].y < p[j].y ? p[i].y : p[j].y;
        highest_row[i] = p[i].y < p[j].y ? p[j].y : p[i].y;
        if (lowest_row[i] == highest_row[i]) continue;
        int k = num_waiting++;
        for (; k > 0 && lowest_row[waiting[k - 1]] > lowest_row[i]; --k) waiting[k] = waiting[k - 1];
        waiting[k] = i;
    }
    int active[MAX_POLYGON_POINTS];
    int num_active = 0, next_waiting = 0;
    double crossing[MAX_POLYGON_POINTS];
    for (int row = top; row < bottom; ++row) {
        int kept = 0;
        for (int a = 0; a < num_active; ++a)
            if (row < highest_row[active[a]]) active[kept++] = active[a];
        num_active = kept;
        while (next_waiting < num_waiting && lowest_row[waiting[next_waiting]] <= row) {
            const int e = waiting[next_waiting++];
            if (row < highest_row[e]) active[num_active++] = e;
        }
        const double yc = row + 0.5;
        int count = 0;
        for (int a = 0; a < num_active; ++a) {
            const double x = crossing_of(line_of_edge(p, n, active[a]), yc);
            int k = count++;
            for (; k > 0 && crossing[k - 1] > x; --k) crossing[k] = crossing[k - 1];
            crossing[k] = x;
        }
        for (int k = 0; k + 1 < count; k += 2)
            fill_span(row, ceiling(crossing[k] - 0.5), ceiling(crossing[k + 1] - 0.5));
    }
}

}  // namespace

void create_circle_data() {
    for (int i = 0; i < MEDIUM_RES_CIRCLE_POINTS; ++i) {
        const float angle = static_cast<float>(i * (1.0 / MEDIUM_RES_CIRCLE_POINTS) * ZEL_CIRCLE_RADIANS);
        graphics.medium_res_circle.x[i] = static_cast<float>(std::sin(angle));
        graphics.medium_res_circle.y[i] = static_cast<float>(std::cos(angle));
    }
}

void Zel_move_to_pixel(int x, int y) {
    graphics.pen_x = x;
    graphics.pen_y = y;
}

void Zel_line_to_pixel(int x, int y) {
    line_pixels(graphics.pen_x, graphics.pen_y, x, y);
    graphics.pen_x = x;
    graphics.pen_y = y;
}

void move2(double x, double y) {
    graphics.cursor = vector_2D_type{pixel_x(x), pixel_y(y)};
    Zel_move_to_pixel(truncated(graphics.cursor.x), truncated(graphics.cursor.y));
}

// A thick line is a bundle of one-pixel lines from the old cursor, displaced across the
// major axis; lines at exactly 45 degrees and vertical ones are displaced horizontally.
void draw2(double x, double y) {
    const vector_2D_type s = graphics.cursor;
    const vector_2D_type e{pixel_x(x), pixel_y(y)};
    graphics.cursor = e;
    if (graphics.line_width < 2) {
        Zel_line_to_pixel(truncated(e.x), truncated(e.y));
        return;
    }
    const bool more_horizontal = std::fabs(e.x - s.x) > std::fabs(e.y - s.y);
    for (int i = static_cast<int>(-graphics.line_width * 0.5); i < graphics.line_width * 0.5; ++i) {
        if (more_horizontal) {
            Zel_move_to_pixel(truncated(s.x), truncated(s.y + i));
            Zel_line_to_pixel(truncated(e.x), truncated(e.y + i));
        } else {
            Zel_move_to_pixel(truncated(s.x + i), truncated(s.y));
            Zel_line_to_pixel(truncated(e.x + i), truncated(e.y));
        }
    }
}

void pnt2(double x, double y) {
    graphics.cursor = vector_2D_type{pixel_x(x), pixel_y(y)};
    put_pixel(truncated(graphics.cursor.x), truncated(graphics.cursor.y));
}

void big_pnt2(double x, double y) {
    graphics.cursor = vector_2D_type{pixel_x(x), pixel_y(y)};
    const int px = truncated(graphics.cursor.x);
    const int py = truncated(graphics.cursor.y);
    fill_span(py, px, px + 2LL);
    fill_span(py + 1, px, px + 2LL);
}

void circ(double x, double y, double radius) {
    move2(x + radius * graphics.medium_res_circle.x[0], y + radius * graphics.medium_res_circle.y[0]);
    for (int i = 1; i <= MEDIUM_RES_CIRCLE_POINTS; ++i) {
        const int k = i % MEDIUM_RES_CIRCLE_POINTS;
        draw2(x + radius * graphics.medium_res_circle.x[k], y + radius * graphics.medium_res_circle.y[k]);
    }
}

// The outline is the fill's own edge in the same colour, so the fill alone draws both.
void circf(double x, double y, double radius) {
    fill_ellipse(truncated(pixel_x(x - radius)), truncated(pixel_y(y + radius)),
                 truncated(pixel_x(x + radius)), truncated(pixel_y(y - radius)));
}

void rect(double x1, double y1, double x2, double y2) {
    move2(x1, y1);
    draw2(x2, y1);
    draw2(x2, y2);
    draw2(x1, y2);
    draw2(x1, y1);
}

// In each direction the first corner's edge is included and the second's excluded, whichever
// way round they come: rectf(0, 0, 10, 10) with py(0) = 100 fills rows 91 to 100.
void rectf(double x1, double y1, double x2, double y2) {
    long long left = truncated(pixel_x(x1)), right = truncated(pixel_x(x2));
    long long top = truncated(pixel_y(y1)), bottom = truncated(pixel_y(y2));
    if (right < left) {
        std::swap(left, right);
        left++;
        right++;
    }
    if (bottom < top) {
        std::swap(top, bottom);
        top++;
        bottom++;
    }
    if (top < 0) top = 0;
    if (bottom > graphics.buffer_height) bottom = graphics.buffer_height;
    for (long long row = top; row < bottom; ++row) fill_span(static_cast<int>(row), left, right);
}

namespace {

// Where a mapped polygon lies: wholly off the buffer (no pixel of the buffer lies in the box of
// its points, so neither the fill nor an edge can set one: each pixel of a line lies in the box
// of its ends), wholly inside it, or across its edge.
enum polygon_place : int8_t { POLYGON_OFF, POLYGON_INSIDE, POLYGON_ACROSS };

// Maps the points to pixels and fills them; returns how many points were used, and in *place
// where the polygon lies (off the buffer: nothing was filled, and its edges set nothing either).
int map_and_fill_polygon(const vector_2D_type* array, int num_points, polygon_place* place) {
    *place = POLYGON_OFF;
    if (num_points <= 0) return 0;
    const int n = num_points < MAX_POLYGON_POINTS ? num_points : MAX_POLYGON_POINTS;
    pixel_point* const p = graphics.polygon_point;
    for (int i = 0; i < n; ++i)
        p[i] = pixel_point{truncated(pixel_x(array[i].x)), truncated(pixel_y(array[i].y))};
    int left = p[0].x, right = p[0].x, top = p[0].y, bottom = p[0].y;
    for (int i = 1; i < n; ++i) {
        left = std::min(left, p[i].x);
        right = std::max(right, p[i].x);
        top = std::min(top, p[i].y);
        bottom = std::max(bottom, p[i].y);
    }
    if (right < 0 || bottom < 0 || left >= graphics.buffer_width || top >= graphics.buffer_height) return n;
    *place = left >= 0 && top >= 0 && right < graphics.buffer_width && bottom < graphics.buffer_height
                 ? POLYGON_INSIDE
                 : POLYGON_ACROSS;
    fill_polygon(p, n);
    return n;
}

// line_pixels for a line whose ends lie inside the buffer: the same steps without the clipping.
void inside_line_pixels(int x0, int y0, int x1, int y1) {
    const int dx = x1 - x0, dy = y1 - y0;
    const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool x_major = adx >= ady;
    const int steps = x_major ? adx : ady;
    const int minor_run = x_major ? ady : adx;
    const long long width = graphics.buffer_width;
    const long long x_step = dx < 0 ? -1 : 1, y_step = dy < 0 ? -width : width;
    const long long major_stride = x_major ? x_step : y_step;
    const long long minor_stride = x_major ? y_step : x_step;
    uint16_t* const pixels = graphics.back_buffer.data();
    const uint16_t pen = graphics.current_pen;
    long long index = y0 * width + x0;
    const int denominator = 2 * steps, rise = 2 * minor_run;
    // The remainder less the denominator is carried instead of the remainder itself, so that a
    // step's carry is its sign bit, taken without a branch (a slanted line's carries come at no
    // pattern a processor could predict).
    int excess = steps - denominator;
    const int fall = rise - denominator;
    const long long diagonal_stride = major_stride + minor_stride;
    for (int t = 0; t < steps; ++t) {
        pixels[index] = pen;
        const int stay = (excess + rise) >> 31;  // all ones when there is no carry, else 0
        index += diagonal_stride - (minor_stride & stay);
        excess = (excess + fall) + (denominator & stay);
    }
}

// The one-pixel edges of the mapped polygon, the last one back to the first point.
void polygon_edges(int n, polygon_place place) {
    const pixel_point* p = graphics.polygon_point;
    if (place == POLYGON_INSIDE) {
        for (int i = 0; i + 1 < n; ++i) inside_line_pixels(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
        inside_line_pixels(p[n - 1].x, p[n - 1].y, p[0].x, p[0].y);
        return;
    }
    for (int i = 0; i + 1 < n; ++i) line_pixels(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
    line_pixels(p[n - 1].x, p[n - 1].y, p[0].x, p[0].y);
}

}  // namespace

void polygon(const vector_2D_type* array, int num_points) {
    polygon_place place;
    const int n = map_and_fill_polygon(array, num_points, &place);
    if (place != POLYGON_OFF) polygon_edges(n, place);
}

void outlined_polygon(const vector_2D_type* array, int num_points, int outline_color) {
    polygon_place place;
    const int n = map_and_fill_polygon(array, num_points, &place);
    if (n == 0) return;
    color(outline_color);
    if (graphics.line_width >= 2) {
        move2(array[0].x, array[0].y);
        for (int i = 1; i < n; ++i) draw2(array[i].x, array[i].y);
        draw2(array[0].x, array[0].y);
        return;
    }
    // One-pixel edges: the points are mapped already, and the pen ends on the first point.
    if (place != POLYGON_OFF) polygon_edges(n, place);
    graphics.cursor = vector_2D_type{pixel_x(array[0].x), pixel_y(array[0].y)};
    Zel_move_to_pixel(graphics.polygon_point[0].x, graphics.polygon_point[0].y);
}

void linewidth(double w) {
    graphics.line_width = static_cast<float>(w);
}
