// Stroke font: glyph table, plain text placement and advances, wavy text.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/Zel_math_tools.h"
#include "graphics/Zel_characters.h"
#include "graphics/Zel_graphics_library.h"
#include "tests/graphics_test_support.h"

namespace {

constexpr int W = 200;
constexpr int H = 100;

// White text on a black 200 x 100 client, one world unit per pixel (world y = H - row).
void start() {
    use_client(W, H);
    color(1);
}

// The picture of a string drawn at pixel (x, row) on a fresh client.
std::vector<uint16_t> text_at(const char* text, int x, int row) {
    start();
    cmov2(x, H - row);
    charstr(text);
    return snapshot();
}

TEST(Text, GlyphTableAdvancesAndFlippedPoints) {
    static character_type table[NUM_CHARACTERS];
    initialize_Zel_characters(table);
    struct Case {
        char c;
        int advance, points;
    };
    const Case cases[] = {{' ', 8, 0},   {'+', 0, 4}, {'=', 2, 4},   {'#', 12, 0}, {'A', 12, 5}, {'M', 15, 5},
                          {'8', 12, 14}, {'i', 5, 7}, {'^', 12, 13}, {'z', 8, 4},  {'[', 7, 4},  {']', 7, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.advance, table[static_cast<int>(c.c)].k) << c.c;
        EXPECT_EQ(c.points, table[static_cast<int>(c.c)].num) << c.c;
    }
    const character_type& a = table['A'];
    EXPECT_FALSE(a.d[0]);
    EXPECT_TRUE(a.d[1] && a.d[2]);
    EXPECT_EQ(4, a.x[1]);
    EXPECT_EQ(-9, a.y[1]);
    EXPECT_EQ(1, a.y[2]);  // the A's right foot dips one below the baseline
    for (int c = 0; c < NUM_CHARACTERS; ++c)
        EXPECT_TRUE(table[c].num == 0 || !table[c].d[0]) << "glyph " << c << " must start with a move";
}

TEST(Text, TwoLettersAtTheirAdvance) {
    text_at("AB", 100, 50);
    EXPECT_TRUE(painted(100, 50));   // A starts on the baseline
    EXPECT_TRUE(painted(104, 41));   // its apex
    EXPECT_FALSE(painted(108, 51));  // the end of its right leg is excluded
    EXPECT_TRUE(painted(112, 50));   // B starts 12 pixels on
    for (int x = 109; x < 112; ++x)
        for (int y = 30; y < 60; ++y) EXPECT_FALSE(painted(x, y)) << x << "," << y;
}

TEST(Text, CharacterAdvancesPlaceTheNextGlyph) {
    struct Case {
        const char* first;
        int advance;
    };
    const Case cases[] = {{" ", 8}, {"+", 0}, {"=", 2}, {"#", 12}, {"M", 15}, {"\xE9", 12}};
    for (const Case& c : cases) {
        const std::vector<uint16_t> first = text_at(c.first, 50, 50);
        const std::vector<uint16_t> second = text_at("A", 50 + c.advance, 50);
        char both[8];
        std::snprintf(both, sizeof both, "%sA", c.first);
        const std::vector<uint16_t> together = text_at(both, 50, 50);
        std::vector<uint16_t> expected(first.size());
        for (size_t i = 0; i < first.size(); ++i) expected[i] = first[i] | second[i];
        EXPECT_EQ(expected, together) << "after '" << c.first << "'";
    }
}

TEST(Text, TextIgnoresSizeAndKeepsItsPosition) {
    EXPECT_EQ(0, (text_at("", 10, 50), count_painted()));
    const std::vector<uint16_t> once = text_at("Brinemere 4.1", 10, 50);
    EXPECT_GT(count_painted(), 50);
    charstr("Brinemere 4.1");  // no cmov2 between: the same place
    EXPECT_EQ(once, snapshot());
    start();
    cmov2(10, H - 50);
    char_size(1000);
    charstr("Brinemere 4.1");
    const std::vector<uint16_t> big = snapshot();
    start();
    cmov2(10, H - 50);
    char_size(0.001);
    charstr("Brinemere 4.1");
    EXPECT_EQ(big, snapshot());
    EXPECT_EQ(once, big);
}

TEST(Text, TextKeepsItsPixelSizeInAnyView) {
    const std::vector<uint16_t> pixels = text_at("Pool", 20, 60);
    start();
    ortho2(0, 1, 0, 1);  // a unit view: the text position maps to the same pixel
    cmov2(20.0 / H, (H - 60.0) / H);
    charstr("Pool");
    EXPECT_EQ(pixels, snapshot());
}

TEST(Text, WavyCharactersMoveWithTheClock) {
    const float amplitude = 20, frequency = 1.0f;  // a radian per character
    int displacement_changes = 0;
    int last_dx = 0, last_dy = 0;
    for (int n = 0; n < 4; ++n) {
        start();
        const uint32_t clock = Zel_wave_clock();
        int x = 60;
        show_wavy_Zel_character('H', &x, 50, frequency, amplitude);
        EXPECT_EQ(clock + 1, Zel_wave_clock());
        EXPECT_EQ(72, x);  // the advance is not displaced
        const std::vector<uint16_t> wavy = snapshot();
        const float r = static_cast<float>((60 * 6.0 + (clock + 1) + 50 * 5.0) * frequency);
        const int dx = static_cast<int>(Zel_fast_sine(r) * amplitude * 0.5);
        const int dy = static_cast<int>(Zel_fast_sine(r) * amplitude);
        EXPECT_EQ(text_at("H", 60 + dx, 50 + dy), wavy) << "character " << n;
        if (n > 0 && (dx != last_dx || dy != last_dy)) displacement_changes++;
        last_dx = dx;
        last_dy = dy;
    }
    EXPECT_GT(displacement_changes, 0);
}

TEST(Text, SameWavyStringTwiceLooksDifferent) {
    start();
    cmov2(20, 50);
    const uint32_t clock = Zel_wave_clock();
    wavy_charstr("Brinemere", 5, 0.2f);
    EXPECT_EQ(clock + 9, Zel_wave_clock());
    const std::vector<uint16_t> first = snapshot();
    start();
    cmov2(20, 50);
    wavy_charstr("Brinemere", 5, 0.2f);
    EXPECT_NE(first, snapshot());
}

}  // namespace
