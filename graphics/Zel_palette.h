// Named entries of the palette that the drawing code shares: black, white, the six part colours
// from FIRST_PART_COLOR on, the grey ramp from 14 (darkest) to 22, the water, and ten colours
// for telling things apart by kind.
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
// Ten colours told apart from one another and from the water: in CIEDE2000, any two are at
// least 30 apart and each is at least 37 from the water, as the back buffer holds them. They
// take entries of the second grey ramp, which nothing draws with.
constexpr int FIRST_KIND_COLOR = 234;
constexpr int NUM_KIND_COLORS = 10;
