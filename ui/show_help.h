// The Info panel's help text: 26 fixed pages, one at a time, drawn over the panel's background
// with the stroke font. The text lives in the program; there is no help file.
#pragma once

struct interface_type;

// One line of a help page: text, colour index and text position in panel coordinates.
struct help_line_type {
    const char* text;
    int color;
    float x;
    float y;
};

// Enough for the longest page: a heading and 13 body lines, or the key page's two columns.
constexpr int MAX_HELP_LINES = 27;
// No body line sits lower than this on the Info panel's final rectangle.
constexpr float HELP_LOWEST_LINE_Y = 0.23f;

// The heading and body lines of `page` (1 to 26) laid out from a panel's left and top edges
// into `lines`; returns how many. A page outside 1 to 26 has none. The header is not included.
int help_page_lines(int page, float panel_left, float panel_top, help_line_type* lines);

// Draws the header "page N of 26" and the current page once the Info panel has opened.
void show_help_text(const interface_type* the_interface);
