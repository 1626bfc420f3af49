// Whole-number pixel scaling of the desktop windows: the window shows the back buffer with every
// buffer pixel as a factor x factor block, so the panels, their stroke-font text and the pool grow
// with the factor on a dense screen while every pixel rule of the drawing stays as it is. The
// factor starts from the screen's density and the user steps it; it never makes the back buffer
// smaller than the minimum client area. Pure arithmetic: the shells keep the factors they show.
#pragma once

constexpr int MIN_PIXEL_FACTOR = 1;
constexpr int MAX_PIXEL_FACTOR = 4;
// The density of a factor-1 screen, in dots per inch.
constexpr double PLAIN_SCREEN_DPI = 96.0;

// The environment variable that pins the factor ("1" to "4", or "auto" for the screen's own), so
// that tests and users on a screen that misreports its density can choose it.
constexpr const char* PIXEL_FACTOR_VARIABLE = "BRINEMERE_SCALE";
// 0 stands for the automatic factor.
constexpr int AUTOMATIC_PIXEL_FACTOR = 0;

// The factor for a screen of this density: 1 at about 96 dpi, 2 at about 192, up to 4; 1 when the
// density is unknown (0 or less).
int pixel_factor_for_density(double dots_per_inch);
// Reads the variable's value: a factor, or AUTOMATIC_PIXEL_FACTOR for "auto". False for anything
// else (the factor is then left alone).
bool read_pixel_factor(const char* text, int* factor);
// The largest factor up to `wanted` at which a window of this size holds a back buffer of at least
// the minimum client area; 1 when even factor 1 does not.
int fitting_pixel_factor(int wanted, int window_width, int window_height);
// The factor after one step up (step 1) or down (-1) from the factor shown: up only when the
// buffer still fits the minimum, never below 1 or above 4.
int stepped_pixel_factor(int shown, int step, int window_width, int window_height);
// The back buffer a window of this size holds at this factor (whole buffer pixels; what is left
// over at the right and bottom edges stays black).
void buffer_size_at_factor(int window_width, int window_height, int factor, int* width, int* height);
// A window pixel as the back-buffer pixel it shows (a pointer held down may be outside the window).
int window_to_buffer_pixel(int window_pixel, int factor);
