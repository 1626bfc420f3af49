// Genome operations: draw order and counts, crossover, mutation wrap-around.
#include <gtest/gtest.h>

#include <set>

#include "genetics/genetics.h"
#include "test_support.h"

namespace {

TEST(Genetics, RandomGenomeUsesOneDrawPerGeneAndCoversAllValues) {
    Zel_set_random_state(1);
    std::set<int> seen;
    for (int round = 0; round < 20; ++round) {
        dna_type dna;
        const uint32_t before = Zel_random_state();
        randomize_genes(&dna);
        // draws_between counts base draws, so this requires exactly one draw per gene.
        EXPECT_EQ(draws_between(before, Zel_random_state()), NUM_GENES);
        for (uint8_t g : dna.gene) seen.insert(g);
    }
    // Over 20 random genomes, every byte value 0..255 must appear at least once.
    EXPECT_EQ(seen.size(), 256u);
}

TEST(Genetics, FirstRandomGenesFollowTheFirstDraws) {
    Zel_set_random_state(1);
    dna_type dna;
    randomize_genes(&dna);
    // 16838/32756 * 256 = 131.6, 5758/32756 * 256 = 45.0, 10113/32756 * 256 = 79.0
    EXPECT_EQ(dna.gene[0], 131);
    EXPECT_EQ(dna.gene[1], 45);
    EXPECT_EQ(dna.gene[2], 79);
}

// With both parents all zero, crossover alone gives zeros, so only mutation can change a gene. The
// tests expect one draw plus two per gene for crossover, and three per mutation on top.
TEST(Genetics, MatingDrawsOnePlusTwoPerGenePlusThreePerMutation) {
    dna_type a, b, child;
    for (int g = 0; g < NUM_GENES; ++g) {
        a.gene[g] = 0;
        b.gene[g] = 0;
    }
    Zel_set_random_state(12345);
    for (int round = 0; round < 5; ++round) {
        const uint32_t before = Zel_random_state();
        mate_genes(&a, &b, &child);
        const long draws = draws_between(before, Zel_random_state());
        ASSERT_GE(draws, 2 * NUM_GENES + 1);
        // Once the fixed 2 * NUM_GENES + 1 draws are taken away, what remains must be a whole
        // number of three-draw mutations.
        EXPECT_EQ((draws - (2 * NUM_GENES + 1)) % 3, 0);
        const long mutations = (draws - (2 * NUM_GENES + 1)) / 3;
        int changed = 0;
        for (uint8_t g : child.gene) changed += g != 0;
        // A mutation of amplitude 0 changes nothing, so changed genes never outnumber mutations.
        EXPECT_LE(changed, mutations);
        EXPECT_GT(mutations, 0);
        EXPECT_LT(mutations, 60);
    }
}

TEST(Genetics, CrossoverTakesRunsFromBothParents) {
    dna_type a, b, child;
    for (int g = 0; g < NUM_GENES; ++g) {
        // Distinct parent values show which parent each child gene came from. A mutated gene that
        // is no longer 10 counts as not from a.
        a.gene[g] = 10;
        b.gene[g] = 200;
    }
    Zel_set_random_state(777);
    mate_genes(&a, &b, &child);
    int switches = 0;
    int from_a = 0;
    for (int g = 0; g < NUM_GENES; ++g) {
        from_a += child.gene[g] == 10;
        // A switch is counted wherever the source changes between neighbouring genes.
        if (g > 0 && (child.gene[g] == 10) != (child.gene[g - 1] == 10)) ++switches;
    }
    EXPECT_GT(from_a, 300);
    EXPECT_LT(from_a, 700);
    EXPECT_GT(switches, 120);  // about 200 expected (0.2 per gene)
    EXPECT_LT(switches, 280);
}

// Finds draws that give the wanted signed mutation, then applies it to `start`.
int mutate_with(int amplitude, bool upward, unsigned char start) {
    // The predicate takes the same three draws this test expects mutate_gene to take: amplitude is
    // floor(r2 * r1 * 256) and the direction is r3 > 0.5. A matching generator state is then used
    // by the real call.
    const bool found = seek_random_state([&] {
        const float r1 = Zel_random();
        const float r2 = Zel_random();
        const float r3 = Zel_random();
        return static_cast<int>(static_cast<double>(r2) * r1 * 256.0) == amplitude && (r3 > 0.5f) == upward;
    });
    EXPECT_TRUE(found);
    unsigned char gene = start;
    mutate_gene(&gene);
    return gene;
}

TEST(Genetics, MutationWrapsAroundInsteadOfClamping) {
    struct Case {
        int amplitude;
        bool upward;
        unsigned char start;
        int expected;
    } cases[] = {
        {10, true, 250, 4}, {10, false, 5, 251}, {1, true, 255, 0}, {1, false, 0, 255}, {0, true, 77, 77}};
    for (const Case& c : cases) {
        EXPECT_EQ(mutate_with(c.amplitude, c.upward, c.start), c.expected)
            << "start " << int(c.start) << " amplitude " << c.amplitude;
    }
}

}  // namespace
