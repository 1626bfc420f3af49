// The window's client area as every platform shell opens it. The stroke font has one pixel
// size while panels are laid out in fractions of the window, so below the minimum the lines
// of the panels and help pages run into each other; each shell keeps the window at least
// this large. The panel tests draw at the minimum size.
#pragma once

// The client area of a 500 x 520 window with a caption and a sizing border.
constexpr int FIRST_CLIENT_WIDTH = 484;
constexpr int FIRST_CLIENT_HEIGHT = 461;
// At 461 rows the 0.04 line step of the help pages and the Love panel is 18 pixels, against
// glyphs 19 pixels from capital to descender; at 484 columns the longest Love panel and help
// lines and the Paddlet panel's captions have only a few pixels to spare.
constexpr int MIN_CLIENT_WIDTH = 484;
constexpr int MIN_CLIENT_HEIGHT = 461;
