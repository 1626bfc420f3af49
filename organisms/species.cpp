// The species table and every slot's species. The distance compares only the genes the
// embryology turns into the body and the brain, so two genomes that grow the same paddlet are
// always one species. Nothing here draws a random number or touches a paddlet record.
#include "organisms/species.h"

#include <cstdlib>

#include "core/Zel_assert.h"
#include "core/settings.h"
#include "organisms/embryology.h"
#include "organisms/swimmers.h"

#define ZEL_MODULE "species"

namespace {

constexpr int COLOR_BLOCK_START = 10;
constexpr int COLOR_BLOCK_GENES = 13;
constexpr int IDLE_GENE_OF_BLOCK = 6;  // read by the embryology and thrown away
constexpr int GENE_RANGE = 255;

// Two genomes are within the species distance when the summed gene differences are at most this.
int max_summed_difference() {
    return static_cast<int>(species_distance_limit() * GENE_RANGE * NUM_SPECIES_GENES);
}

constexpr bool gene_has_effect(int g) {
    return g < COLOR_BLOCK_START || (g - COLOR_BLOCK_START) % COLOR_BLOCK_GENES != IDLE_GENE_OF_BLOCK;
}

struct compared_genes_type {
    uint8_t gene[NUM_SPECIES_GENES];
};

constexpr compared_genes_type compared_gene_indices() {
    compared_genes_type indices{};
    int k = 0;
    for (int g = 0; g < GROWTH_GENES; ++g)
        if (gene_has_effect(g)) indices.gene[k++] = static_cast<uint8_t>(g);
    return indices;
}

constexpr compared_genes_type COMPARED = compared_gene_indices();
static_assert(COMPARED.gene[NUM_SPECIES_GENES - 1] == GROWTH_GENES - 1);
static_assert(MAX_SPECIES > MAX_SWIMMERS);

// The table's entries in order of arising (entry[0] the oldest kept), the compared genes of
// each representative beside it for the search, every slot's species and the next id.
struct species_state_type {
    species_entry_type entry[MAX_SPECIES];
    compared_genes_type representative[MAX_SPECIES];
    int size;
    uint64_t species_of[MAX_SWIMMERS];
    uint64_t next_id;
    species_clock_type clock;
    bool clock_held;
    uint32_t held_reading;
};

species_state_type species = {.entry = {},
                              .representative = {},
                              .size = 0,
                              .species_of = {},
                              .next_id = 1,
                              .clock = nullptr,
                              .clock_held = false,
                              .held_reading = 0};

void check_slot(int s) {
    ZEL_ASSERT(s >= 0 && s < MAX_SWIMMERS);
}

compared_genes_type compared_genes_of(const dna_type& dna) {
    compared_genes_type genes{};
    for (int k = 0; k < NUM_SPECIES_GENES; ++k) genes.gene[k] = dna.gene[COMPARED.gene[k]];
    return genes;
}

// Stops adding once past the limit: most species are far from a newborn.
bool within_distance(const compared_genes_type& a, const compared_genes_type& b) {
    int sum = 0;
    const int limit = max_summed_difference();
    for (int k = 0; k < NUM_SPECIES_GENES && sum <= limit; ++k)
        sum += std::abs(static_cast<int>(a.gene[k]) - static_cast<int>(b.gene[k]));
    return sum <= limit;
}

int index_of(uint64_t id) {
    // Ids rise along the table, so the search halves it.
    int low = 0, high = species.size - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const uint64_t at = species.entry[middle].id;
        if (at == id) return middle;
        if (at < id) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return -1;
}

// A full table forgets every species that has died out, at once (the rest keep their order of
// arising): one pass over the table now and then instead of one each time a species arises.
// Some species has always died out (see MAX_SPECIES) unless slots were filled without births;
// then the oldest species goes.
void make_room() {
    if (species.size < MAX_SPECIES) return;
    int kept = 0;
    for (int k = 0; k < species.size; ++k) {
        if (species.entry[k].members == 0) continue;
        species.entry[kept] = species.entry[k];
        species.representative[kept] = species.representative[k];
        ++kept;
    }
    if (kept == species.size) {
        for (int k = 0; k + 1 < species.size; ++k) {
            species.entry[k] = species.entry[k + 1];
            species.representative[k] = species.representative[k + 1];
        }
        --kept;
    }
    species.size = kept;
}

uint64_t found_species(const dna_type& dna, uint64_t parent) {
    make_room();
    const int k = species.size++;
    const uint32_t now = species.clock_held         ? species.held_reading
                         : species.clock != nullptr ? species.clock()
                                                    : 0;
    species.entry[k] = species_entry_type{species.next_id++, parent, now, 0, dna};
    species.representative[k] = compared_genes_of(dna);
    return species.entry[k].id;
}

// The first living species within reach of the genome, else a new one.
void join(int s, uint64_t parent) {
    const dna_type& dna = get_swimmer_record(s)->dna;
    const compared_genes_type genes = compared_genes_of(dna);
    int k = 0;
    while (k < species.size &&
           (species.entry[k].members == 0 || !within_distance(genes, species.representative[k])))
        ++k;
    const uint64_t id = k < species.size ? species.entry[k].id : found_species(dna, parent);
    species.species_of[s] = id;
    ++species.entry[index_of(id)].members;
}

}  // namespace

double species_distance(const dna_type& a, const dna_type& b) {
    int sum = 0;
    for (int k = 0; k < NUM_SPECIES_GENES; ++k)
        sum +=
            std::abs(static_cast<int>(a.gene[COMPARED.gene[k]]) - static_cast<int>(b.gene[COMPARED.gene[k]]));
    return static_cast<double>(sum) / (GENE_RANGE * NUM_SPECIES_GENES);
}

int species_gene_index(int k) {
    ZEL_ASSERT(k >= 0 && k < NUM_SPECIES_GENES);
    return COMPARED.gene[k];
}

uint64_t get_swimmer_species(int s) {
    check_slot(s);
    return species.species_of[s];
}

int get_number_of_species_alive() {
    int alive = 0;
    for (int k = 0; k < species.size; ++k) alive += species.entry[k].members > 0;
    return alive;
}

uint64_t get_largest_species() {
    uint64_t largest = 0;
    uint32_t most = 0;
    for (int k = 0; k < species.size; ++k) {
        if (species.entry[k].members > most) {
            most = species.entry[k].members;
            largest = species.entry[k].id;
        }
    }
    return largest;
}

uint64_t get_next_species_id() {
    return species.next_id;
}

int get_species_table_size() {
    return species.size;
}

species_entry_type get_species_entry(int k) {
    ZEL_ASSERT(k >= 0 && k < species.size);
    return species.entry[k];
}

const species_entry_type* find_species(uint64_t id) {
    const int k = index_of(id);
    return k < 0 ? nullptr : &species.entry[k];
}

void set_species_clock(species_clock_type clock) {
    species.clock = clock;
}

void hold_species_clock(uint32_t reading) {
    species.clock_held = true;
    species.held_reading = reading;
}

void release_species_clock() {
    species.clock_held = false;
}

void clear_species_table(uint64_t next_id) {
    species.size = 0;
    species.next_id = next_id;
}

void restore_species_entry(const species_entry_type& entry) {
    ZEL_ASSERT(species.size < MAX_SPECIES);
    ZEL_ASSERT(species.size == 0 || species.entry[species.size - 1].id < entry.id);
    ZEL_ASSERT(entry.id < species.next_id);
    species.entry[species.size] = entry;
    species.entry[species.size].members = 0;
    species.representative[species.size] = compared_genes_of(entry.representative);
    ++species.size;
}

void set_swimmer_species(int s, uint64_t id) {
    check_slot(s);
    species.species_of[s] = id;
}

void count_species_members() {
    for (int k = 0; k < species.size; ++k) species.entry[k].members = 0;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        if (!get_swimmer_alive(s)) continue;
        const int k = index_of(species.species_of[s]);
        if (k >= 0) ++species.entry[k].members;
    }
}

void join_species_as_founder(int s) {
    check_slot(s);
    join(s, 0);
}

void join_species_as_child(int s, int first_parent) {
    check_slot(s);
    check_slot(first_parent);
    join(s, species.species_of[first_parent]);
}

// A member the table no longer holds (or a slot filled without a birth) changes no count.
void leave_species(int s) {
    check_slot(s);
    const int k = index_of(species.species_of[s]);
    if (k >= 0 && species.entry[k].members > 0) --species.entry[k].members;
}

void restart_species() {
    clear_species_table(1);
    for (uint64_t& id : species.species_of) id = 0;
}

double species_distance_limit() {
    return current_settings().species_distance;
}
