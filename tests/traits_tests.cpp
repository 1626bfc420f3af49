// Population traits on a hand-built pool of two paddlets, worked out by hand.
#include <gtest/gtest.h>

#include "core/Zel_randomizer.h"
#include "driver/control.h"
#include "organisms/traits.h"
#include "test_support.h"

namespace {

uint32_t fixed_clock_reading() {
    return 123456;
}

part_type part(int root, int color, float length, float thickness, vector_2D_type mid) {
    part_type p{};
    p.root = root;
    p.color = color;
    p.length = length;
    p.thickness = thickness;
    p.mass = length * thickness;
    p.mid = p.old_mid = mid;
    return p;
}

// A: one red part 10 long and 2 thick (mass 20), pursuing food, 3 offspring.
// B: a red and a blue part, 5 x 1 each (mass 5 + 5), midpoints (0, 0) and (6, 8) on either side
// of its centre of mass (3, 4), the first moved 1 unit in the last step; resting, no offspring.
void make_two_paddlet_pool() {
    start_headless(fixed_clock_reading);
    kill_all_swimmers();
    swimmer_type a{};
    a.alive = true;
    a.index = 3;
    a.num_parts = 1;
    a.part[1] = part(0, 0, 10.0f, 2.0f, {100.0f, 100.0f});
    a.brain.state = PURSUING_FOOD;
    a.num_offspring_as_pursuer = 2;
    a.num_offspring_as_pursued = 1;
    set_swimmer_data(3, &a);
    swimmer_type b{};
    b.alive = true;
    b.index = 7;
    b.num_parts = 2;
    b.center_of_mass = {3.0f, 4.0f};
    b.part[1] = part(0, 0, 5.0f, 1.0f, {0.0f, 0.0f});
    b.part[1].old_mid = {1.0f, 0.0f};
    b.part[2] = part(1, 4, 5.0f, 1.0f, {6.0f, 8.0f});
    b.brain.state = RESTING;
    set_swimmer_data(7, &b);
}

TEST(Traits, TwoPaddletsByHand) {
    make_two_paddlet_pool();
    population_traits_type t;
    measure_population_traits(&t);
    ASSERT_EQ(t.paddlets, 2);
    const struct {
        PopulationTrait trait;
        double mean, sd;
    } cases[] = {
        {TRAIT_PARTS, 1.5, 0.5},
        {TRAIT_LENGTH, 10.0, 0.0},
        {TRAIT_MASS, 15.0, 5.0},
        {TRAIT_EXTENT, 5.0, 5.0},  // A has no pair of parts; B's midpoints are 10 apart
        {static_cast<PopulationTrait>(TRAIT_FIRST_COLOR_SHARE + 0), 0.75, 0.25},  // red: 1 and 1/2
        {static_cast<PopulationTrait>(TRAIT_FIRST_COLOR_SHARE + 4), 0.25, 0.25},  // blue: 0 and 1/2
        {static_cast<PopulationTrait>(TRAIT_FIRST_COLOR_SHARE + 2), 0.0, 0.0},
        // B's parts point exactly opposite ways: |u1 . u2| = 1 for both ordered pairs, 2 / 240.
        {TRAIT_STRAIGHTNESS, 1.0 / 240.0, 1.0 / 240.0},
        {TRAIT_HYPERNESS, 0.2, 0.2},  // B moved 1 unit: 0.4; A not at all
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(t.mean[c.trait], c.mean, 1e-9) << "trait " << c.trait;
        EXPECT_NEAR(t.standard_deviation[c.trait], c.sd, 1e-9) << "trait " << c.trait;
    }
    EXPECT_DOUBLE_EQ(t.state_share[PURSUING_FOOD], 0.5);
    EXPECT_DOUBLE_EQ(t.state_share[RESTING], 0.5);
    EXPECT_DOUBLE_EQ(t.state_share[PURSUING_MATE], 0.0);
    EXPECT_DOUBLE_EQ(t.mean_offspring, 1.5);
}

TEST(Traits, EmptyPoolHasNoPaddletsAndNoNaN) {
    make_two_paddlet_pool();
    kill_all_swimmers();
    population_traits_type t;
    measure_population_traits(&t);
    EXPECT_EQ(t.paddlets, 0);
    for (int k = 0; k < NUM_POPULATION_TRAITS; ++k) {
        EXPECT_EQ(t.mean[k], 0.0);
        EXPECT_EQ(t.standard_deviation[k], 0.0);
    }
    EXPECT_EQ(t.mean_offspring, 0.0);
}

}  // namespace
