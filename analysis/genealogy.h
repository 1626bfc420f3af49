// The family line of a recorded run as a tree: every birth hangs under its first parent (the
// parent whose move made it, or a clone's original), the founders and the paddlets whose first
// parent the run did not record hang under one root. A tree is chosen from it (every birth, the
// ancestry of the living, or of one paddlet) and written in the Newick format.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "analysis/births_database.h"

struct genealogy_type {
    const recorded_run_type* run;  // its births in serial order; the tree indexes them
    uint32_t root_clock;           // where the founders' branches start: the earliest birth's clock
    std::vector<int32_t> parent;   // the first parent's index, or -1: under the root
    // The children of birth i are children[first_child[i]] .. children[first_child[i + 1] - 1],
    // in serial order; those of the root come after every birth's.
    std::vector<uint32_t> first_child;
    std::vector<int32_t> children;
    // The chosen tree: the paddlets it is about are its tips; their ancestors are kept as inner
    // nodes.
    std::vector<uint8_t> tip;
    std::vector<uint8_t> kept;
};

struct genealogy_size_type {
    uint64_t tips;
    uint64_t inner_nodes;  // kept paddlets with kept children, the root not counted
};

// Builds the tree of the run's births; the run must outlive the genealogy.
void build_genealogy(const recorded_run_type* run, genealogy_type* genealogy);
// The tree of every birth.
void choose_every_birth(genealogy_type* genealogy);
// The ancestry of the paddlets alive at the end of the record: they are the tips.
void choose_the_living(genealogy_type* genealogy);
// The ancestry of one paddlet back to its founder; false when the run has no such birth.
bool choose_ancestry_of(genealogy_type* genealogy, uint64_t serial);
genealogy_size_type chosen_tree_size(const genealogy_type& genealogy);

// Writes the chosen tree as one line of Newick. Each kept paddlet is labelled with its serial
// and a comment [&generation=G,family=F,second_parent=S,died=D] (S 0: none; D "alive" when no
// death was recorded); branch lengths are frames from the parent's birth (from the root clock
// for the founders). A paddlet that is a tip and also has kept children is an inner node whose
// first child is its own tip at length 0, so that every paddlet the tree is about stays a tip.
// `progress` (may be null) hears of every few thousand nodes written. False when a write failed.
bool write_newick(const genealogy_type& genealogy, std::FILE* file, void (*progress)(uint64_t written));
