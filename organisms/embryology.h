// Embryology: grows a genome into a body plan and the genetic brain settings.
#pragma once

#include <cstdint>

struct swimmer_type;

enum Phenotype_scheme : int8_t {
    PHENOTYPE_SCHEME_NULL = -1,
    PHENOTYPE_SCHEME_RANDOM = 0,
    PHENOTYPE_SCHEME_GROWTH = 1,
    NUM_PHENOTYPE_SCHEMES = 2,
};

constexpr int MIN_IDEAL_SEXY_PARTS = 1;
constexpr int MAX_IDEAL_SEXY_PARTS = 3;
constexpr float MIN_MUSCLE_TURN_AMP = -45.0f;
constexpr float MAX_MUSCLE_TURN_AMP = 45.0f;
// Genes 0..GROWTH_GENES-1 decide the body; the rest are carried without effect.
constexpr int GROWTH_GENES = 88;

// Writes num_parts, mouth, genital, the genetic brain fields and parts 1..num_parts from s->dna.
void generate_phenotype_from_genotype(swimmer_type* s, Phenotype_scheme phenotype_scheme);
void use_growth_phenotype_scheme(swimmer_type* s);
// Adds up to num parts hanging at part_index, fanned over +-angle degrees.
void grow_parts(int part_index, swimmer_type* s, int num, double angle);
