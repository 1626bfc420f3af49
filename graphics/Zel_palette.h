// Named entries of the palette that the drawing code shares: black, white, the six part colours
// from FIRST_PART_COLOR on, the grey ramp from 14 (darkest) to 22 and the water.
#pragma once

constexpr int BLACK = 0;
constexpr int WHITE = 1;
constexpr int FIRST_PART_COLOR = 8;  // + a part colour 0..5
constexpr int DARKEST_GREY = 14;
constexpr int DARKER_GREY = 15;
constexpr int DARK_GREY = 16;
constexpr int GREY = 17;
constexpr int MID_GREY = 18;
constexpr int LIGHT_GREY = 19;
constexpr int LIGHTER_GREY = 20;
constexpr int NEAR_WHITE = 21;
constexpr int RAMP_WHITE = 22;
constexpr int WATER_COLOR = 27;
