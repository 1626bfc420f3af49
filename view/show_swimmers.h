// Drawing of the living paddlets at three levels of detail (far: coloured lines; close: lines as
// thick as the parts; very close: part polygons, the newborn look, mouths and genitals).
#pragma once

#include <cstdint>

#include "organisms/swimmers.h"

enum SwimmerDetailLevel : int8_t {
    SWIMMER_DETAIL_FAR = 0,
    SWIMMER_DETAIL_CLOSE = 1,
    SWIMMER_DETAIL_VERY_CLOSE = 2,
};

constexpr int WHITE_DURATION = 500;          // younger paddlets are drawn white when very close
constexpr int WHITE_OUTLINE_DURATION = 300;  // younger ones also get white outlines

void initialize_display_swimmer_graphics();
// Draws one paddlet if it is in view, at the level of detail the zoom calls for.
void display_swimmer_graphics(const swimmer_type* s);
// Draws every living paddlet in slot order on the current view.
void show_all_swimmers();
// The level of detail for a view `view_width` pool units wide in a window `client_width` pixels wide.
SwimmerDetailLevel swimmer_detail_level(int client_width, float view_width);
// Family colours (key F): at the far and close levels every line of a paddlet takes its
// family's colour. Off after initialize_display_swimmer_graphics.
void set_family_colors_shown(bool shown);
bool family_colors_shown();
// The palette index of a family: one of a fixed set of distinct colours, by the founder's serial.
int family_color_index(uint64_t family);
// How many family colours there are: a family's colour is its founder's serial modulo this.
constexpr int NUM_FAMILY_COLORS = 10;
// The palette index a part of a paddlet with this energy is filled with once the white phase is over.
int swimmer_part_color_index(float energy, int part_color);
