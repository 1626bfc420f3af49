// Ancestry of the paddlets, kept by the population beside the records (indexed by slot) so that
// no record and no pool file changes: every birth gets a serial, counting from 1 in a pool, and
// remembers its parents, its family (the founder its first parents lead back to) and its
// generation. Observers learn of every birth and death as it happens.
#pragma once

#include <cstdint>

struct lineage_type {
    uint64_t serial;         // order of birth in this pool, from 1
    uint64_t first_parent;   // the parent whose step made the birth, or the clone's original; 0 none
    uint64_t second_parent;  // the mate; 0 for founders and clones
    uint64_t family;         // serial of the founder reached through first parents
    uint32_t generation;     // 0 for a founder, else one more than the larger of the parents'
};

enum DeathCause : int8_t {
    DEATH_STARVATION = 0,
    DEATH_OLD_AGE = 1,
    DEATH_EATEN = 2,
    DEATH_KILLED = 3,
    NUM_DEATH_CAUSES = 4,
};

// Lineage of the paddlet in slot s (of its last occupant when the slot is dead).
lineage_type get_swimmer_lineage(int s);
// The serial the next birth will get.
uint64_t get_next_birth_serial();
// Restores a saved table: the caller sets every living slot, then the next serial.
void set_swimmer_lineage(int s, const lineage_type& lineage);
void set_next_birth_serial(uint64_t serial);
// Every living paddlet becomes a founder of its own family, numbered from 1 in slot order.
void make_living_swimmers_founders();

// Called after a birth is complete (lineage set) and as a living paddlet dies; null: nobody.
using birth_observer_type = void (*)(int s);
using death_observer_type = void (*)(int s, DeathCause cause);
void set_population_observers(birth_observer_type on_birth, death_observer_type on_death);
