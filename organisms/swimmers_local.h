// Private to the swimmers module: how the module's source files (population, locomotion,
// behaviour, queries) reach the population that swimmers.cpp owns. No other module includes this;
// the white-box locomotion tests do, to take one step of the physics (compute_fluid_forces).
#pragma once

#include <cstddef>

#include "core/Zel_assert.h"
#include "organisms/families.h"
#include "organisms/swimmers.h"

// The population's slots, owned and defined by swimmers.cpp; the module's files go through
// swimmer_record.
struct population_type {
    swimmer_type swimmer[MAX_SWIMMERS];
};

extern population_type population;

// The record in slot s (0 <= s < MAX_SWIMMERS). Inline: the physics and the searches call it
// for every paddlet they look at.
inline swimmer_type& swimmer_record(int s) {
    if (!(s >= 0 && s < MAX_SWIMMERS))
        Zel_assertion_failed("s >= 0 && s < MAX_SWIMMERS", "swimmers", __LINE__);
    return population.swimmer[s];
}

// Asks for the first cache line of slot s (the living flag and the part count) before it is read.
inline void prefetch_record_head(int s) {
    __builtin_prefetch(&population.swimmer[s]);
}

// Asks for the hot block of the paddlet in slot s, up to its last part, one cache line at a time.
inline void prefetch_hot_block(int s) {
    const swimmer_type& sw = population.swimmer[s];
    const char* record = reinterpret_cast<const char*>(&sw);
    const size_t bytes = offsetof(swimmer_type, part) + (sw.num_parts + 1) * sizeof(part_type);
    for (size_t offset = 64; offset < bytes; offset += 64) __builtin_prefetch(record + offset);
}

// Copies the two walls from the pond; collisions use this copy until the next fetch.
void fetch_pond_walls();

// The water's push on one paddlet's strokes, and what they cost (one step of the physics).
void compute_fluid_forces(int s);

// Resets the group record of the queries (called when a new population is made).
void reset_swimmer_group();

// A birth into slot s (genome in place) without a lineage: the caller notes which kind it was.
void bring_swimmer_to_life(int s, float x, float y, float orientation, float energy);
// kill_swimmer with the reason told to the death observer (only when the slot was alive).
void kill_swimmer_because(int s, DeathCause cause);

// The lineage table (swimmers_families.cpp). Serials count again from 1 after a restart.
void restart_birth_serials();
void note_founder_birth(int s);
// A founder's lineage without telling the birth observer (a loaded pool: nobody was born).
void note_founder_birth_quietly(int s);
// Serials from 1 again and every slot's lineage empty.
void clear_lineage_table();
void note_offspring_birth(int s, int first_parent, int second_parent);
void note_clone_birth(int s, int original);
void note_death(int s, DeathCause cause);
