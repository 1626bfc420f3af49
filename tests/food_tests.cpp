// Food: the initial supply, sprouting every 21 frames, the empty-pool reseed, reflection at the
// margins, clearing walls, eating (packing), the nearest visible bit and dragging.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/Zel_randomizer.h"
#include "pool_view_support.h"
#include "test_support.h"
#include "world/food_local.h"
#include "world/pond.h"

namespace {

vector_2D_type bit_position(int f) {
    food_bit_type b;
    get_food_data_for_saving_file(f, &b);
    return b.position;
}

int bit_color(int f) {
    food_bit_type b;
    get_food_data_for_saving_file(f, &b);
    return b.color;
}

void place_bits(const std::vector<food_bit_type>& bits) {
    for (size_t f = 0; f < bits.size(); ++f) set_food_data(static_cast<int>(f), &bits[f]);
    set_food_bit_count(static_cast<int>(bits.size()));
}

void run_food_frames(int n) {
    for (int i = 0; i < n; ++i) compute_food();
}

// Number of base draws taken since the generator was in state `from`.
long draws_since(uint32_t from) {
    return draws_between(from, Zel_random_state());
}

// The next n unit draws, leaving the generator where it was.
std::vector<float> peek_draws(int n) {
    const uint32_t state = Zel_random_state();
    std::vector<float> u;
    for (int i = 0; i < n; ++i) u.push_back(Zel_random());
    Zel_set_random_state(state);
    return u;
}

class FoodTest : public ::testing::Test {
   protected:
    // A pond with no energy, so initialize_food makes no bits, draws nothing and only resets
    // the food clock; each test then adds the energy and bits it needs.
    void SetUp() override {
        initialize_pond();
        add_to_pond_energy_level(-pond_energy_level());
        initialize_food();
        use_pool_view();
        Zel_set_random_state(1);
    }
};

TEST_F(FoodTest, InitialSupplyComesFromThePondEnergy) {
    struct Case {
        float pond;
        int bits;
        float pond_after;
    } cases[] = {
        {40000.0f, 800, 0.0f},  // the level after the first 200 paddlets
        {50000.0f, 1000, 0.0f},
        {75.0f, 2, -25.0f},  // the level is read before each bit is paid
        {50.0f, 0, 50.0f},
    };
    for (const Case& c : cases) {
        add_to_pond_energy_level(c.pond - pond_energy_level());
        const uint32_t before = Zel_random_state();
        initialize_food();
        EXPECT_EQ(number_of_food_bits(), c.bits) << c.pond;
        EXPECT_EQ(pond_energy_level(), c.pond_after) << c.pond;
        EXPECT_EQ(draws_since(before), 3 * c.bits) << "two draws for the place, one for the colour";
        for (int f = 0; f < c.bits; ++f) {
            const vector_2D_type p = bit_position(f);
            EXPECT_LE(std::hypot(p.x, p.y), 1600.0 + 1e-3);
            EXPECT_GE(bit_color(f), 0);
            EXPECT_LT(bit_color(f), NUM_FOOD_COLORS);
        }
    }
}

TEST_F(FoodTest, FullArrayStopsTheInitialSupply) {
    add_to_pond_energy_level(200000.0f);
    initialize_food();
    EXPECT_EQ(number_of_food_bits(), MAX_FOOD_BITS);
    EXPECT_EQ(pond_energy_level(), 100000.0f);
    run_food_frames(21);
    EXPECT_EQ(number_of_food_bits(), MAX_FOOD_BITS);
}

TEST_F(FoodTest, Frame21SproutsBit800FromAnExistingBit) {
    add_to_pond_energy_level(40000.0f);
    initialize_food();
    ASSERT_EQ(number_of_food_bits(), 800);
    add_to_pond_energy_level(1000.0f);

    const uint32_t before = Zel_random_state();
    run_food_frames(20);
    EXPECT_EQ(number_of_food_bits(), 800);
    EXPECT_EQ(draws_since(before), 0);

    // Draws: parent, dx (two), dy (two), the two signs, the colour chance, maybe a colour.
    const std::vector<float> u = peek_draws(9);
    const int parent = static_cast<int>(static_cast<double>(u[0]) * 800);
    double dx = static_cast<double>(u[1]) * u[2];
    double dy = static_cast<double>(u[3]) * u[4];
    if (u[5] < 0.5) dx = -dx;
    if (u[6] < 0.5) dy = -dy;
    const bool recolored = u[7] < 0.3;
    const int color = recolored ? static_cast<int>(static_cast<double>(u[8]) * 6) : bit_color(parent);
    const vector_2D_type from = bit_position(parent);
    const vector_2D_type ahead{static_cast<float>(from.x + dx * 3000),
                               static_cast<float>(from.y + dy * 3000)};
    const double sign = obscured_by_pond_obstacle(from, ahead) ? -1.0 : 1.0;

    const uint32_t sprout = Zel_random_state();
    compute_food();
    ASSERT_EQ(number_of_food_bits(), 801);
    EXPECT_EQ(pond_energy_level(), 950.0f);
    EXPECT_EQ(draws_since(sprout), recolored ? 9 : 8);
    EXPECT_EQ(bit_color(800), color);
    // With this seed the sprout lands inside the margins, so no reflection applies.
    EXPECT_EQ(bit_position(800).x, static_cast<float>(from.x + sign * dx * 3000));
    EXPECT_EQ(bit_position(800).y, static_cast<float>(from.y + sign * dy * 3000));
}

TEST_F(FoodTest, SproutAcrossAWallGoesToTheMirroredSide) {
    add_to_pond_energy_level(1000.0f);
    const vector_2D_type parent{-2500.0f, -2600.0f};  // just left of the vertical wall
    place_bits({{2, parent, {0, 0}}});
    // Find a generator state whose sprout heads right through the wall.
    uint32_t state = 1;
    double dx = 0, dy = 0;
    bool found = false;
    for (int tries = 0; tries < 10000000 && !found; ++tries, Zel_base_random()) {
        state = Zel_random_state();
        const std::vector<float> u = peek_draws(7);
        dx = (u[5] < 0.5 ? -1.0 : 1.0) * u[1] * u[2];
        dy = (u[6] < 0.5 ? -1.0 : 1.0) * u[3] * u[4];
        // Far enough to cross, near enough that the mirrored place needs no reflection.
        found = dx * 3000 > 200 && dx * 3000 < 1400 && std::fabs(dy * 3000) < 100;
    }
    ASSERT_TRUE(found);
    ASSERT_TRUE(obscured_by_pond_obstacle(
        parent, {static_cast<float>(parent.x + dx * 3000), static_cast<float>(parent.y + dy * 3000)}));
    Zel_set_random_state(state);
    run_food_frames(21);
    ASSERT_EQ(number_of_food_bits(), 2);
    EXPECT_EQ(bit_position(1).x, static_cast<float>(parent.x - dx * 3000));
    EXPECT_EQ(bit_position(1).y, static_cast<float>(parent.y - dy * 3000));
}

TEST_F(FoodTest, EmptyPoolIsReseededFromThePond) {
    add_to_pond_energy_level(1000.0f);
    const std::vector<float> u = peek_draws(3);
    const uint32_t before = Zel_random_state();
    run_food_frames(21);
    ASSERT_EQ(number_of_food_bits(), 1);
    EXPECT_EQ(pond_energy_level(), 950.0f);
    EXPECT_EQ(draws_since(before), 3);
    EXPECT_EQ(bit_position(0).x, static_cast<float>(-3950.0 + static_cast<double>(u[0]) * 7900.0));
    EXPECT_EQ(bit_position(0).y, static_cast<float>(-3950.0 + static_cast<double>(u[1]) * 7900.0));
    EXPECT_EQ(bit_color(0), static_cast<int>(static_cast<double>(u[2]) * 6));

    // The seed then spreads like any other bit.
    run_food_frames(21);
    EXPECT_EQ(number_of_food_bits(), 2);
    EXPECT_EQ(pond_energy_level(), 900.0f);
}

TEST_F(FoodTest, EmptyPoolStaysEmptyWithoutPondEnergy) {
    add_to_pond_energy_level(50.0f);
    const uint32_t before = Zel_random_state();
    run_food_frames(21 * 12);
    EXPECT_EQ(number_of_food_bits(), 0);
    EXPECT_EQ(pond_energy_level(), 50.0f);
    EXPECT_EQ(draws_since(before), 0);
}

TEST_F(FoodTest, ReflectionAtTheMargins) {
    struct Case {
        float in, out;
    } cases[] = {
        {4000.7f, 3900.0f},   {-4100.2f, -3800.0f},
        {3950.0f, 3950.0f},   {3950.9f, 3950.0f},  // an overshoot below one unit is lost
        {-3949.5f, -3949.5f}, {0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        place_bits({{0, {c.in, 0.0f}, {0, 0}}, {0, {0.0f, c.in}, {0, 0}}});
        reflect_food_bit_off_edge_of_pond(0);
        reflect_food_bit_off_edge_of_pond(1);
        EXPECT_EQ(bit_position(0).x, c.out) << c.in;
        EXPECT_EQ(bit_position(1).y, c.out) << c.in;
    }
}

TEST_F(FoodTest, BitsArePushedOutOfWalls) {
    struct Case {
        vector_2D_type in;
        float extra_space;
        vector_2D_type out;
    } cases[] = {
        // Horizontal wall 2: y -3230..-3170, centre line -3200.
        {{-2300, -3190}, 20, {-2300, -3140}},
        {{-2300, -3215}, 20, {-2300, -3265}},
        {{-2300, -3260}, 20, {-2300, -3260}},  // beyond the grown wall
        {{-2300, -3200}, 0, {-2300, -3230}},   // on the centre line: out past the bottom
        {{-2300, -3240}, 0, {-2300, -3240}},
        // Vertical wall 1: x -2430..-2370, centre line -2400.
        {{-2410, -2600}, 20, {-2460, -2600}},
        {{-2360, -2600}, 20, {-2310, -2600}},
        {{-2400, -2240}, 20, {-2450, -2240}},  // in the grown end, on the centre line
    };
    for (const Case& c : cases) {
        place_bits({{0, c.in, {0, 0}}});
        move_all_overalapping_food_bits_from_obstacles(c.extra_space);
        EXPECT_EQ(bit_position(0).x, c.out.x) << c.in.x << ", " << c.in.y;
        EXPECT_EQ(bit_position(0).y, c.out.y) << c.in.x << ", " << c.in.y;
    }
}

TEST_F(FoodTest, WallsAreClearedEvery231Frames) {
    place_bits({{0, {-2300, -3190}, {0, 0}}});
    run_food_frames(231);
    // Within any 231 frames the clearing runs once; the bit ends 20 units above the wall.
    EXPECT_EQ(bit_position(0).y, -3140.0f);
}

TEST_F(FoodTest, EatingKeepsTheBitsPacked) {
    std::vector<food_bit_type> bits;
    for (int f = 0; f < 11; ++f)
        bits.push_back({f % 6, {static_cast<float>(f), static_cast<float>(-f)}, {0, 0}});
    place_bits(bits);
    kill_food_bit(3);
    EXPECT_EQ(number_of_food_bits(), 10);
    EXPECT_EQ(bit_position(3).x, 10.0f);
    EXPECT_EQ(bit_position(3).y, -10.0f);
    EXPECT_EQ(bit_color(3), 10 % 6);
    EXPECT_TRUE(food_bit_exists(9));
    EXPECT_FALSE(food_bit_exists(10));
    EXPECT_FALSE(food_bit_exists(-1));
    kill_food_bit(9);  // the last bit: nothing moves
    EXPECT_EQ(number_of_food_bits(), 9);
    EXPECT_EQ(bit_position(8).x, 8.0f);
}

TEST_F(FoodTest, NearestBitSkipsBitsBehindWalls) {
    const vector_2D_type eye{-2600, -2600};
    place_bits({
        {0, {0, 2500}, {0, 0}},       // too far: beyond the search start of 8,000,000 squared
        {1, {-2200, -2600}, {0, 0}},  // 400 away, behind the vertical wall
        {2, {-2600, -2100}, {0, 0}},  // 500 away, visible
        {3, {-2600, -1000}, {0, 0}},  // visible, farther
    });
    vector_2D_type at{0, 0};
    EXPECT_EQ(nearest_non_obscured_food_bit(eye, &at), 2);
    EXPECT_EQ(at.x, -2600.0f);
    EXPECT_EQ(at.y, -2100.0f);

    place_bits({{0, {0, 2500}, {0, 0}}, {1, {-2200, -2600}, {0, 0}}});
    at = {7, 7};
    EXPECT_EQ(nearest_non_obscured_food_bit(eye, &at), -1);
    EXPECT_EQ(at.x, 7.0f);
}

TEST_F(FoodTest, GrabWithinTenUnits) {
    struct Case {
        float bit_x;
        bool held;
    } cases[] = {{9.0f, true}, {11.0f, false}, {-9.9f, true}, {10.0f, false}};
    for (const Case& c : cases) {
        release_grabbed_food();
        place_bits({{0, {c.bit_x, 0}, {0, 0}}});
        EXPECT_EQ(grab_food(pool_point(0, 0)), c.held) << c.bit_x;
        EXPECT_EQ(release_grabbed_food(), c.held) << c.bit_x;
    }
}

TEST_F(FoodTest, DraggingMovesTheHeldBitOnly) {
    place_bits({{0, {0, 5}, {0, 0}}, {1, {5, 0}, {0, 0}}, {2, {100, 100}, {0, 0}}});
    EXPECT_EQ(move_grabbed_food(pool_point(500, 500)), 0);
    ASSERT_TRUE(grab_food(pool_point(0, 0)));  // a tie: the first index wins
    EXPECT_EQ(move_grabbed_food(pool_point(-1000, 2000)), 1);
    EXPECT_EQ(bit_position(0).x, -1000.0f);
    EXPECT_EQ(bit_position(0).y, 2000.0f);
    EXPECT_EQ(bit_position(1).x, 5.0f);
    EXPECT_TRUE(release_grabbed_food());
    EXPECT_FALSE(release_grabbed_food());
}

TEST_F(FoodTest, EatingTheHeldBitLetsGo) {
    place_bits({{0, {0, 0}, {0, 0}}, {1, {500, 500}, {0, 0}}});
    ASSERT_TRUE(grab_food(pool_point(0, 0)));
    kill_food_bit(0);
    EXPECT_EQ(move_grabbed_food(pool_point(-1000, -1000)), 0);
    EXPECT_FALSE(release_grabbed_food());
    EXPECT_EQ(bit_position(0).x, 500.0f);
}

}  // namespace
