// Immediate-mode 2-D graphics over an off-screen RGB555 back buffer: a 256-entry colour-index
// palette, a stack of world views mapping world coordinates to pixels, and the frame copy.
#pragma once

#include <cstdint>

#include "core/Zel_types.h"
#include "graphics/Zel_window.h"

constexpr int MAX_WORLD_VIEWS = 10;
constexpr int NUM_COLOR_INDICES = 256;

// One world view; the last four fields are derived by ortho2.
struct world_view_type {
    float left;
    float right;
    float bottom;
    float top;
    float width;
    float height;
    float one_over_width;
    float one_over_height;
};

struct size_type {
    float x;
    float y;
    float x_over_aspect_ratio;  // the client height: the horizontal scale of every mapping
};

struct window_type {
    size_type size;
    float aspect_ratio;
};

// --- Set-up, window size and frame ---------------------------------------------------------

// First call: back buffer, circle table, palette, sine table, glyphs and default state.
// Every call: window size from the client area and view = client rectangle in pixels.
void ginit(Zel_window* window);
// (Re)creates the back buffer at the window's client size; the old contents are dropped.
void Zel_set_up_back_buffer(Zel_window* window);
// Takes the window's client size as the mapping size; changes no world view.
void resize_viewport(Zel_window* window);
void set_window_size(int xsize, int ysize);
void get_graphics_window_size(int* xsize, int* ysize);
// Fills the back buffer with the current colour.
void clear();
// Hands the finished back buffer to the window.
void swapbuffers(Zel_window* window);
// Releases the palette's pens and brushes; nothing may be drawn afterwards.
void gexit();

// --- Palette --------------------------------------------------------------------------------

void set_up_colormap();
// Sets a palette entry; the colour an index draws in is fixed by its first mapping.
void mapcolor(int index, int r, int g, int b);
void color(int index);

// --- World views ----------------------------------------------------------------------------

void ortho2(double left, double right, double bottom, double top);
// Moves one level up or down in the view table; nothing is copied or reset.
void pushmatrix();
void popmatrix();
// Screen coordinates are client pixels, origin top left, y downwards.
void map_world_coordinate_to_screen_coordinate(float world_x, float world_y, int* screen_x, int* screen_y);
void map_screen_coordinate_to_world_coordinate(int screen_x, int screen_y, float* world_x, float* world_y);
// The same mappings through the world rectangle r (left, right, bottom, top), taken as ortho2
// would take it, instead of the current view.
void map_world_to_screen_through(const rectangle_type& r, float world_x, float world_y, int* screen_x,
                                 int* screen_y);
void map_screen_to_world_through(const rectangle_type& r, int screen_x, int screen_y, float* world_x,
                                 float* world_y);

// --- Drawing primitives (world coordinates on the current view, current colour) ------------

constexpr int MAX_POLYGON_POINTS = 30;
constexpr int MEDIUM_RES_CIRCLE_POINTS = 16;

// Builds the 16-point unit circle used by circ.
void create_circle_data();
void move2(double x, double y);
// Line from the pen position; below line width 2 one pixel wide, else a bundle of offset lines.
void draw2(double x, double y);
void pnt2(double x, double y);
// The 2 x 2 pixels whose top-left pixel is the mapped point.
void big_pnt2(double x, double y);
// 16-sided outline starting and ending straight above the centre; line width applies.
void circ(double x, double y, double radius);
// Filled disc in the pixel box of the circle; line width does not apply.
void circf(double x, double y, double radius);
void rect(double x1, double y1, double x2, double y2);
// Fills from the first corner (its column and row included) to the second (excluded).
void rectf(double x1, double y1, double x2, double y2);
// Filled and outlined polygon, alternate (even-odd) rule; points beyond 30 are ignored.
void polygon(const vector_2D_type* array, int num_points);
// The fill in the current colour, then the outline (move2 to the first point, draw2 along the
// others and back) in outline_color, which stays the current colour.
void outlined_polygon(const vector_2D_type* array, int num_points, int outline_color);
void linewidth(double w);

// Pixel-level pen for glyph strokes: set the position, or draw a one-pixel line from it
// (end pixel excluded) and move there.
void Zel_move_to_pixel(int x, int y);
void Zel_line_to_pixel(int x, int y);

// --- Back buffer read access ----------------------------------------------------------------

int Zel_back_buffer_width();
int Zel_back_buffer_height();
// RGB555 value of client pixel (x, y), top-left origin; 0 outside the buffer.
uint16_t Zel_back_buffer_pixel(int x, int y);
// The whole buffer, rows top to bottom; null while it is empty.
const uint16_t* Zel_back_buffer_pixels();
// The back-buffer value that colour index `index` draws in.
uint16_t Zel_palette_pixel(int index);
// An 8-bit-per-channel colour as the back buffer stores it.
uint16_t Zel_rgb555(int r, int g, int b);
