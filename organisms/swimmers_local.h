// Private to the swimmers module: how the module's source files (population, locomotion,
// behaviour, queries) reach the population that swimmers.cpp owns. No other module includes this;
// the white-box locomotion tests do, to take one step of the physics (compute_fluid_forces).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/Zel_assert.h"
#include "organisms/families.h"
#include "organisms/swimmers.h"

// The population's slots, owned and defined by swimmers.cpp; the module's files go through
// swimmer_record.
struct population_type {
    swimmer_type swimmer[MAX_SWIMMERS];
};

extern population_type population;

// Which slots hold a living paddlet, one bit a slot, kept beside the records' own flags: the
// frame and the scans visit only the living slots, in ascending order, without reading the
// records of the empty ones. Only the swimmers module's life cycle writes it (set_slot_alive).
constexpr int LIVING_SLOT_WORDS = (MAX_SWIMMERS + 63) / 64;
struct living_slots_type {
    uint64_t word[LIVING_SLOT_WORDS];
};

extern living_slots_type living_slots;

// Sets slot s's living flag, in its record and in the living slots alike.
void set_slot_alive(int s, bool alive);

inline bool slot_is_alive(int s) {
    return (living_slots.word[s >> 6] >> (s & 63)) & 1;
}

// The lowest living slot at or above s, or MAX_SWIMMERS when there is none. Asked again after each
// paddlet is computed, so a slot that came alive or died meanwhile is seen as the flags now are.
inline int first_living_slot_from(int s) {
    if (s >= MAX_SWIMMERS) return MAX_SWIMMERS;
    int w = s >> 6;
    uint64_t bits = living_slots.word[w] & (~uint64_t{0} << (s & 63));
    while (bits == 0) {
        if (++w == LIVING_SLOT_WORDS) return MAX_SWIMMERS;
        bits = living_slots.word[w];
    }
    return (w << 6) + std::countr_zero(bits);
}

// The lowest empty slot, or -1 when every slot is alive.
inline int first_empty_slot() {
    for (int w = 0; w < LIVING_SLOT_WORDS; ++w) {
        const uint64_t empty = ~living_slots.word[w];
        if (empty == 0) continue;
        const int s = (w << 6) + std::countr_zero(empty);
        return s < MAX_SWIMMERS ? s : -1;
    }
    return -1;
}

inline int number_of_living_slots() {
    int count = 0;
    for (const uint64_t word : living_slots.word) count += std::popcount(word);
    return count;
}

// Calls visit(s) for each living slot s in ascending order, as the flags are when it is reached.
template <class Visit>
inline void for_each_living_slot(Visit visit) {
    for (int s = first_living_slot_from(0); s < MAX_SWIMMERS; s = first_living_slot_from(s + 1)) visit(s);
}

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
