// Genome operations: random genomes, crossover with per-gene mutation, and mutation.
// The order of random draws is fixed: it decides how every run unfolds.
#include "genetics/genetics.h"

#include "core/Zel_assert.h"
#include "core/Zel_randomizer.h"
#include "core/settings.h"

#define ZEL_MODULE "genetics"

void randomize_genes(dna_type* dna) {
    for (int g = 0; g < NUM_GENES; ++g) {
        dna->gene[g] = static_cast<uint8_t>(static_cast<int>(Zel_random() * 256.0f));
        ZEL_ASSERT(dna->gene[g] <= MAX_GENE_VALUE);
    }
}

void mate_genes(const dna_type* parent_1, const dna_type* parent_2, dna_type* child) {
    const double crossover_rate = current_settings().crossover_rate;
    const double mutation_rate = current_settings().mutation_rate;
    const dna_type* source = parent_1;
    if (Zel_chance(0.5)) source = parent_2;
    for (int g = 0; g < NUM_GENES; ++g) {
        // The switch comes before the copy, so the first gene may already come from the other parent.
        if (Zel_chance(crossover_rate)) source = (source == parent_1) ? parent_2 : parent_1;
        child->gene[g] = source->gene[g];
        if (Zel_random() < mutation_rate) mutate_gene(&child->gene[g]);
    }
}

void mutate_gene(unsigned char* gene) {
    const float r1 = Zel_random();
    const float r2 = Zel_random();
    // A product of two uniform values: small changes are common, large ones rare.
    const int amplitude =
        static_cast<int>(static_cast<double>(r2) * r1 * current_settings().mutation_amplitude);
    ZEL_ASSERT(amplitude >= 0);
    ZEL_ASSERT(amplitude <= 255);
    const float r3 = Zel_random();
    const int changed = (r3 <= 0.5f) ? *gene - amplitude : *gene + amplitude;
    *gene = static_cast<unsigned char>(changed & 0xFF);  // wraps around, never clamps
}
