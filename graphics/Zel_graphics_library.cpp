// Graphics core: the back buffer, the palette and the world views. Module state lives here;
// the drawing primitives that use it follow further down.
#define ZEL_MODULE "Zel_graphics_library"
#include "graphics/Zel_graphics_library.h"

#include <cmath>
#include <vector>

#include "core/Zel_assert.h"
#include "core/Zel_math_tools.h"

namespace {

world_view_type world_view[MAX_WORLD_VIEWS];
int view = 0;
window_type window;
vector_2D_type graphics_cursor;
float line_width = 0;

int colormap[NUM_COLOR_INDICES][3];
// Pen and brush of an entry: one solid colour, fixed when the entry is first mapped.
uint16_t pen[NUM_COLOR_INDICES];
bool pen_initialized[NUM_COLOR_INDICES];
uint16_t current_pen = 0;

// Back buffer, rows top to bottom; rebuilt at every size change of the window.
std::vector<uint16_t> back_buffer;
int buffer_width = 0;
int buffer_height = 0;

int initialized_already = 0;

void clear_views() {
    for (world_view_type& v : world_view) v = world_view_type{0, 1, 0, 1, 1, 1, 1, 1};
}

// Client size of a window, with nonsense sizes read as an empty client area.
void client_size(const Zel_window* w, int* width, int* height) {
    *width = w->client_width > 0 ? w->client_width : 0;
    *height = w->client_height > 0 ? w->client_height : 0;
}

}  // namespace

// --- Set-up, window size and frame ---------------------------------------------------------

void ginit(Zel_window* w) {
    ZEL_ASSERT(w != nullptr);
    if (!initialized_already) {
        clear_views();
        Zel_set_up_back_buffer(w);
        set_up_colormap();
        Zel_initialize_math_tools();
        color(0);
        view = 0;
        line_width = 0;
        graphics_cursor = vector_2D_type{0, 0};
        initialized_already = 1;
    }
    int width, height;
    client_size(w, &width, &height);
    set_window_size(width, height);
    ortho2(0, width, 0, height);
}

void Zel_set_up_back_buffer(Zel_window* w) {
    ZEL_ASSERT(w != nullptr);
    client_size(w, &buffer_width, &buffer_height);
    if (buffer_width == 0 || buffer_height == 0) buffer_width = buffer_height = 0;
    back_buffer.assign(static_cast<size_t>(buffer_width) * buffer_height, 0);
}

void resize_viewport(Zel_window* w) {
    ZEL_ASSERT(w != nullptr);
    int width, height;
    client_size(w, &width, &height);
    set_window_size(width, height);
}

// A zero width or height (a minimised window) leaves the ratios at 0 instead of dividing by zero.
void set_window_size(int xsize, int ysize) {
    window.size.x = static_cast<float>(xsize);
    window.size.y = static_cast<float>(ysize);
    window.aspect_ratio =
        window.size.y != 0 ? static_cast<float>(static_cast<double>(window.size.x) / window.size.y) : 0.0f;
    window.size.x_over_aspect_ratio =
        window.aspect_ratio != 0
            ? static_cast<float>(static_cast<double>(window.size.x) / window.aspect_ratio)
            : 0.0f;
}

void get_graphics_window_size(int* xsize, int* ysize) {
    *xsize = static_cast<int>(window.size.x);
    *ysize = static_cast<int>(window.size.y);
}

void clear() {
    for (uint16_t& p : back_buffer) p = current_pen;
}

void swapbuffers(Zel_window* w) {
    ZEL_ASSERT(w != nullptr);
    if (w->present == nullptr || back_buffer.empty()) return;
    w->present(back_buffer.data(), buffer_width, buffer_height, w->user);
}

void gexit() {
    for (int i = 0; i < NUM_COLOR_INDICES; ++i) pen_initialized[i] = false;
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
    colormap[index][0] = r;
    colormap[index][1] = g;
    colormap[index][2] = b;
    if (!pen_initialized[index]) {
        pen[index] = Zel_rgb555(r, g, b);
        pen_initialized[index] = true;
    }
}

void color(int index) {
    ZEL_ASSERT(index >= 0);
    ZEL_ASSERT(index <= 255);
    current_pen = pen[index];
}

uint16_t Zel_rgb555(int r, int g, int b) {
    const auto five_bits = [](int c) { return static_cast<uint16_t>((c < 0 ? 0 : c > 255 ? 255 : c) >> 3); };
    return static_cast<uint16_t>(five_bits(r) << 10 | five_bits(g) << 5 | five_bits(b));
}

// --- World views ----------------------------------------------------------------------------

void ortho2(double left, double right, double bottom, double top) {
    world_view_type& v = world_view[view];
    v.left = static_cast<float>(left);
    v.right = static_cast<float>(right);
    v.bottom = static_cast<float>(bottom);
    v.top = static_cast<float>(top);
    v.width = static_cast<float>(static_cast<double>(v.right) - v.left);
    v.height = static_cast<float>(static_cast<double>(v.top) - v.bottom);
    v.one_over_width = static_cast<float>(1.0 / v.width);
    v.one_over_height = static_cast<float>(1.0 / v.height);
}

void pushmatrix() {
    view++;
    ZEL_ASSERT(view < MAX_WORLD_VIEWS);
}

void popmatrix() {
    view--;
    ZEL_ASSERT(view > -1);
}

namespace {

// World to fractional pixel on the current view; the scale across is the client height.
float pixel_x(double x) {
    const world_view_type& v = world_view[view];
    return static_cast<float>((static_cast<float>(x) - static_cast<double>(v.left)) * v.one_over_width *
                              window.size.x_over_aspect_ratio);
}

float pixel_y(double y) {
    const world_view_type& v = world_view[view];
    return static_cast<float>(
        (1.0 - (static_cast<float>(y) - static_cast<double>(v.bottom)) * v.one_over_height) * window.size.y);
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

}  // namespace

void map_world_coordinate_to_screen_coordinate(float world_x, float world_y, int* screen_x, int* screen_y) {
    *screen_x = truncated(pixel_x(world_x));
    *screen_y = truncated(pixel_y(world_y));
}

void map_screen_coordinate_to_world_coordinate(int screen_x, int screen_y, float* world_x, float* world_y) {
    const world_view_type& v = world_view[view];
    const double across = window.size.x != 0 ? screen_x / static_cast<double>(window.size.x) : 0.0;
    const double down = window.size.y != 0 ? screen_y / static_cast<double>(window.size.y) : 0.0;
    *world_x = static_cast<float>(across * window.aspect_ratio * v.width + v.left);
    *world_y = static_cast<float>((1.0 - down) * v.height + v.bottom);
}

// --- Back buffer read access ----------------------------------------------------------------

int Zel_back_buffer_width() {
    return buffer_width;
}
int Zel_back_buffer_height() {
    return buffer_height;
}

uint16_t Zel_back_buffer_pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= buffer_width || y >= buffer_height) return 0;
    return back_buffer[static_cast<size_t>(y) * buffer_width + x];
}

const uint16_t* Zel_back_buffer_pixels() {
    return back_buffer.empty() ? nullptr : back_buffer.data();
}
