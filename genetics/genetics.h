// Genome operations: random genomes, crossover with mutation, single-gene mutation.
#pragma once

#include <cstdint>

constexpr int NUM_GENES = 1000;
constexpr int MAX_GENE_VALUE = 255;

struct dna_type {
    uint8_t gene[NUM_GENES];
};

// Fills all genes with uniform values 0..255 (one draw each).
void randomize_genes(dna_type* dna);
// Child genome: alternating runs from the two parents, each gene mutated with chance 0.02.
void mate_genes(const dna_type* parent_1, const dna_type* parent_2, dna_type* child);
// Moves one gene up or down by a random amount, wrapping modulo 256 (three draws).
void mutate_gene(unsigned char* gene);
