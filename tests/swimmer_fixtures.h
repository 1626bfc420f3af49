// Hand-built paddlets for white-box tests of the population, locomotion and behaviour. The
// tests reach the records only through the module's record access (get/set_swimmer_data).
#pragma once

#include <vector>

#include "core/Zel_randomizer.h"
#include "organisms/swimmers_local.h"  // compute_fluid_forces, one step of the physics
#include "world/pond.h"

// A copy of the record in slot s.
inline swimmer_type slot(int s) {
    swimmer_type record;
    get_swimmer_data(s, &record);
    return record;
}

// Applies `change` to the record in slot s.
template <class Change>
void change_slot(int s, Change change) {
    swimmer_type record = slot(s);
    change(record);
    set_swimmer_data(s, &record);
}

// Puts a record back into its own slot (the one its index names).
inline void put(const swimmer_type& record) {
    set_swimmer_data(record.index, &record);
}

// Copies of every slot, and putting such copies back.
inline std::vector<swimmer_type> all_slots() {
    std::vector<swimmer_type> records(MAX_SWIMMERS);
    for (int s = 0; s < MAX_SWIMMERS; ++s) get_swimmer_data(s, &records[s]);
    return records;
}
inline void set_all_slots(const std::vector<swimmer_type>& records) {
    for (int s = 0; s < MAX_SWIMMERS; ++s) set_swimmer_data(s, &records[s]);
}

// Every slot dead and cleared.
inline void clear_all_slots() {
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        swimmer_type record{};
        record.index = s;
        record.brain.chosen_mate = -1;
        record.brain.chosen_prey = -1;
        record.brain.chosen_food_bit = -1;
        set_swimmer_data(s, &record);
    }
}

// The generator at its first state, the pond and its walls set up, and every slot cleared: the
// start of the tests that build their paddlets by hand.
inline void start_empty_pool() {
    Zel_set_random_state(1);
    initialize_pond();
    initialize_swimmer_pond_world();
    clear_all_slots();
}

// A full-grown, unbending chain of parts, each hanging from the one before, laid out
// along `orientation` with its centre of mass on (x, y).
// Returns a copy of the record as laid out.
inline swimmer_type make_straight_body(int s, int num_parts, float length, float thickness, float x, float y,
                                       float orientation) {
    swimmer_type sw{};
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
    set_swimmer_data(s, &sw);
    compute_anatomy(s);
    compute_anatomy(s);  // a second layout makes old_mid equal mid
    return slot(s);
}
