// Help pages: every line of the 26 pages inside the Info panel and above its lowest line,
// drawn where the layout says; the header alone outside the page range; nothing while opening.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/panel_test_support.h"
#include "ui/interface_types.h"
#include "ui/show_help.h"

namespace {

constexpr int INFO_PANEL_COLOR = 20;
constexpr float LEFT = 0.1f, BOTTOM = 0.1f, RIGHT = 0.9f, TOP = 0.9f;
// Glyphs reach 12 pixels above the baseline and 7 below it.
constexpr int ASCENT = 12;
constexpr int DESCENT = 7;

interface_type info_panel_on_page(int page, int complete) {
    interface_type ui{};
    ui.panels[InfoPanel] = panel_type{complete ? 1.0 : 0.45, complete, 1, LEFT, BOTTOM, RIGHT, TOP};
    ui.help_page = page;
    return ui;
}

// Draws a page's text alone on a client of the Info panel's colour.
void draw_page(int page, int complete = 1) {
    use_panel_view(PANEL_TEST_WIDTH, PANEL_TEST_HEIGHT, INFO_PANEL_COLOR);
    const interface_type ui = info_panel_on_page(page, complete);
    show_help_text(&ui);
}

// Pixels differing from the panel colour in the given rows, between the panel's side edges.
int inked_pixels(int first_row, int last_row) {
    const int left = panel_column(LEFT);
    const int right = panel_column(RIGHT);
    color(INFO_PANEL_COLOR);
    const uint16_t background = Zel_back_buffer_pixel(0, 0);
    int n = 0;
    for (int y = first_row; y <= last_row; ++y)
        for (int x = left; x < right; ++x) n += Zel_back_buffer_pixel(x, y) != background;
    return n;
}

// The font leaves codes without a glyph blank, so a line using one would show a gap.
bool has_glyph(char c) {
    static character_type table[NUM_CHARACTERS];
    static const bool built = (initialize_Zel_characters(table), true);
    (void)built;
    const auto code = static_cast<unsigned char>(c);
    return code < NUM_CHARACTERS && table[code].num > 0;
}

int row_of(double y) {
    return panel_row(y);
}

TEST(HelpPages, EveryLineFitsThePanelAboveItsLowestLineAndIsDrawnThere) {
    for (int page = 1; page <= NUM_HELP_PAGES; ++page) {
        draw_page(page);
        help_line_type lines[MAX_HELP_LINES];
        const int n = help_page_lines(page, LEFT, TOP, lines);
        ASSERT_GT(n, 0) << "page " << page;
        const int panel_right = panel_column(RIGHT - 0.005);  // inside the panel's bevel
        for (int i = 0; i < n; ++i) {
            const help_line_type& line = lines[i];
            EXPECT_GE(line.y, HELP_LOWEST_LINE_Y - 1e-4f) << "page " << page << ": " << line.text;
            const int column = panel_column(line.x);
            const int row = panel_row(line.y);
            EXPECT_LE(column + text_extent_in_pixels(line.text), panel_right)
                << "page " << page << " runs past the panel: " << line.text;
            EXPECT_GT(inked_pixels(row - ASCENT, row + DESCENT), 0) << "page " << page << ": " << line.text;
            for (const char* c = line.text; *c != '\0'; ++c)
                EXPECT_TRUE(*c == ' ' || has_glyph(*c)) << "page " << page << ": no glyph for '" << *c << "'";
        }
        // Nothing at all is drawn below the descenders of the lowest allowed line.
        EXPECT_EQ(0, inked_pixels(row_of(HELP_LOWEST_LINE_Y) + DESCENT + 1, row_of(BOTTOM) - 1))
            << "page " << page;
    }
}

TEST(HelpPages, HeadingsAsTheyStandAndPageOneALineLower) {
    struct Case {
        int page;
        const char* heading;
        float y;
    };
    const Case cases[] = {{1, "Brinemere (version 4.1 )", 0.71f},         {2, "How to use Brinemere", 0.75f},
                          {10, "Recognizing Genitals and Mouths", 0.75f}, {11, "Brains (barely)", 0.75f},
                          {23, "Saving and Loading Pool Files", 0.75f},   {24, "Keyboard Short Cuts", 0.75f}};
    for (const Case& c : cases) {
        help_line_type lines[MAX_HELP_LINES];
        ASSERT_GT(help_page_lines(c.page, LEFT, TOP, lines), 0);
        EXPECT_STREQ(c.heading, lines[0].text);
        EXPECT_NEAR(c.y, lines[0].y, 1e-5) << c.page;
        EXPECT_EQ(1, lines[0].color);
    }
    // The key page: keys at x0, descriptions 0.2 further right, from 0.71 down to the lowest line,
    // each key name ending well before its description begins.
    help_line_type keys[MAX_HELP_LINES];
    const int n = help_page_lines(24, LEFT, TOP, keys);
    ASSERT_EQ(1 + 2 * 13, n);
    EXPECT_STREQ("F1, I", keys[1].text);
    EXPECT_STREQ("(open the info screen)", keys[2].text);
    EXPECT_NEAR(0.35f, keys[2].x, 1e-5);
    EXPECT_NEAR(0.71f, keys[1].y, 1e-5);
    EXPECT_STREQ("(clone selected paddlet)", keys[2 * 8].text);
    EXPECT_NEAR(0.43f, keys[2 * 8].y, 1e-5);
    EXPECT_STREQ("Space", keys[2 * 12 - 1].text);
    EXPECT_STREQ("(pause or run the pool)", keys[2 * 12].text);
    EXPECT_STREQ("[ and ]", keys[n - 2].text);
    EXPECT_NEAR(HELP_LOWEST_LINE_Y, keys[n - 1].y, 1e-5);
    for (int i = 1; i < n; i += 2)
        EXPECT_LE(panel_column(keys[i].x) + text_extent_in_pixels(keys[i].text) + 4,
                  panel_column(keys[i + 1].x))
            << keys[i].text;
    // The last page: no heading, a credit at the two lowest lines.
    help_line_type last[MAX_HELP_LINES];
    ASSERT_EQ(2, help_page_lines(26, LEFT, TOP, last));
    EXPECT_NEAR(0.27f, last[0].y, 1e-5);
    EXPECT_NEAR(0.23f, last[1].y, 1e-5);
    EXPECT_NE(nullptr, std::strstr(last[1].text, "Brinemere project"));
    // Both credit lines are body lines, black as every body line.
    EXPECT_EQ(0, last[0].color);
    EXPECT_EQ(0, last[1].color);
}

// Page 10 describes the indicators as the paddlets are drawn: the genital line only while a
// mate is pursued, its arrowhead only past age 1000.
TEST(HelpPages, GenitalPageMatchesTheDrawing) {
    help_line_type lines[MAX_HELP_LINES];
    const int n = help_page_lines(10, LEFT, TOP, lines);
    char text[1024] = "";
    for (int i = 1; i < n; ++i) {
        std::strncat(text, lines[i].text, sizeof text - std::strlen(text) - 2);
        std::strcat(text, " ");
    }
    EXPECT_NE(nullptr, std::strstr(text, "pink line")) << text;
    EXPECT_NE(nullptr, std::strstr(text, "only while the paddlet pursues the mate")) << text;
    EXPECT_NE(nullptr, std::strstr(text, "older than 1000")) << text;
    EXPECT_EQ(nullptr, std::strstr(text, "looking for a mate")) << text;
}

TEST(HelpPages, OutsideTheRangeOnlyTheHeader) {
    const int header = row_of(TOP - 0.07);
    for (int page : {0, 27, -3}) {
        help_line_type lines[MAX_HELP_LINES];
        EXPECT_EQ(0, help_page_lines(page, LEFT, TOP, lines));
        draw_page(page);
        EXPECT_GT(inked_pixels(header - ASCENT, header + DESCENT), 0) << page;
        EXPECT_EQ(0, inked_pixels(header + DESCENT + 1, row_of(BOTTOM) - 1)) << page;
    }
}

TEST(HelpPages, HeaderNumberTakesTwoCharacters) {
    const int header = row_of(TOP - 0.07);
    const int first_column = panel_column(LEFT + 0.05 + 0.08);
    const auto ink_in_first_digit = [&] {
        int n = 0;
        for (int y = header - ASCENT; y <= header + DESCENT; ++y)
            for (int x = first_column; x < first_column + 8; ++x) n += Zel_back_buffer_pixel(x, y) == 0;
        return n;
    };
    draw_page(3);
    EXPECT_EQ(0, ink_in_first_digit());  // " 3": a space first
    draw_page(13);
    EXPECT_GT(ink_in_first_digit(), 0);
}

TEST(HelpPages, NothingWhileThePanelOpens) {
    draw_page(5, 0);
    EXPECT_EQ(0, inked_pixels(0, PANEL_TEST_HEIGHT - 1));
}

}  // namespace
