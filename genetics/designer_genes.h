// Seed genomes of fresh pools: the hand-designed froggy and the neighbourhood patchwork.
#pragma once

#include "genetics/genetics.h"

// Froggy design with 35 random entries: a trunk with two mirrored legs, all colour 3.
void get_froggy_genes(dna_type* dna);
// Writes every gene of dna from the design table; g is the last design entry written (87).
void map_normalized_genes_back(int g, dna_type* dna);
// Genes that vary smoothly with the scaled start position (x, y) through shared per-gene tables.
void get_neighborhood_genes(dna_type* dna, float x, float y, const float* x_offset, const float* y_offset,
                            const bool* axis);
