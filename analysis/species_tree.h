// The species tree of a recorded run: every recorded species under the species it split from
// (the first species, and those whose parent the record lacks, under one root), written in the
// Newick format.
#pragma once

#include <cstdint>
#include <cstdio>

#include "analysis/births_database.h"
#include "analysis/family_shares.h"

// Writes the tree as one line of Newick. Each species is labelled with its number and a comment
// [&first=F,last=L,peak=P]: the clock it arose, the clock its last member died ("alive" when one
// outlived the record) and the most members it had at any sample. Branch lengths are frames
// from the rise of the parent species to the child's (for the species under the root, from the
// rise of the oldest). `by_species` are the run's shares counted by species. False when a write
// failed or the run recorded no species.
bool write_species_newick(const recorded_run_type& run, const family_shares_type& by_species,
                          std::FILE* file);
