// How many of the living belong to each family at every sample of a recorded run: the data of
// a Muller plot. A family has no parent family (its founder has no parents), so every family
// grows out of the pool itself at its founder's birth.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/births_database.h"

struct family_count_type {
    uint32_t family;  // index into families
    uint32_t paddlets;
};

struct family_summary_type {
    uint64_t founder;      // the family's serial (by species: the species' number)
    uint64_t parent;       // by species: the species it split from when the record holds it; else 0
    uint32_t first_clock;  // the clock of its first recorded member's birth
    double largest_share;  // of the living, at any sample
};

// What the shares count the living by: their families, or their species (each drawn out of the
// species it split from).
enum ShareGrouping : int8_t {
    SHARES_BY_FAMILY = 0,
    SHARES_BY_SPECIES = 1,
};

struct family_shares_type {
    const recorded_run_type* run;  // its samples; the run must outlive the shares
    ShareGrouping grouping;
    std::vector<family_summary_type> families;  // by founder serial
    // The families with living paddlets at sample k: counts[first_count[k]] .. counts[first_count[k + 1] -
    // 1].
    std::vector<uint32_t> first_count;
    std::vector<family_count_type> counts;
};

void count_family_shares(const recorded_run_type* run, family_shares_type* shares,
                         ShareGrouping grouping = SHARES_BY_FAMILY);
// The living at sample k, counted from the births and deaths.
uint32_t living_at_sample(const family_shares_type& shares, size_t k);

// The two CSV files that the R package ggmuller takes: PREFIX_population.csv (Generation,
// Identity, Population: the clock of every sample, the family's founder and its living
// paddlets, families with none left out; family 0 is the pool, the root every family grows out
// of, with none) and PREFIX_adjacency.csv (Parent, Identity; by species a species' parent is the
// species it split from, 0 for the first species and those whose parent the record lacks). "" or the file and
// reason of the first failed write in *problem.
bool write_muller_csv(const family_shares_type& shares, const std::string& prefix, std::string* failed_file,
                      std::string* problem);
// The names of the two files for a prefix.
std::string muller_population_file(const std::string& prefix);
std::string muller_adjacency_file(const std::string& prefix);
