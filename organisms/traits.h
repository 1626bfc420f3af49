// The living population described by what the mate-attraction criteria measure: the mean and
// standard deviation of each trait, the share of paddlets in each brain state and the mean
// number of offspring. For experiments that follow how a criterion shapes the bodies.
#pragma once

#include "organisms/swimmers.h"

enum PopulationTrait : int8_t {
    TRAIT_PARTS = 0,
    TRAIT_LENGTH = 1,  // sum of the part lengths
    TRAIT_MASS = 2,
    TRAIT_EXTENT = 3,
    TRAIT_FIRST_COLOR_SHARE = 4,  // then one per part colour, red to violet
    TRAIT_STRAIGHTNESS = TRAIT_FIRST_COLOR_SHARE + NUM_PART_COLORS,
    TRAIT_HYPERNESS = TRAIT_STRAIGHTNESS + 1,
    NUM_POPULATION_TRAITS = TRAIT_HYPERNESS + 1,
};

struct population_traits_type {
    int paddlets;  // living paddlets; with none every mean and share below is 0 and meaningless
    double mean[NUM_POPULATION_TRAITS];
    double standard_deviation[NUM_POPULATION_TRAITS];  // of the population, not of a sample
    double state_share[NUM_SWIMMER_STATES];
    double mean_offspring;
};

void measure_population_traits(population_traits_type* out);
