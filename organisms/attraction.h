// Mate attraction: the global criterion and the score of a candidate mate.
#pragma once

#include <cstdint>

#include "core/Zel_types.h"

struct swimmer_type;

// Red, orange, yellow, green, blue, violet: the colours of parts, food and preferences.
constexpr int NUM_PART_COLORS = 6;

enum Attraction_criterion : uint8_t {
    NO_ATTRACTION = 0,
    NORMAL_ATTRACTION = 1,
    SIMILAR_COLOR_ATTRACTION = 2,
    BIG_ATTRACTION = 3,
    HYPER_ATTRACTION = 4,
    LONG_ATTRACTION = 5,
    STRAIGHT_ATTRACTION = 6,
    OPPOSITE_COLOR_ATTRACTION = 7,
    SMALL_ATTRACTION = 8,
    STILL_ATTRACTION = 9,
    SHORT_ATTRACTION = 10,
    CROOKED_ATTRACTION = 11,
    NUM_ATTRACTIONS = 12,
};

// What the criteria measure on one body, with the measures the scores use.
struct attraction_traits_type {
    int num_parts;
    double total_length;                  // sum of the parts' lengths
    double mass;                          // big / small
    double extent;                        // long / short: greatest distance between two part midpoints
    double color_share[NUM_PART_COLORS];  // similar / opposite colour: share of the mass in each colour
    double straightness;  // straight: 1 when the parts lie along one line (crooked is 1 minus it)
    double hyperness;     // hyper: 1 when the parts moved a lot in the last step (still is 1 minus it)
};
void measure_attraction_traits(const swimmer_type* sw, attraction_traits_type* out);

Attraction_criterion get_attraction();
void set_attraction(Attraction_criterion new_attraction);
// How attractive visible_neighbor is to s under the current criterion (0..1, or 0..4 for the normal one).
double measure_attractiveness(swimmer_type* s, const swimmer_type* visible_neighbor);
double use_normal_attraction_criterion(swimmer_type* s, const swimmer_type* sw);
int determine_attractive_parts(const swimmer_type* s, const swimmer_type* sw);
int perceived_coloration(const swimmer_type* s);
double percentage_of_body_color(const swimmer_type* s, int which_color);
int get_num_parts_of_color(const swimmer_type* s, int c);
vector_2D_type get_centroid(const swimmer_type* s);
