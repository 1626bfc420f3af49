// Species: the paddlets grouped by how far apart their genomes are. Every paddlet has a
// species, kept beside the records (indexed by slot) like its lineage, so that no record and no
// pool file changes. A paddlet that comes into being joins the first living species, in the
// order they arose, whose representative genome lies within species_distance of its own (a setting);
// otherwise it founds a new species whose parent is its first parent's species (none for a
// founder), and its genome becomes the new species' representative. Nothing here draws a random
// number.
#pragma once

#include <cstdint>

#include "genetics/genetics.h"

// Genomes at most this far apart (0..1, see species_distance) may share a species: the setting
// species_distance, which is this value unless a run sets another.
double species_distance_limit();
// Entries of the species table; more than the slots, so that while anyone is being born at
// least one entry is free or holds an extinct species (at most MAX_SWIMMERS - 1 others live).
constexpr int MAX_SPECIES = 2048;
// The genes the distance compares: every gene the embryology turns into a body or a brain
// setting (the first 88, less the one gene of each colour block that has no effect).
constexpr int NUM_SPECIES_GENES = 82;

struct species_entry_type {
    uint64_t id;       // order of arising in this pool, from 1
    uint64_t parent;   // the species it split from; 0 none
    uint32_t arose;    // clock reading when its first member was born
    uint32_t members;  // living paddlets of the species; 0 extinct
    dna_type representative;
};

// How far apart two genomes are: the mean over the compared genes of the difference of the
// gene values, each as a share of 255 (0 the same body and brain, 1 as far as genes go).
double species_distance(const dna_type& a, const dna_type& b);
// The index of compared gene k (0 <= k < NUM_SPECIES_GENES) in the genome.
int species_gene_index(int k);

// Species of the paddlet in slot s (of its last occupant when the slot is dead); 0 none.
uint64_t get_swimmer_species(int s);
// Species with living members, and the one with the most of them (0 when nobody lives).
int get_number_of_species_alive();
uint64_t get_largest_species();
// The id the next species will get.
uint64_t get_next_species_id();
// The table in order of arising: entries 0 .. get_species_table_size() - 1. When a species
// arises in a full table, every species that has died out is forgotten to make room (their
// numbers are never given again; the births database keeps them).
int get_species_table_size();
species_entry_type get_species_entry(int k);
// The entry of species id, or null when the table no longer (or never) held it.
const species_entry_type* find_species(uint64_t id);

// Where the clock reading of a new species comes from (the driver's clock); null reads 0.
using species_clock_type = uint32_t (*)();
void set_species_clock(species_clock_type clock);
// While a pool is being loaded its paddlets' species arise at the loaded pool's clock, which the
// driver's clock does not show yet: held until released.
void hold_species_clock(uint32_t reading);
void release_species_clock();

// Restores a saved table: clear, add every entry in order of arising, set each living slot's
// species, then count the members of each from the living paddlets.
void clear_species_table(uint64_t next_id);
void restore_species_entry(const species_entry_type& entry);
void set_swimmer_species(int s, uint64_t species);
void count_species_members();

// Called by the population as paddlets come and go (the genome in place, before anyone is told
// of the birth): a founder, a child or clone of the paddlet in slot first_parent, a death.
void join_species_as_founder(int s);
void join_species_as_child(int s, int first_parent);
void leave_species(int s);
// A new pool: species from 1 again and every slot without one.
void restart_species();
