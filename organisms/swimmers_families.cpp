// The lineage table of the population and the birth and death observers. Nothing here draws a
// random number or touches a paddlet record.
#include "organisms/families.h"

#include <algorithm>

#include "core/Zel_assert.h"
#include "organisms/swimmers_local.h"

#define ZEL_MODULE "swimmers_families"

namespace {

lineage_type lineage[MAX_SWIMMERS];
uint64_t next_serial = 1;
birth_observer_type birth_observer = nullptr;
death_observer_type death_observer = nullptr;

void check_slot(int s) {
    ZEL_ASSERT(s >= 0 && s < MAX_SWIMMERS);
}

void tell_birth(int s) {
    if (birth_observer != nullptr) birth_observer(s);
}

}  // namespace

lineage_type get_swimmer_lineage(int s) {
    check_slot(s);
    return lineage[s];
}

uint64_t get_next_birth_serial() {
    return next_serial;
}

void set_swimmer_lineage(int s, const lineage_type& restored) {
    check_slot(s);
    lineage[s] = restored;
}

void set_next_birth_serial(uint64_t serial) {
    next_serial = serial;
}

void clear_lineage_table() {
    next_serial = 1;
    for (lineage_type& l : lineage) l = lineage_type{};
}

void set_population_observers(birth_observer_type on_birth, death_observer_type on_death) {
    birth_observer = on_birth;
    death_observer = on_death;
}

void restart_birth_serials() {
    next_serial = 1;
}

void note_founder_birth_quietly(int s) {
    check_slot(s);
    const uint64_t serial = next_serial++;
    lineage[s] = lineage_type{serial, 0, 0, serial, 0};
}

void note_founder_birth(int s) {
    note_founder_birth_quietly(s);
    tell_birth(s);
}

void note_offspring_birth(int s, int first_parent, int second_parent) {
    check_slot(s);
    const lineage_type& first = lineage[first_parent];
    const lineage_type& second = lineage[second_parent];
    lineage[s] = lineage_type{next_serial++, first.serial, second.serial, first.family,
                              std::max(first.generation, second.generation) + 1};
    tell_birth(s);
}

void note_clone_birth(int s, int original) {
    check_slot(s);
    const lineage_type& parent = lineage[original];
    lineage[s] = lineage_type{next_serial++, parent.serial, 0, parent.family, parent.generation + 1};
    tell_birth(s);
}

void note_death(int s, DeathCause cause) {
    if (death_observer != nullptr) death_observer(s, cause);
}
