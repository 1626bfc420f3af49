// Behaviour: seeing, hunger, choosing, mating and eating on small hand-built fixtures.
#include <gtest/gtest.h>

#include "core/Zel_randomizer.h"
#include "swimmer_fixtures.h"
#include "world/food.h"
#include "world/pond.h"

namespace {

class BehaviorTest : public ::testing::Test {
   protected:
    void SetUp() override {
        start_empty_pool();
        set_food_bit_count(0);
        set_attraction_criterion(NORMAL_ATTRACTION);
    }
    // A paddlet at a decision tick, in the given state, put into slot s; returns a copy.
    static swimmer_type paddlet(int s, float x, float y, swimmer_brain_state state, float energy = 80.0f) {
        swimmer_type sw = make_straight_body(s, 2, 4.0f, 1.0f, x, y, 0.0f);
        sw.age = 1000;
        sw.energy = energy;
        sw.brain.state = state;
        sw.brain.ideal_num_sexy_parts_in_mate = 1;
        put(sw);
        return sw;
    }
    static void place_food_bit(int f, float x, float y) {
        food_bit_type bit{0, {x, y}, {0.0f, 0.0f}};
        set_food_data(f, &bit);
    }
};

TEST_F(BehaviorTest, SightIsLimitedTo300AndBlockedByWalls) {
    // The vertical start wall spans x -2430..-2370, y -2950..-2250.
    struct Case {
        float y;  // both paddlets lie on this line
        float distance;
        bool seen;
    } cases[] = {
        {-2000.0f, 299.0f, true},   // open water above the wall, 299 away
        {-2000.0f, 301.0f, false},  // 301 away
        {-2000.0f, 250.0f, true},   // the same 250 as below, in the open
        {-2600.0f, 250.0f, false},  // 250 away, across the wall
    };
    for (const Case& c : cases) {
        clear_all_slots();
        paddlet(0, -2600.0f, c.y, LOOKING_FOR_MATE);
        paddlet(1, -2600.0f + c.distance, c.y, LOOKING_FOR_MATE);
        compute_brain_behavior(0);
        EXPECT_EQ(slot(0).brain.num_visible_neighbors, c.seen ? 1 : 0) << c.distance << " at y " << c.y;
    }
}

TEST_F(BehaviorTest, AtMostNineteenNeighboursLowestSlotsFirst) {
    paddlet(30, 0.0f, 0.0f, LOOKING_FOR_MATE);
    for (int s = 0; s < 25; ++s) paddlet(s, 10.0f + s, 0.0f, LOOKING_FOR_MATE);
    compute_brain_behavior(30);
    ASSERT_EQ(slot(30).brain.num_visible_neighbors, 19);
    for (int i = 0; i < 19; ++i) EXPECT_EQ(slot(30).brain.visible_neighbor[i], i);
    EXPECT_EQ(slot(30).brain.state, PURSUING_MATE);
    EXPECT_GE(slot(30).brain.chosen_mate, 0);
    EXPECT_LT(slot(30).brain.chosen_mate, 19);
}

TEST_F(BehaviorTest, HungerThresholdAtTheDecisionTick) {
    for (float energy : {49.9f, 50.0f}) {
        clear_all_slots();
        paddlet(0, 0.0f, 0.0f, PURSUING_MATE, energy);
        change_slot(0, [](swimmer_type& sw) { sw.brain.chosen_mate = 1; });
        paddlet(1, 100.0f, 0.0f, LOOKING_FOR_MATE);
        compute_brain_behavior(0);
        EXPECT_EQ(slot(0).brain.state, energy < 50.0f ? LOOKING_FOR_FOOD : PURSUING_MATE) << energy;
    }
}

TEST_F(BehaviorTest, NoAttractionMeansNoPursuit) {
    set_attraction_criterion(NO_ATTRACTION);
    paddlet(0, 0.0f, 0.0f, LOOKING_FOR_MATE);
    paddlet(1, 20.0f, 0.0f, LOOKING_FOR_MATE);
    compute_brain_behavior(0);
    EXPECT_EQ(slot(0).brain.state, LOOKING_FOR_MATE);
    EXPECT_EQ(slot(0).brain.chosen_mate, -1);
}

TEST_F(BehaviorTest, MatingSplitsEnergyAndResetsOnlyACourtingPartner) {
    for (bool courting_back : {false, true}) {
        clear_all_slots();
        swimmer_type pursuer = paddlet(3, 0.0f, 0.0f, PURSUING_MATE, 80.0f);
        pursuer.age = 1001;  // not a decision tick
        pursuer.brain.chosen_mate = 4;
        put(pursuer);
        swimmer_type mate = paddlet(4, 0.0f, 0.0f, courting_back ? PURSUING_MATE : LOOKING_FOR_FOOD, 40.0f);
        mate.brain.chosen_mate = courting_back ? 3 : -1;
        put(mate);
        compute_brain_behavior(3);
        pursuer = slot(3);
        mate = slot(4);
        EXPECT_EQ(pursuer.energy, 40.0f);
        EXPECT_EQ(mate.energy, 20.0f);
        ASSERT_TRUE(slot(0).alive);  // the child takes the lowest free slot
        EXPECT_EQ(slot(0).energy, 60.0f);
        EXPECT_EQ(pursuer.num_offspring_as_pursuer, 1);
        EXPECT_EQ(mate.num_offspring_as_pursued, 1);
        EXPECT_EQ(pursuer.timer_delta, 0.0f);
        EXPECT_EQ(pursuer.brain.state, LOOKING_FOR_MATE);
        EXPECT_EQ(mate.brain.state, courting_back ? LOOKING_FOR_MATE : LOOKING_FOR_FOOD);
    }
}

// A frame takes each slot as it is when its turn comes: a child born into a higher slot is
// computed in the same frame (its age is 1 after it), one born into a lower slot is not, and a
// prey eaten before its turn is not computed (its age stays). The child's slot and the prey's
// come right after the slot whose paddlet makes the change.
TEST_F(BehaviorTest, AFrameComputesEachSlotAsItIsAtItsTurn) {
    struct frame_case {
        bool low_slots_taken;
        int child_slot;
        uint32_t child_age;
    };
    for (const frame_case& c : {frame_case{false, 0, 0}, frame_case{true, 4, 1}}) {
        clear_all_slots();
        if (c.low_slots_taken)
            for (int s = 0; s < 3; ++s) paddlet(s, 1000.0f, 300.0f * s, RESTING);
        swimmer_type pursuer = paddlet(3, -1000.0f, 0.0f, PURSUING_MATE);
        pursuer.brain.chosen_mate = 5;
        put(pursuer);
        paddlet(5, -1000.0f, 0.0f, RESTING);
        swimmer_type hunter = paddlet(6, 0.0f, 0.0f, PURSUING_FOOD, 30.0f);
        hunter.diet = DIET_CARNIVOROUS;
        hunter.brain.chosen_prey = 7;
        put(hunter);
        swimmer_type prey = paddlet(7, 60.0f, 0.0f, RESTING);
        prey.part[0].end = hunter.part[hunter.mouth].end;
        put(prey);
        paddlet(8, 0.0f, 1000.0f, RESTING);
        compute_all_swimmers();
        ASSERT_TRUE(slot(c.child_slot).alive);
        EXPECT_EQ(slot(c.child_slot).age, c.child_age);
        EXPECT_EQ(slot(3).num_offspring_as_pursuer, 1);
        EXPECT_FALSE(slot(7).alive);
        EXPECT_EQ(slot(7).age, 1000u);
        EXPECT_EQ(slot(8).age, 1001u);
        EXPECT_EQ(get_number_of_swimmers(), c.low_slots_taken ? 8 : 5);
    }
}

TEST_F(BehaviorTest, FoodEatenUnderASecondPursuer) {
    set_food_bit_count(12);
    for (int f = 0; f < 12; ++f) place_food_bit(f, 1000.0f + f, 1000.0f);
    swimmer_type eater = paddlet(0, 0.0f, 0.0f, PURSUING_FOOD, 30.0f);
    eater.age = 1001;
    place_food_bit(3, eater.part[eater.mouth].end.x, eater.part[eater.mouth].end.y);
    eater.brain.chosen_food_bit = 3;
    put(eater);
    paddlet(1, 200.0f, 0.0f, PURSUING_FOOD, 30.0f);
    change_slot(1, [](swimmer_type& rival) { rival.brain.chosen_food_bit = 3; });
    const float pond_before = pond_energy_level();
    compute_brain_behavior(0);
    eater = slot(0);
    const swimmer_type rival = slot(1);
    EXPECT_EQ(eater.energy, 80.0f);
    EXPECT_EQ(eater.num_food_bits_eaten, 1);
    EXPECT_EQ(number_of_food_bits(), 11);
    EXPECT_EQ(food_bit_position(3).x, 1011.0f);  // the last bit moved into the eaten slot
    EXPECT_EQ(eater.brain.state, LOOKING_FOR_FOOD);
    EXPECT_EQ(rival.brain.state, LOOKING_FOR_FOOD);
    EXPECT_EQ(pond_energy_level(), pond_before);
}

TEST_F(BehaviorTest, ABitThatNoLongerExistsSendsThePursuerBackToLooking) {
    set_food_bit_count(3);
    swimmer_type eater = paddlet(0, 0.0f, 0.0f, PURSUING_FOOD, 30.0f);
    eater.age = 1001;
    eater.brain.chosen_food_bit = 10;  // beyond the packed bits
    put(eater);
    place_food_bit(10, eater.part[eater.mouth].end.x, eater.part[eater.mouth].end.y);
    compute_brain_behavior(0);
    eater = slot(0);
    EXPECT_EQ(eater.energy, 30.0f);
    EXPECT_EQ(eater.brain.state, LOOKING_FOR_FOOD);
}

TEST_F(BehaviorTest, NearestVisibleBitIsChosenWhateverItsColour) {
    set_food_bit_count(2);
    place_food_bit(0, 250.0f, 0.0f);
    place_food_bit(1, 100.0f, 0.0f);
    paddlet(0, 0.0f, 0.0f, LOOKING_FOR_FOOD, 30.0f);
    compute_brain_behavior(0);
    EXPECT_EQ(slot(0).brain.state, PURSUING_FOOD);
    EXPECT_EQ(slot(0).brain.chosen_food_bit, 1);
}

TEST_F(BehaviorTest, CarnivoreEatsThePreyOfItsColourAndNeverChasesSlotMinusOne) {
    swimmer_type hunter = paddlet(0, 0.0f, 0.0f, LOOKING_FOR_FOOD, 30.0f);
    hunter.diet = DIET_CARNIVOROUS;
    hunter.brain.ideal_prey_color = 2;
    put(hunter);
    paddlet(1, 50.0f, 0.0f, LOOKING_FOR_MATE, 70.0f);
    swimmer_type prey = paddlet(2, 60.0f, 0.0f, LOOKING_FOR_MATE, 70.0f);
    prey.part[1].color = 2;
    put(prey);
    compute_brain_behavior(0);
    hunter = slot(0);
    EXPECT_EQ(hunter.brain.state, PURSUING_FOOD);
    EXPECT_EQ(hunter.brain.chosen_prey, 2);
    // Reaching it: the hunter takes all the prey's energy and the pond gets nothing.
    hunter.age = 1001;
    put(hunter);
    change_slot(2, [&hunter](swimmer_type& sw) { sw.part[0].end = hunter.part[hunter.mouth].end; });
    const float pond_before = pond_energy_level();
    compute_brain_behavior(0);
    hunter = slot(0);
    prey = slot(2);
    EXPECT_FALSE(prey.alive);
    EXPECT_EQ(hunter.energy, 100.0f);
    EXPECT_EQ(hunter.brain.state, LOOKING_FOR_FOOD);
    EXPECT_EQ(pond_energy_level(), pond_before);
    // Alone at its next decision it finds no prey: it looks instead of chasing slot -1.
    change_slot(1, [](swimmer_type& sw) { sw.alive = false; });
    hunter.energy = 30.0f;
    hunter.brain.state = PURSUING_FOOD;
    hunter.age = 1050;
    put(hunter);
    compute_brain_behavior(0);
    hunter = slot(0);
    EXPECT_EQ(hunter.brain.chosen_prey, -1);
    EXPECT_EQ(hunter.brain.state, LOOKING_FOR_FOOD);
    hunter.brain.state = PURSUING_FOOD;  // as a loaded record might carry it
    hunter.age = 1051;
    put(hunter);
    compute_brain_behavior(0);
    hunter = slot(0);
    EXPECT_EQ(hunter.brain.state, LOOKING_FOR_FOOD);
    EXPECT_EQ(hunter.energy, 30.0f);
}

}  // namespace
