// Ageing, muscle clock, anatomy, fluid forces, collisions and efficiency.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Zel_randomizer.h"
#include "core/Zel_vector_tools.h"
#include "swimmer_fixtures.h"
#include "world/pond.h"

namespace {

class LocomotionTest : public ::testing::Test {
   protected:
    void SetUp() override { start_empty_pool(); }
};

TEST_F(LocomotionTest, StraightBodyMovedSidewaysGetsUnitForce) {
    // Three parts lying along +y, every midpoint moved by (1, 0) since the last layout.
    swimmer_type sw = make_straight_body(0, 3, 10.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    sw.velocity = {1.0f, 0.0f};
    for (int p = 1; p <= 3; ++p) sw.part[p].old_mid = {sw.part[p].mid.x - 1.0f, sw.part[p].mid.y};
    const float pond_before = pond_energy_level();
    const float energy_before = sw.energy;
    put(sw);
    compute_fluid_forces(0);
    sw = slot(0);
    // The water's push (1, 0) removes the sideways velocity completely.
    EXPECT_NEAR(sw.velocity.x, 0.0f, 1e-6);
    EXPECT_NEAR(sw.velocity.y, 0.0f, 1e-6);
    // Each stroke costs |stroke| x 0.01 and that energy goes to the pond.
    EXPECT_NEAR(energy_before - sw.energy, 0.01f, 1e-4);
    EXPECT_NEAR(pond_energy_level() - pond_before, 0.01f, 0.004);
}

TEST_F(LocomotionTest, StarvingEnergyStopsAtZeroAndReturnsNothing) {
    swimmer_type sw = make_straight_body(0, 3, 10.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    for (int p = 1; p <= 3; ++p) sw.part[p].old_mid = {sw.part[p].mid.x - 1.0f, sw.part[p].mid.y};
    sw.energy = 0.004f;
    const float pond_before = pond_energy_level();
    put(sw);
    compute_fluid_forces(0);
    sw = slot(0);
    EXPECT_EQ(sw.energy, 0.0f);
    EXPECT_EQ(pond_energy_level(), pond_before);
}

// Runs one frame for a still one-part paddlet with the given age and energy.
swimmer_type one_frame(uint32_t age, float energy, float timer_delta) {
    swimmer_type sw = make_straight_body(0, 1, 2.0f, 0.5f, 0.0f, 0.0f, 0.0f);
    sw.age = age;
    sw.energy = energy;
    sw.timer_delta = timer_delta;
    put(sw);
    compute_all_swimmers();
    return slot(0);
}

TEST_F(LocomotionTest, MuscleClockRates) {
    struct Case {
        uint32_t age_before;
        float energy;
        float delta_before;
        float expected_delta;
    } cases[] = {
        {100, 80.0f, 0.5f, 0.51f},   // ramps up by 0.01
        {100, 80.0f, 0.995f, 1.0f},  // at most 1
        {100, 0.05f, 1.0f, 0.1f},    // starving: not below 0.1
        {100, 0.5f, 1.0f, 0.5f},     // starving: the energy level
        {39499, 80.0f, 1.0f, 0.5f},  // old age 39500
        {38999, 80.0f, 0.2f, 1.0f},  // age 39000: run-down begins at full rate
        {39999, 80.0f, 1.0f, 0.0f},  // age 40000: stopped, drifting
    };
    for (const Case& c : cases) {
        const swimmer_type sw = one_frame(c.age_before, c.energy, c.delta_before);
        EXPECT_NEAR(sw.timer_delta, c.expected_delta, 1e-6) << "age " << c.age_before + 1;
        EXPECT_TRUE(sw.alive);
    }
}

TEST_F(LocomotionTest, DeathByAgeAt40001ReturnsEnergy) {
    const float pond_before = pond_energy_level();
    const swimmer_type sw = one_frame(40000, 80.0f, 0.0f);
    EXPECT_FALSE(sw.alive);
    EXPECT_NEAR(pond_energy_level() - pond_before, 80.0f, 0.01);
}

TEST_F(LocomotionTest, NewbornIsFoldedOntoItsHubAndHalfSizeAt500) {
    swimmer_type sw = make_straight_body(0, 2, 10.0f, 1.0f, 100.0f, 100.0f, 90.0f);
    sw.age = 0;
    put(sw);
    compute_anatomy(0);
    sw = slot(0);
    EXPECT_NEAR(Zel_distance_2D(sw.part[0].end, sw.part[2].end), 0.0, 1e-4);
    sw.age = 500;
    put(sw);
    compute_anatomy(0);
    sw = slot(0);
    EXPECT_NEAR(Zel_distance_2D(sw.part[0].end, sw.part[2].end), 10.0, 1e-3);  // 2 x 10 x 0.5
    EXPECT_NEAR(sw.center_of_mass.x, 100.0f, 1e-3);
    EXPECT_NEAR(sw.center_of_mass.y, 100.0f, 1e-3);
}

TEST_F(LocomotionTest, EdgePushFollowsTheFormula) {
    // 15 parts of 25 lying along -x: the tested ends reach past -4000 + rho.
    swimmer_type sw = make_straight_body(0, 15, 25.0f, 1.0f, -3850.0f, 0.0f, -90.0f);
    sw.velocity = {-2.0f, 0.5f};
    ASSERT_LT(sw.part[14].end.x, -4000.0f + 26.0f);
    put(sw);
    compute_boundary_collisions(0);
    sw = slot(0);
    // Every tested part now ends at or beyond -4000 + rho; the last part is not tested.
    for (int p = 1; p < 15; ++p) EXPECT_GE(sw.part[p].end.x, -4000.0f + 26.0f - 1e-3) << "part " << p;
    EXPECT_EQ(sw.velocity.x, 2.0f);
    EXPECT_EQ(sw.velocity.y, 0.5f);
    EXPECT_GT(sw.brain.focus_direction.x, 0.99f);
}

TEST_F(LocomotionTest, EdgePushIsExactlyTheOvershoot) {
    // A hub-only test: one part pointing away from the edge, so only the hub (rho = thickness) is tested.
    struct Case {
        float hub_offset;  // how far past -4000 + rho the hub end lies
        float expected_push;
    } cases[] = {{-5.0f, 5.0f}, {0.0f, 0.0f}, {3.0f, 0.0f}};
    for (const Case& c : cases) {
        swimmer_type sw = make_straight_body(0, 1, 20.0f, 2.0f, -3850.0f, 0.0f, 90.0f);
        // The hub sits 10 units left of the centre of mass; move the body so that it lies where wanted.
        const float hub_from_center = sw.part[0].end.x - sw.position.x;
        sw.position.x = -4000.0f + 2.0f + c.hub_offset - hub_from_center;
        put(sw);
        compute_anatomy(0);
        sw = slot(0);
        const float before = sw.position.x;
        compute_boundary_collisions(0);
        sw = slot(0);
        EXPECT_NEAR(sw.position.x - before, c.expected_push, 1e-3) << "offset " << c.hub_offset;
    }
}

TEST_F(LocomotionTest, WallsAreIgnoredNearTheTopAndBottomEdges) {
    // A horizontal wall reaching y = 3800; a paddlet at y = 3900 right above it is not stopped.
    pond_type pond;
    get_pond_data_for_saving_file(&pond);
    pond.obstacle_2 = {
        false, -500.0, 500.0, 3740.0, 3800.0, 0.0, 1000.0, ObstacleMouseStateNull, ObstacleGrabPartNull};
    set_pond_data(&pond);
    initialize_swimmer_pond_world();
    swimmer_type sw = make_straight_body(0, 3, 20.0f, 1.0f, 0.0f, 3900.0f, 180.0f);
    sw.position.y = 3810.0f;  // the body reaches down into the wall
    put(sw);
    compute_anatomy(0);
    sw = slot(0);
    compute_boundary_collisions(0);
    sw = slot(0);
    EXPECT_EQ(sw.position.y, 3810.0f);
    // The same body below 3800 is pushed up out of the wall.
    swimmer_type low = make_straight_body(1, 3, 20.0f, 1.0f, 0.0f, 3790.0f, 180.0f);
    compute_boundary_collisions(1);
    low = slot(1);
    EXPECT_GT(low.position.y, 3790.0f);
    for (int p = 0; p < 3; ++p) EXPECT_GE(low.part[p].end.y, 3800.0f);
}

TEST_F(LocomotionTest, EfficiencyIsDistancePerEnergyAndNeverInfinite) {
    swimmer_type sw = make_straight_body(0, 1, 2.0f, 0.5f, 0.0f, 0.0f, 0.0f);
    sw.energy = 100.0f;
    put(sw);
    compute_energy_efficiency(0, 1);
    sw = slot(0);
    EXPECT_EQ(sw.energy_efficiency, 0.0f);
    struct Case {
        float dx;
        float energy_after;
        float expected;
    } cases[] = {
        {300.0f, 99.0f, 1.5f},           // burnt 1: 300 x 0.01 / (1 + 1)
        {100.0f, 110.0f, 1.0f / 41.0f},  // gained 10: burnt -10 + 50 = 40
        {100.0f, 151.0f, 0.0f},          // gained exactly 51: divisor 0, kept finite
    };
    for (const Case& c : cases) {
        sw.energy = 100.0f;
        put(sw);
        compute_energy_efficiency(0, 1);
        sw = slot(0);
        sw.position.x += c.dx;
        sw.energy = c.energy_after;
        put(sw);
        compute_energy_efficiency(0, 0);
        sw = slot(0);
        EXPECT_TRUE(std::isfinite(sw.energy_efficiency));
        EXPECT_NEAR(sw.energy_efficiency, c.expected, 1e-6) << "dx " << c.dx;
    }
}

}  // namespace
