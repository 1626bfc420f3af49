// Growth embryology: bodies and brains grown from designed genomes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "genetics/designer_genes.h"
#include "organisms/embryology.h"
#include "organisms/swimmers.h"
#include "test_support.h"

namespace {

// Gene values that give chosen growth rules (gene / 255 mapped as the embryology reads it).
constexpr uint8_t NO_COLOR_SHIFT = 130;   // int(130/255*12) - 6 = 0
constexpr uint8_t TWO_BRANCHES = 100;     // int(100/255*4) + 1 = 2
constexpr uint8_t FIVE_STEPS = 45;        // int(45/255*30) = 5
constexpr uint8_t COLOR_ONE = 64;         // int(64/255*5.994) = 1
constexpr uint8_t BRANCH_ANGLE_60 = 213;  // 213/255*180 - 90 = 60.35
constexpr uint8_t TRUE_GENE = 255;

int block(int color, int k) {
    return 10 + 13 * color + k;
}

swimmer_type grow(const dna_type& dna) {
    static swimmer_type s;
    s = swimmer_type{};
    s.dna = dna;
    generate_phenotype_from_genotype(&s, PHENOTYPE_SCHEME_GROWTH);
    return s;
}

dna_type zero_genome() {
    dna_type dna;
    for (uint8_t& g : dna.gene) g = 0;
    return dna;
}

TEST(Embryology, AllZeroGenomeGrowsOnePartAndDefaultBrain) {
    const swimmer_type s = grow(zero_genome());
    EXPECT_EQ(s.num_parts, 1);
    EXPECT_EQ(s.mouth, 0);
    EXPECT_EQ(s.genital, 1);
    EXPECT_EQ(s.part[1].root, 0);
    EXPECT_EQ(s.part[1].length, 2.0f);
    EXPECT_EQ(s.part[1].thickness, 0.5f);
    // Colour shift -6 with the wrap by 5: 4, 3, 2, 1, 0, ... and 0 after the 100th step.
    EXPECT_EQ(s.part[1].color, 0);
    EXPECT_FLOAT_EQ(s.part[1].muscle.amp, -27.0f);
    EXPECT_FLOAT_EQ(s.part[1].muscle.frequency, 0.02f);
    EXPECT_EQ(s.part[1].muscle.phase, 0.0f);
    EXPECT_EQ(s.brain.ideal_mate_color, 0);
    EXPECT_EQ(s.brain.ideal_food_color, 0);
    EXPECT_EQ(s.brain.ideal_num_sexy_parts_in_mate, 1);
    EXPECT_EQ(s.brain.attraction_criteria, SIMILAR_COLOR_ATTRACTION);
}

TEST(Embryology, ColourShiftUpWrapsByFive) {
    dna_type dna = zero_genome();
    // Shift +6 (gene 255) in every category: 0 -> 6 -> 1, then 7 -> 2, ..., 11 -> 6 -> 1,
    // so the colour runs 1, 2, 3, 4, 5, 1, ... and is 5 after the 100th step.
    for (int c = 0; c < NUM_PART_COLORS; ++c) dna.gene[block(c, 1)] = 255;
    const swimmer_type s = grow(dna);
    EXPECT_EQ(s.part[1].color, 5);
}

TEST(Embryology, BrainGenesAreHeldToTheirRanges) {
    dna_type dna = zero_genome();
    dna.gene[0] = 255;
    dna.gene[1] = 128;
    dna.gene[2] = 255;
    dna.gene[3] = 255;
    const swimmer_type s = grow(dna);
    EXPECT_EQ(s.brain.ideal_mate_color, 5);
    EXPECT_EQ(s.brain.ideal_food_color, 3);
    EXPECT_EQ(s.brain.ideal_num_sexy_parts_in_mate, 3);  // 4 held to 3
    EXPECT_EQ(s.brain.attraction_criteria, CROOKED_ATTRACTION);
}

TEST(Embryology, ThicknessPastTheMaximumRestartsAtTheMinimum) {
    dna_type dna = zero_genome();
    dna.gene[block(0, 1)] = NO_COLOR_SHIFT;
    dna.gene[block(0, 10)] = 255;  // 0.09 per step: passes 5.0 in the 51st step
    const swimmer_type s = grow(dna);
    EXPECT_EQ(s.num_parts, 1);
    EXPECT_EQ(s.part[1].color, 0);
    // Dropped to 0.5 in step 51, then 49 more steps of 0.09.
    EXPECT_NEAR(s.part[1].thickness, 0.5 + 49 * 0.09, 1e-4);
}

// Colour 0 replicates into two colour-1 branches plus a straight colour-0 copy every 5 steps.
dna_type continuation_genome() {
    dna_type dna = zero_genome();
    dna.gene[6] = TRUE_GENE;  // continuation: a fan of two gets a straight copy of the parent
    dna.gene[7] = 255;        // frequency 0.3
    for (int c = 0; c < 2; ++c) {
        dna.gene[block(c, 0)] = COLOR_ONE;
        dna.gene[block(c, 1)] = NO_COLOR_SHIFT;
        dna.gene[block(c, 3)] = 200;  // growth turn amplitude 25.6
        dna.gene[block(c, 7)] = BRANCH_ANGLE_60;
        dna.gene[block(c, 11)] = 255;  // length growth 0.3
    }
    dna.gene[block(0, 8)] = TWO_BRANCHES;
    dna.gene[block(0, 9)] = FIVE_STEPS;
    return dna;
}

TEST(Embryology, ReplicateNumberTwoWithContinuationGrowsThreePartsPerJoint) {
    const swimmer_type s = grow(continuation_genome());
    const double angle = 213.0 / 255.0 * 180.0 - 90.0;
    // Each straight copy replicates again 5 steps later, until the body is full.
    ASSERT_EQ(s.num_parts, 15);
    const int joints[][4] = {{1, 2, 3, 4}, {4, 5, 6, 7}, {7, 8, 9, 10}, {10, 11, 12, 13}};
    for (const auto& j : joints) {
        const int parent = j[0];
        EXPECT_EQ(s.part[j[1]].root, parent);
        EXPECT_EQ(s.part[j[2]].root, parent);
        EXPECT_EQ(s.part[j[3]].root, parent);
        EXPECT_FLOAT_EQ(s.part[j[1]].resting_angle, static_cast<float>(-angle));
        EXPECT_FLOAT_EQ(s.part[j[2]].resting_angle, static_cast<float>(angle));
        EXPECT_EQ(s.part[j[3]].resting_angle, 0.0f);
        EXPECT_EQ(s.part[j[1]].color, 1);
        EXPECT_EQ(s.part[j[2]].color, 1);
        EXPECT_EQ(s.part[j[3]].color, 0);
        EXPECT_EQ(s.part[j[3]].muscle.amp, s.part[parent].muscle.amp);
    }
    // The last fan fills the body: its straight copy finds no room.
    EXPECT_EQ(s.part[14].root, 13);
    EXPECT_EQ(s.part[15].root, 13);
    // Branches add the growth turn amplitude to the parent's.
    EXPECT_NEAR(s.part[2].muscle.turn_amp_affector, 200.0 / 255.0 * 90.0 - 45.0, 1e-4);
    for (int p = 1; p <= s.num_parts; ++p) {
        EXPECT_LT(s.part[p].root, p);
        EXPECT_FLOAT_EQ(s.part[p].muscle.frequency, 0.3f);
        EXPECT_GE(s.part[p].length, MIN_SWIMMER_PART_LENGTH);
        EXPECT_LE(s.part[p].length, MAX_SWIMMER_PART_LENGTH);
    }
}

TEST(Embryology, GenesPastTheGrowthBlockHaveNoEffect) {
    dna_type a = continuation_genome();
    dna_type b = a;
    for (int g = GROWTH_GENES; g < NUM_GENES; ++g) b.gene[g] = static_cast<uint8_t>(g * 7);
    swimmer_type sa = grow(a);
    swimmer_type sb = grow(b);
    // Everything the growth writes must be equal: compare whole records with the genomes blanked.
    sa.dna = dna_type{};
    sb.dna = dna_type{};
    ASSERT_EQ(sa.num_parts, sb.num_parts);
    EXPECT_EQ(std::memcmp(&sa, &sb, sizeof sa), 0);
}

TEST(Embryology, FroggyPlanHasSevenPartsWithMirroredLegs) {
    Zel_set_random_state(4242);
    for (int frog = 0; frog < 3; ++frog) {
        dna_type dna;
        const uint32_t before = Zel_random_state();
        get_froggy_genes(&dna);
        EXPECT_EQ(draws_between(before, Zel_random_state()), 35);
        for (int g = GROWTH_GENES; g < NUM_GENES; ++g) ASSERT_EQ(dna.gene[g], 0);
        const swimmer_type s = grow(dna);
        ASSERT_EQ(s.num_parts, 7);
        for (int p = 1; p <= 7; ++p) EXPECT_EQ(s.part[p].color, 3);
        // The branch angle is -45.53, so the first leg sits at +45.53 and the second at -45.53;
        // the first has the negated amplitude.
        EXPECT_EQ(s.part[2].root, 1);
        EXPECT_EQ(s.part[3].root, 1);
        EXPECT_NEAR(s.part[2].resting_angle, 45.53, 0.01);
        EXPECT_NEAR(s.part[3].resting_angle, -45.53, 0.01);
        EXPECT_EQ(s.part[2].muscle.amp, -s.part[3].muscle.amp);
        // Each leg grows one straight segment at step 59 and one more at step 88.
        EXPECT_EQ(s.part[4].root, 2);
        EXPECT_EQ(s.part[5].root, 3);
        EXPECT_EQ(s.part[6].root, 4);
        EXPECT_EQ(s.part[7].root, 5);
        EXPECT_NEAR(s.part[1].length, 2.0 + 100 * (178.0 / 255.0 * 0.3), 1e-3);
        EXPECT_NEAR(s.part[1].thickness, 0.5 + 100 * (127.0 / 255.0 * 0.09), 1e-3);
    }
}

TEST(Embryology, NeighbourhoodGenomesAtOnePositionAreIdentical) {
    float x_offset[NUM_GENES], y_offset[NUM_GENES];
    bool axis[NUM_GENES];
    for (int g = 0; g < NUM_GENES; ++g) {
        x_offset[g] = (g % 17) / 8.5f - 1.0f;
        y_offset[g] = (g % 13) / 6.5f - 1.0f;
        axis[g] = g % 3 == 0;
    }
    dna_type a, b, far;
    get_neighborhood_genes(&a, 0.1f, -0.05f, x_offset, y_offset, axis);
    get_neighborhood_genes(&b, 0.1f, -0.05f, x_offset, y_offset, axis);
    get_neighborhood_genes(&far, -0.2f, 0.2f, x_offset, y_offset, axis);
    int differing = 0;
    for (int g = 0; g < NUM_GENES; ++g) {
        EXPECT_EQ(a.gene[g], b.gene[g]);
        differing += a.gene[g] != far.gene[g];
    }
    EXPECT_GT(differing, 500);
    // Gene 0 follows x: sin((0.1 - 1) * 3) * 0.5 + 0.5 = 0.2137, times 256 = 54.7.
    EXPECT_EQ(a.gene[0], static_cast<uint8_t>(
                             static_cast<int>((std::sin((0.1f + x_offset[0]) * 3.0) * 0.5 + 0.5) * 256)));
}

}  // namespace
