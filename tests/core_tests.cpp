// Random layer, vector layer and fast sine.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Zel_assert.h"
#include "core/Zel_math_tools.h"
#include "core/Zel_randomizer.h"
#include "core/Zel_vector_tools.h"

namespace {

class RandomTest : public ::testing::Test {
   protected:
    // Every test in this fixture starts from state 1, so the draws it checks are fixed numbers
    // rather than values that depend on test order.
    void SetUp() override { Zel_set_random_state(1); }
};

TEST_F(RandomTest, FirstBaseDrawsFromProgramStart) {
    // These are the first three base draws from state 1, each in the range 0 to 32767.
    EXPECT_EQ(Zel_base_random(), 16838);
    EXPECT_EQ(Zel_base_random(), 5758);
    EXPECT_EQ(Zel_base_random(), 10113);
}

// The unit draw divides a base draw by 32756. The first draw, 16838, becomes 16838 / 32756.
TEST_F(RandomTest, FirstUnitDrawIsFoldedBy32756) {
    EXPECT_EQ(Zel_random(), 16838.0f * (1.0f / 32756.0f));
}

TEST_F(RandomTest, InitializeDiscardsByLastFourDigits) {
    struct Case {
        unsigned long seed;
        int discards;
    } cases[] = {{123456, 345}, {10009, 0}, {9999, 999}, {0, 0}, {4294967295ul, 729}};
    for (const Case& c : cases) {
        Zel_set_random_state(1);
        for (int i = 0; i < c.discards; ++i) Zel_base_random();
        const uint32_t expected = Zel_random_state();
        // Both paths start from state 1, so the comparison measures only how many draws
        // initialization discards.
        Zel_set_random_state(1);
        Zel_initialize_randomizer(c.seed);
        EXPECT_EQ(Zel_random_state(), expected) << "seed " << c.seed;
    }
}

// A state whose next base draw is the wanted value: invert s' = s * a + c modulo 2^32.
uint32_t state_before_draw(int wanted) {
    // The draw reads bits 16 and up of the new state, so placing the wanted value there makes that
    // draw return it.
    const uint32_t next = static_cast<uint32_t>(wanted) << 16;
    const uint32_t inverse_of_multiplier = 4005161829u;
    // Subtracting the increment and multiplying by the multiplier's inverse undoes one step.
    // Unsigned wraparound supplies the modulo 2^32.
    return (next - 12345u) * inverse_of_multiplier;
}

// Base values from 32756 to 32767 wrap down by 32756, so the unit draw stays below 1.
TEST_F(RandomTest, UnitDrawFoldsTheTopValues) {
    Zel_set_random_state(state_before_draw(32756));
    EXPECT_EQ(Zel_random(), 0.0f);
    Zel_set_random_state(state_before_draw(32755));
    EXPECT_EQ(Zel_random(), 32755.0f * (1.0f / 32756.0f));
    Zel_set_random_state(state_before_draw(32767));
    // 32767 - 32756 = 11.
    EXPECT_EQ(Zel_random(), 11.0f * (1.0f / 32756.0f));
}

TEST_F(RandomTest, DiskPointsStayInsideAndUseTwoDraws) {
    for (int i = 0; i < 2000; ++i) {
        const uint32_t before = Zel_random_state();
        double x, y;
        Zel_get_random_location_in_disk(100.0, -50.0, 1600.0, &x, &y);
        // The 1e-3 margin allows for rounding in a point that lies right on the 1600 rim.
        EXPECT_LE(std::hypot(x - 100.0, y + 50.0), 1600.0 + 1e-3);
        const uint32_t after = Zel_random_state();
        // Replaying two base draws from the saved state must reproduce the state after the disk
        // call, which proves the call used exactly two draws.
        Zel_set_random_state(before);
        Zel_base_random();
        Zel_base_random();
        EXPECT_EQ(Zel_random_state(), after);
    }
}

TEST_F(RandomTest, AngleAndChanceRanges) {
    for (int i = 0; i < 5000; ++i) {
        const float a = Zel_random_angle();
        EXPECT_GE(a, -180.0f);
        EXPECT_LT(a, 180.0f);
    }
    // The endpoints do not depend on the draw: probability 0 gives 0 and probability 1 gives 1.
    EXPECT_EQ(Zel_chance(0.0), 0);
    EXPECT_EQ(Zel_chance(1.0), 1);
}

TEST(VectorTools, NormalizeZeroAndPerpendicular) {
    vector_2D_type v{0.0f, 0.0f};
    // A zero vector stays zero rather than being divided by its zero length.
    Zel_normalize_2D(&v);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    v = {3.0f, 4.0f};
    Zel_normalize_2D(&v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    // The perpendicular maps (x, y) to (y, -x), so (1, 0) becomes (0, -1).
    const vector_2D_type p = Zel_perpendicular_2D({1.0f, 0.0f});
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, -1.0f);
}

TEST(VectorTools, DistancesAndProducts) {
    const vector_2D_type a{1.0f, 2.0f}, b{4.0f, 6.0f};
    EXPECT_DOUBLE_EQ(Zel_distance_2D(a, b), 5.0);
    EXPECT_DOUBLE_EQ(Zel_distance_squared_2D(a, b), 25.0);
    // 1 * 4 + 2 * 6 = 16.
    EXPECT_DOUBLE_EQ(Zel_dot_product_2D(a, b), 16.0);
    const vector_2D_type d = Zel_subtract_2D(b, a);
    EXPECT_EQ(d.x, 3.0f);
    EXPECT_EQ(d.y, 4.0f);
}

TEST(FastSine, TableStepsAndNegativeAngles) {
    // The table must be filled before the first fast sine read.
    Zel_initialize_math_tools();
    EXPECT_TRUE(Zel_math_tools_initialized());
    // Table entries sit one hundredth of a turn apart, and the index truncates. So 0.1 / 0.0628 ≈
    // 1.59 reads entry 1.
    EXPECT_EQ(Zel_fast_sine(0.1), std::sin(0.01 * 6.2831852));
    // A full turn wraps back to entry 0.
    EXPECT_EQ(Zel_fast_sine(2.0 * M_PI), 0.0);
    // A negative angle reads the entry of its equivalent positive angle.
    EXPECT_EQ(Zel_fast_sine(-0.01), Zel_fast_sine(2.0 * M_PI - 0.01));
    EXPECT_EQ(Zel_fast_sine(-1.0), Zel_fast_sine(2.0 * M_PI - 1.0));
}

// The assertion message reports this module name, so it must be defined before the assertion is
// used.
#define ZEL_MODULE "core_tests"

TEST(Assertions, NameTheConditionModuleAndLineThenStop) {
    const int slot = 2000;
    // The check runs in a child process. The regex escapes the parentheses and accepts any line
    // number.
    EXPECT_DEATH(ZEL_ASSERT(slot < 2000),
                 "Assertion \\(slot < 2000\\) failed in \"core_tests\" on line [0-9]+");
}

}  // namespace

// Skipping n draws at once lands where n single draws do; seeds 0..999 are the start-up clock
// readings 10 N to 10 N + 9.
TEST(Randomizer, SkippingDrawsMatchesDrawingThem) {
    for (uint64_t n : {0ull, 1ull, 2ull, 3ull, 7ull, 100ull, 12345ull}) {
        Zel_set_random_state(1);
        for (uint64_t i = 0; i < n; ++i) Zel_base_random();
        const uint32_t drawn = Zel_random_state();
        Zel_set_random_state(1);
        Zel_skip_random_draws(n);
        EXPECT_EQ(Zel_random_state(), drawn) << n;
    }
    // Each seed below 1000 covers ten clock readings because the final digit is dropped.
    for (uint64_t seed = 0; seed < 1000; ++seed) {
        Zel_set_random_state(1);
        Zel_skip_random_draws(seed);
        const uint32_t skipped = Zel_random_state();
        for (unsigned long reading : {10 * seed, 10 * seed + 9}) {
            Zel_set_random_state(1);
            Zel_initialize_randomizer(reading);
            // ASSERT stops at the first mismatch instead of logging up to 2000 failures.
            ASSERT_EQ(Zel_random_state(), skipped) << "seed " << seed << ", clock " << reading;
        }
    }
    // The generator's period is 2^32: a whole period comes back to the start.
    Zel_set_random_state(1);
    // Skipping is given a count beyond 32 bits.
    Zel_skip_random_draws(uint64_t{1} << 32);
    EXPECT_EQ(Zel_random_state(), 1u);
}
