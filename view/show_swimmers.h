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
// What colours paddlets are drawn in (key F steps through them in this order): their parts'
// own, their family's or their species'. With a group's colours, every line of a paddlet takes
// the group's colour at the far and close levels, and every part is filled with it at the very
// close level. Parts' own after initialize_display_swimmer_graphics.
enum PaddletColors : int8_t {
    PADDLET_COLORS_PARTS = 0,
    PADDLET_COLORS_FAMILY = 1,
    PADDLET_COLORS_SPECIES = 2,
    NUM_PADDLET_COLORS = 3,
};
void set_paddlet_colors(PaddletColors colors);
PaddletColors paddlet_colors();
void step_paddlet_colors();
// Family colours on (or parts' own colours); whether family colours are the ones shown.
void set_family_colors_shown(bool shown);
bool family_colors_shown();
// Family or species colours shown.
bool group_colors_shown();
// The palette index of a family: one of a fixed set of distinct colours, by the founder's serial.
int family_color_index(uint64_t family);
// The palette index of a species: the same colours, by the species' number.
int species_color_index(uint64_t species);
// How many family colours there are: a family's colour is its founder's serial modulo this.
constexpr int NUM_FAMILY_COLORS = 10;
// The palette index a part of a paddlet with this energy is filled with once the white phase is over.
int swimmer_part_color_index(float energy, int part_color);
