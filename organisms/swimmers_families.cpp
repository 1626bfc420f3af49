// The lineage table of the population and the birth and death observers. Nothing here draws a
// random number or touches a paddlet record.
#include "organisms/families.h"

#include <algorithm>

#include "core/Zel_assert.h"
#include "organisms/species.h"
#include "organisms/swimmers_local.h"

#define ZEL_MODULE "swimmers_families"

namespace {

// The lineage of every slot, the next birth's serial, and who is told of births and deaths.
struct families_state_type {
    lineage_type lineage[MAX_SWIMMERS];
    // Serials start at 1, so a parent serial of 0 in a lineage means that parent is absent.
    uint64_t next_serial;
    birth_observer_type birth_observer;
    death_observer_type death_observer;
};

families_state_type families = {
    .lineage = {}, .next_serial = 1, .birth_observer = nullptr, .death_observer = nullptr};

void check_slot(int s) {
    ZEL_ASSERT(s >= 0 && s < MAX_SWIMMERS);
}

void tell_birth(int s) {
    // Observers are optional; a null pointer means no one is told.
    if (families.birth_observer != nullptr) families.birth_observer(s);
}

}  // namespace

lineage_type get_swimmer_lineage(int s) {
    check_slot(s);
    return families.lineage[s];
}

uint64_t get_next_birth_serial() {
    return families.next_serial;
}

void set_swimmer_lineage(int s, const lineage_type& restored) {
    check_slot(s);
    families.lineage[s] = restored;
}

void set_next_birth_serial(uint64_t serial) {
    families.next_serial = serial;
}

void clear_lineage_table() {
    families.next_serial = 1;
    for (lineage_type& l : families.lineage) l = lineage_type{};
    restart_species();
}

void set_population_observers(birth_observer_type on_birth, death_observer_type on_death) {
    families.birth_observer = on_birth;
    families.death_observer = on_death;
}

void restart_birth_serials() {
    families.next_serial = 1;
    restart_species();
}

void note_founder_birth_quietly(int s) {
    check_slot(s);
    const uint64_t serial = families.next_serial++;
    // A founder has no parents, heads a family named by its own serial, and is generation 0.
    families.lineage[s] = lineage_type{serial, 0, 0, serial, 0};
    join_species_as_founder(s);
}

void note_founder_birth(int s) {
    note_founder_birth_quietly(s);
    tell_birth(s);
}

void note_offspring_birth(int s, int first_parent, int second_parent) {
    check_slot(s);
    // Both parents' lineages are read before slot s is overwritten.
    const lineage_type& first = families.lineage[first_parent];
    const lineage_type& second = families.lineage[second_parent];
    // The family follows the first parent. The generation is one past the older line: parents of
    // generations 2 and 5 give 6.
    families.lineage[s] = lineage_type{families.next_serial++, first.serial, second.serial, first.family,
                                       std::max(first.generation, second.generation) + 1};
    join_species_as_child(s, first_parent);
    tell_birth(s);
}

void note_clone_birth(int s, int original) {
    check_slot(s);
    const lineage_type& parent = families.lineage[original];
    families.lineage[s] =
        lineage_type{families.next_serial++, parent.serial, 0, parent.family, parent.generation + 1};
    join_species_as_child(s, original);
    tell_birth(s);
}

void note_death(int s, DeathCause cause) {
    // The slot leaves its species before the death observer hears of it.
    leave_species(s);
    if (families.death_observer != nullptr) families.death_observer(s, cause);
}
