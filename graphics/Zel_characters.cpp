// Stroke font and text drawing. The glyphs are written with y up from the baseline and
// flipped once at start-up so that they add straight onto pixel rows.
#define ZEL_MODULE "Zel_characters"
#include "graphics/Zel_characters.h"

#include <algorithm>
#include <cstdlib>

#include "core/Zel_assert.h"
#include "core/Zel_math_tools.h"
#include "graphics/Zel_graphics_library.h"

namespace {

// One glyph as written in the table: its character code, its advance in pixels and its path text.
struct glyph_source {
    int code;
    int advance;
    const char* points;  // "M" moves and "L" strokes to x,y; y up
};

// Codes not listed keep no strokes and the blank advance. Points are pixels with y up from the
// baseline, and negative y reaches below it.
const glyph_source GLYPHS[] = {
    {32, 8, ""},                                                                        // space
    {33, 12, "M5,11 L5,3 M4,0 L5,0 L5,1 L4,1 L4,0"},                                    // !
    {39, 5, "M0,12 L0,8"},                                                              // '
    {40, 7, "M3,-4 L1,0 L0,3 L0,7 L1,10 L3,14"},                                        // (
    {41, 10, "M2,-4 L4,0 L5,3 L5,7 L4,10 L2,14"},                                       // )
    {43, 0, "M5,9 L5,1 M9,5 L1,5"},                                                     // +
    {44, 5, "M2,0 L1,0 L1,1 L2,1 L2,0 L0,-5"},                                          // ,
    {45, 10, "M7,4 L1,4"},                                                              // -
    {46, 5, "M0,0 L1,0 L1,1 L0,1 L0,0"},                                                // .
    {47, 9, "M0,0 L9,9"},                                                               // /
    {48, 12, "M0,2 L0,7 L2,9 L7,9 L9,7 L9,2 L7,0 L2,0 L0,2"},                           // 0
    {49, 8, "M3,0 L3,9 L0,6 M1,0 L6,0"},                                                // 1
    {50, 12, "M1,7 L3,9 L7,9 L9,7 L7,5 L4,4 L1,1 L1,0 L10,0"},                          // 2
    {51, 12, "M1,9 L9,9 L4,5 L7,5 L9,3 L7,0 L0,0"},                                     // 3
    {52, 12, "M8,0 L8,9 L1,3 L8,3"},                                                    // 4
    {53, 12, "M8,9 L1,9 L1,5 L6,5 L8,4 L8,2 L5,0 L0,0"},                                // 5
    {54, 12, "M6,9 L3,9 L0,7 L0,2 L2,0 L5,0 L7,2 L7,4 L5,5 L2,5 L0,4"},                 // 6
    {55, 12, "M1,7 L1,9 L7,9 L7,8 L3,-2"},                                              // 7
    {56, 12, "M3,5 L1,7 L3,9 L6,9 L8,7 L6,5 L8,3 L8,1 L7,0 L3,0 L1,1 L1,3 L3,5 L6,5"},  // 8
    {57, 12, "M3,0 L6,0 L9,2 L9,7 L7,9 L4,9 L2,7 L2,5 L4,4 L7,4 L9,5"},                 // 9
    {58, 6, "M0,0 L1,0 L1,1 L0,1 L0,0 M0,5 L1,5 L1,6 L0,6 L0,5"},                       // :
    {61, 2, "M9,6 L1,6 M9,4 L1,4"},                                                     // =
    {63, 12, "M1,9 L3,11 L6,11 L7,8 L5,6 L5,2 M5,0 L5,-2"},                             // ?
    {64, 10, "M9,0 L3,0 L0,2 L0,7 L2,9 L7,9 L9,6 L9,3 L6,3 L6,6 L3,6 L3,3 L6,3"},       // @
    {65, 12, "M0,0 L4,9 L8,-1 M2,4 L6,4"},                                              // A
    {66, 12, "M0,0 L0,9 L6,9 L7,7 L6,5 L0,5 M7,5 L9,3 L7,0 L0,0"},                      // B
    {67, 12, "M8,7 L6,9 L2,9 L0,7 L0,2 L2,0 L6,0 L8,2"},                                // C
    {68, 12, "M-1,9 L6,9 L9,6 L9,3 L6,0 L-2,0 M1,0 L1,9"},                              // D
    {69, 12, "M6,9 L0,9 L0,0 L9,0 M0,5 L7,5"},                                          // E
    {70, 12, "M9,9 L0,9 L0,-1 M0,5 L5,5"},                                              // F
    {71, 12, "M8,7 L6,9 L2,9 L0,7 L0,2 L2,0 L6,0 L8,2 L8,4 M5,4 L10,4"},                // G
    {72, 12, "M0,9 L0,-1 M8,9 L8,-1 M0,5 L8,5"},                                        // H
    {73, 12, "M3,9 L8,9 M2,0 L9,0 M5,9 L5,0"},                                          // I
    {74, 13, "M2,3 L2,1 L5,0 L7,0 L9,1 L9,11"},                                         // J
    {75, 12, "M0,9 L0,0 M0,5 L9,9 M1,6 L9,0"},                                          // K
    {76, 10, "M0,9 L0,0 L8,0"},                                                         // L
    {77, 15, "M0,0 L0,9 L4,3 L9,9 L9,-2"},                                              // M
    {78, 12, "M0,0 L0,9 L8,0 L8,11"},                                                   // N
    {79, 12, "M0,2 L0,7 L2,9 L6,9 L8,7 L8,2 L6,0 L2,0 L0,2"},                           // O
    {80, 10, "M0,0 L0,9 L5,9 L7,7 L5,5 L0,5"},                                          // P
    {81, 15, "M0,2 L0,7 L2,9 L7,9 L9,7 L9,2 L7,0 L2,0 L0,2 M6,4 L10,-3"},               // Q
    {82, 12, "M0,0 L0,9 L6,9 L7,7 L6,5 L0,5 M3,5 L8,-1"},                               // R
    {83, 12, "M1,2 L3,0 L7,0 L9,3 L7,5 L3,5 L2,7 L3,9 L7,9 L9,7"},                      // S
    {84, 12, "M0,9 L9,9 M4,9 L4,-2"},                                                   // T
    {85, 12, "M0,9 L0,2 L2,0 L6,0 L8,2 L8,9"},                                          // U
    {86, 12, "M0,10 L5,0 L9,11"},                                                       // V
    {87, 12, "M0,9 L1,0 L4,5 L8,0 L9,9"},                                               // W
    {88, 12, "M0,0 L9,9 M0,9 L9,0"},                                                    // X
    {89, 12, "M0,9 L4,4 L4,-2 M8,9 L4,4"},                                              // Y
    {90, 12, "M0,9 L9,9 L0,0 L9,0"},                                                    // Z
    {91, 7, "M4,-3 L1,-3 L1,12 L4,12"},                                                 // [
    {93, 7, "M1,-3 L4,-3 L4,12 L1,12"},                                                 // ]
    {94, 12, "M0,2 L0,7 L2,9 L6,9 L8,7 L8,2 L6,0 L2,0 L0,2 M6,6 L3,6 L3,3 L7,3"},       // ^
    {95, 6, "M0,0 L5,0"},                                                               // _
    {97, 9, "M1,6 L5,6 L5,4 L5,1 L6,-1 M5,1 L4,0 L1,0 L1,0 L1,3 L5,3"},                 // a
    {98, 7, "M0,9 L0,0 M0,1 L1,0 L4,0 L5,1 L5,4 L4,5 L1,5 L0,4 L0,1"},                  // b
    {99, 7, "M5,5 L4,6 L1,6 L0,5 L0,1 L1,0 L4,0 L6,1 M0,0"},                            // c
    {100, 8, "M5,11 L5,-1 M5,1 L4,0 L1,0 L0,1 L0,4 L1,5 L4,5 L5,4 L5,1"},               // d
    {101, 9, "M5,0 L1,0 L0,1 L0,3 L1,6 L5,6 L5,3 L0,3"},                                // e
    {102, 6, "M1,0 L1,8 L2,10 L4,10 L5,8 M0,5 L3,5"},                                   // f
    {103, 8, "M0,-4 L4,-4 L4,6 M4,5 L3,6 L1,6 L0,5 L0,1 L1,0 L3,0 L4,1"},               // g
    {104, 7, "M0,12 L0,-1 M0,5 L3,6 L5,5 L5,-1"},                                       // h
    {105, 5, "M1,10 L1,8 M1,5 L1,-1 M0,0 M0,0 M0,0"},                                   // i
    {106, 6, "M-1,-4 L1,-4 L2,-3 L2,7 M2,9 L2,11"},                                     // j
    {107, 9, "M2,11 L2,-1 M6,8 L3,4 L7,-1"},                                            // k
    {108, 6, "M1,11 L1,0 L4,0"},                                                        // l
    {109, 11, "M0,0 L0,5 L2,6 L4,5 L4,1 M4,5 L6,6 L8,5 L8,-1"},                         // m
    {110, 8, "M0,6 L0,-1 M0,5 L3,6 L5,5 L5,-1"},                                        // n
    {111, 8, "M0,1 L1,0 L4,0 L5,1 L5,5 L4,6 L1,6 L0,5 L0,1"},                           // o
    {112, 7, "M0,-7 L0,7 M0,5 L1,6 L4,6 L5,5 L5,1 L4,0 L2,0 L1,1 L0,2"},                // p
    {113, 7, "M5,-7 L5,6 M5,5 L4,6 L1,6 L0,5 L0,1 L1,0 L4,0 L5,1 L5,4"},                // q
    {114, 6, "M0,6 L0,-1 M0,5 L3,6 L5,5"},                                              // r
    {115, 8, "M0,0 L5,0 L5,3 L1,3 L1,6 L6,6"},                                          // s
    {116, 7, "M2,11 L2,0 L5,0 M0,6 L5,6"},                                              // t
    {117, 9, "M0,6 L0,1 L1,0 L4,0 L5,1 L5,7"},                                          // u
    {118, 8, "M0,6 L3,0 L6,7"},                                                         // v
    {119, 11, "M0,6 L2,0 L4,4 L6,0 L8,7"},                                              // w
    {120, 9, "M0,0 L7,7 M0,6 L7,-1"},                                                   // x
    {121, 7, "M0,6 L2,0 M4,6 L0,-4 L-3,-4"},                                            // y
    {122, 8, "M0,6 L5,6 L0,0 L6,0"},                                                    // z
};

// The advance used for codes without a glyph and for bytes of 128 or more, both when drawing and
// when measuring.
constexpr int BLANK_ADVANCE = 12;

// The glyph table, where the next text goes, and the wavy text's phase.
struct characters_state_type {
    // Zel_initialize_text fills this table; until then every entry is zero, so characters draw
    // nothing and advance by 0.
    character_type character[NUM_CHARACTERS];
    float x_char;  // the text position, in world coordinates of the current view
    float y_char;
    float text_size;
    uint32_t wave_clock;  // one step per wavy character drawn
};

characters_state_type characters = {
    .character = {}, .x_char = 0, .y_char = 0, .text_size = 10, .wave_clock = 0};

// Reads "M5,11 L5,3 ..." into a glyph.
void parse_glyph(const char* text, character_type* glyph) {
    const char* p = text;
    while (*p != '\0') {
        if (*p == ' ') {
            ++p;
            continue;
        }
        // These checks fail on a letter other than M or L, or on more than 20 points.
        ZEL_ASSERT(*p == 'M' || *p == 'L');
        ZEL_ASSERT(glyph->num < MAX_CHARACTER_POINTS);
        const int i = glyph->num++;
        glyph->d[i] = *p == 'L';
        char* end = nullptr;
        glyph->x[i] = static_cast<int16_t>(std::strtol(p + 1, &end, 10));
        // strtol leaves end just past the number, so the comma must follow x directly.
        ZEL_ASSERT(*end == ',');
        glyph->y[i] = static_cast<int16_t>(std::strtol(end + 1, &end, 10));
        // Parsing continues after y, at the space or at the next letter.
        p = end;
    }
}

// Strokes of glyph c from pixel origin (x, y), shifted by (dx, dy); returns the advance.
int draw_glyph(char c, int x, int y, int dx, int dy) {
    // The char is read as unsigned char, so bytes above 127 become 128..255 instead of negative
    // values and take the blank path.
    const unsigned code = static_cast<unsigned char>(c);
    if (code >= NUM_CHARACTERS) return BLANK_ADVANCE;
    const character_type& glyph = characters.character[code];
    // dx and dy shift only this glyph; they never change where the next glyph starts.
    for (int i = 0; i < glyph.num; ++i) {
        const int px = x + glyph.x[i] + dx;
        const int py = y + glyph.y[i] + dy;
        if (glyph.d[i])
            Zel_line_to_pixel(px, py);
        else
            Zel_move_to_pixel(px, py);
    }
    // The advance ignores dx and dy, so the wavy shifts do not add up along a string.
    return glyph.k;
}

// Pixel origin of the text position on the current view.
void text_origin(int* x, int* y) {
    // The stored world position is mapped again each time a string is drawn, so glyph sizes stay
    // in pixels.
    map_world_coordinate_to_screen_coordinate(characters.x_char, characters.y_char, x, y);
}

}  // namespace

// Order matters here. Every entry is reset first, so num starts at 0 for parse_glyph and repeated
// calls build the same table. The advance is set before parsing, and the y flip runs last, once
// over every slot. Example: the apostrophe's points (0, 12) and (0, 8) become (0, -12) and (0,
// -8), above the baseline on screen.
void initialize_Zel_characters(character_type* table) {
    for (int c = 0; c < NUM_CHARACTERS; ++c) table[c] = character_type{0, {}, {}, {}, BLANK_ADVANCE};
    for (const glyph_source& g : GLYPHS) {
        table[g.code].k = static_cast<int16_t>(g.advance);
        parse_glyph(g.points, &table[g.code]);
    }
    for (int c = 0; c < NUM_CHARACTERS; ++c)
        for (int i = 0; i < MAX_CHARACTER_POINTS; ++i) table[c].y[i] = static_cast<int16_t>(-table[c].y[i]);
}

// This rebuilds the glyphs and restarts the wave phase; the text position is left as it was.
void Zel_initialize_text() {
    initialize_Zel_characters(characters.character);
    characters.text_size = 10;
    characters.wave_clock = 0;
}

// This only stores the position; it is mapped to pixels when a string is drawn.
void cmov2(double x, double y) {
    characters.x_char = static_cast<float>(x);
    characters.y_char = static_cast<float>(y);
}

void char_size(double size) {
    characters.text_size = static_cast<float>(size);
}

void charstr(const char* string) {
    int xx, yy;
    text_origin(&xx, &yy);
    // xx is local, so the stored position stays put and a second charstr call draws over the
    // first.
    for (const char* c = string; *c != '\0'; ++c) show_Zel_character(*c, &xx, yy);
}

void charstr_ending_at_position(const char* string) {
    int xx, yy;
    text_origin(&xx, &yy);
    // Moving the origin left by the measured width makes the right end of the last stroke or
    // advance land on the text position.
    xx -= Zel_string_width_in_pixels(string);
    for (const char* c = string; *c != '\0'; ++c) show_Zel_character(*c, &xx, yy);
}

// right tracks the furthest x reached by any point or any advance, so a stroke reaching past the
// advance still counts. Example: "-" has advance 10 and rightmost point 7, so it measures 10; in
// "--" the second dash's points reach 17 and its advance 20, so the string measures 20. Moves
// count as well as strokes.
int Zel_string_width_in_pixels(const char* string) {
    int x = 0, right = 0;
    for (const char* c = string; *c != '\0'; ++c) {
        const unsigned code = static_cast<unsigned char>(*c);
        if (code >= NUM_CHARACTERS) {
            x += BLANK_ADVANCE;
        } else {
            const character_type& glyph = characters.character[code];
            for (int i = 0; i < glyph.num; ++i) right = std::max(right, x + glyph.x[i]);
            x += glyph.k;
        }
        right = std::max(right, x);
    }
    return right;
}

void wavy_charstr(const char* string, float amplitude, float frequency) {
    int xx, yy;
    text_origin(&xx, &yy);
    // Each character moves the shared wave clock on, so drawing the same string twice gives a
    // different shape.
    for (const char* c = string; *c != '\0'; ++c) show_wavy_Zel_character(*c, &xx, yy, frequency, amplitude);
}

void show_Zel_character(char c, int* x, int y) {
    *x += draw_glyph(c, *x, y, 0, 0);
}

// The phase runs 6 units per pixel across, 5 per pixel down and 1 per character drawn.
void show_wavy_Zel_character(char c, int* x, int y, float frequency, float amplitude) {
    // The clock is incremented before use, so the first wavy character after start-up uses clock
    // value 1.
    characters.wave_clock++;
    // The products are taken in 64 bits, so large pixel positions cannot overflow int. Example: x
    // 100, y 50, clock 1 and frequency 0.01 give (600 + 1 + 250) * 0.01 = 8.51.
    const float r = static_cast<float>(static_cast<double>(*x * 6LL + characters.wave_clock + y * 5LL) *
                                       static_cast<double>(frequency));
    const double wave = Zel_fast_sine(r);
    // The vertical shift is the wave times the amplitude and the horizontal shift half of that;
    // both truncate towards zero, so a shift smaller than 1 in size moves nothing.
    const int x_wave = static_cast<int>(wave * amplitude * 0.5);
    const int y_wave = static_cast<int>(wave * amplitude);
    *x += draw_glyph(c, *x, y, x_wave, y_wave);
}

// Zel_initialize_text resets this count to 0, and plain text never moves it on.
uint32_t Zel_wave_clock() {
    return characters.wave_clock;
}
