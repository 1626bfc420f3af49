// Stroke font: a glyph table of pen moves and strokes in pixels, plain and wavy text.
// Text has one fixed size at every world view; glyphs are drawn one pixel wide.
#pragma once

#include <cstdint>

constexpr int NUM_CHARACTERS = 128;
constexpr int MAX_CHARACTER_POINTS = 20;

// One glyph: point i is a stroke from the previous point (d true) or a move to it.
// y is stored negated, growing downwards like pixel rows; k is the advance in pixels.
struct character_type {
    int16_t num;
    bool d[MAX_CHARACTER_POINTS];
    int16_t x[MAX_CHARACTER_POINTS];
    int16_t y[MAX_CHARACTER_POINTS];
    int16_t k;
};

// Fills a 128-entry glyph table; codes without a glyph draw nothing and advance 12.
void initialize_Zel_characters(character_type* table);
// Builds the module's glyph table and resets the text size and the wave clock.
void Zel_initialize_text();

void cmov2(double x, double y);
// Kept for callers; the font has one size, so it changes nothing drawn.
void char_size(double size);
// Draws the string from the text position (which it leaves unchanged).
void charstr(const char* string);
// As charstr, but the string ends at the text position: its last stroke or advance stops there.
void charstr_ending_at_position(const char* string);
// Pixels from a string's text position to the right end of its last stroke or advance.
int Zel_string_width_in_pixels(const char* string);
// As charstr, each character displaced along a sine wave that moves on with every character.
void wavy_charstr(const char* string, float amplitude, float frequency);
// One glyph with its origin at pixel (*x, y); *x moves on by the advance.
void show_Zel_character(char c, int* x, int y);
void show_wavy_Zel_character(char c, int* x, int y, float frequency, float amplitude);
// Wavy characters drawn since start-up.
uint32_t Zel_wave_clock();
