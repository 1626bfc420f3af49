// Measures of the tree chosen in a genealogy, as the field compares phylogenies: its
// phylogenetic diversity, the mean distance between its tips, the age of their most recent
// common ancestor, and the Sackin and Colless indices of its shape. The tree is the one the
// Newick writer writes: branches run from birth to birth, and a tip that has kept children
// stands as its own child at length 0.
#pragma once

#include <cstdint>

#include "analysis/genealogy.h"

struct tree_metrics_type {
    uint32_t clock;  // the time the tips are looked at
    uint64_t tips;
    // The sum of every branch length of the tree (frames), from the root.
    uint64_t diversity;
    // The mean over all pairs of tips of the frames along the tree between them (NaN for one tip).
    double mean_pairwise_distance;
    // The deepest node above every tip: a paddlet's serial, or 0 for the root (no paddlet is
    // the ancestor of them all), and the frames from its birth (the root clock) to `clock`.
    uint64_t common_ancestor;
    uint32_t time_to_common_ancestor;
    // Shape indices, with chains of single children read as one branch: Sackin sums, over the
    // tips, the nodes of two or more children above each; Colless sums, over those nodes and
    // over each pair of their children, the difference of the two children's tip counts.
    uint64_t sackin;
    uint64_t colless;
};

// The measures of the chosen tree, whose tips are looked at `clock`; the tree needs a tip.
tree_metrics_type measure_chosen_tree(const genealogy_type& genealogy, uint32_t clock);

// The clock at which a recorded run ends: its last sample, or a later birth or death.
uint32_t end_of_record(const recorded_run_type& run);
