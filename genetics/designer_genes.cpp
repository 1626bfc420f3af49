// Seed genomes. The froggy is written as normalised design values in the layout the
// growth embryology reads and then mapped back to bytes.
#include "genetics/designer_genes.h"

#include <cmath>

#include "core/Zel_assert.h"
#include "core/Zel_randomizer.h"

#define ZEL_MODULE "designer_genes"

namespace {

constexpr int NUM_COLOR_CATEGORIES = 6;

struct designer_genes_state_type {
    float gg[NUM_GENES];  // the normalised design table; entries past the growth genes stay 0
};

designer_genes_state_type designer = {};

}  // namespace

void get_froggy_genes(dna_type* dna) {
    int g = 0;
    designer.gg[g++] = 0.6f;          // ideal mate colour 3
    designer.gg[g++] = 0.6f;          // ideal food colour 3
    designer.gg[g++] = Zel_random();  // wanted number of attractive parts
    designer.gg[g++] = Zel_random();  // stored attraction criterion
    designer.gg[g++] = 0.6f;          // first part colour 3
    designer.gg[g++] = Zel_random();  // continuation phase shift
    designer.gg[g++] = 0.0f;          // no extra straight part
    designer.gg[g++] = Zel_random();  // muscle frequency
    designer.gg[g++] = Zel_random();  // first part's amplitude
    designer.gg[g++] = 0.0f;          // no fractal branching
    for (int c = 0; c < NUM_COLOR_CATEGORIES; ++c) {
        designer.gg[g++] = 0.6f;  // branch colour 3
        designer.gg[g++] = 0.1f;  // colour shift -5: with the wrap by 5 the colour stays 3
        for (int k = 0; k < 5; ++k) designer.gg[g++] = Zel_random();  // amplitudes, turn values, phases
        designer.gg[g++] = 0.25f;                                     // branch angle -45.53 degrees
        designer.gg[g++] = 0.5f;                                      // two branches
        designer.gg[g++] = 1.0f;                                      // replicate at step 30
        designer.gg[g++] = 0.5f;                                      // thickness growth
        designer.gg[g++] = 0.7f;                                      // length growth
        designer.gg[g++] = 0.9f;  // first branch's amplitude negated: the legs beat in mirror image
    }
    map_normalized_genes_back(g - 1, dna);
}

void map_normalized_genes_back(int g, dna_type* dna) {
    ZEL_ASSERT(g == 88 - 1);
    for (int i = 0; i < NUM_GENES; ++i)
        dna->gene[i] = static_cast<uint8_t>(static_cast<int>(designer.gg[i] * 255.0f));
}

void get_neighborhood_genes(dna_type* dna, float x, float y, const float* x_offset, const float* y_offset,
                            const bool* axis) {
    for (int g = 0; g < NUM_GENES; ++g) {
        const double along =
            axis[g] ? static_cast<double>(x) + x_offset[g] : static_cast<double>(y) + y_offset[g];
        const double n = std::sin(along * 3) * 0.5 + 0.5;
        dna->gene[g] = static_cast<uint8_t>(static_cast<int>(n * 256) & 0xFF);
    }
}
