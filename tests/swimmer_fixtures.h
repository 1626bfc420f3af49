// Hand-built paddlets for white-box tests of the population, locomotion and behaviour.
#pragma once

#include "organisms/swimmers_local.h"

// Every slot dead and cleared.
inline void clear_all_slots() {
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        swimmer[s] = swimmer_type{};
        swimmer[s].index = s;
        swimmer[s].brain.chosen_mate = -1;
        swimmer[s].brain.chosen_prey = -1;
        swimmer[s].brain.chosen_food_bit = -1;
    }
}

// A full-grown, unbending chain of parts, each hanging from the one before, laid out
// along `orientation` with its centre of mass on (x, y).
inline swimmer_type& make_straight_body(int s, int num_parts, float length, float thickness, float x, float y,
                                        float orientation) {
    swimmer_type& sw = swimmer[s];
    sw = swimmer_type{};
    sw.index = s;
    sw.alive = true;
    sw.age = 1000;
    sw.energy = 100.0f;
    sw.num_parts = num_parts;
    sw.position = {x, y};
    sw.center_of_mass = {x, y};
    sw.orientation = orientation;
    sw.brain.state = RESTING;
    sw.brain.chosen_mate = -1;
    sw.brain.chosen_prey = -1;
    sw.brain.chosen_food_bit = -1;
    sw.brain.focus_direction = {1.0f, 0.0f};
    sw.mouth = 0;
    sw.genital = 1;
    sw.sum_lengths = 0.0f;
    sw.mass = 0.0f;
    for (int p = 1; p <= num_parts; ++p) {
        part_type& part = sw.part[p];
        part.root = p - 1;
        part.length = length;
        part.thickness = thickness;
        part.mass = length * thickness;
        sw.sum_lengths += length;
        sw.mass += part.mass;
    }
    sw.part[0].thickness = thickness;
    compute_anatomy(s);
    compute_anatomy(s);  // a second layout makes old_mid equal mid
    return sw;
}
