// The population: initial pool, births, cloning, killing, grabbing, the criterion setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/Zel_randomizer.h"
#include "core/Zel_vector_tools.h"
#include "graphics/Zel_graphics_library.h"
#include "swimmer_fixtures.h"
#include "test_support.h"
#include "ui/interface.h"
#include "world/pond.h"

namespace {

// Every test starts from connect_layers followed by start_empty_pool. The tests below that expect
// slot 0 to be the lowest free slot, or the random state to follow a known path, rely on the state
// these two calls leave.
class PopulationTest : public ::testing::Test {
   protected:
    void SetUp() override {
        connect_layers();
        start_empty_pool();
    }
};

TEST_F(PopulationTest, InitialPoolTakesFiftyPerPaddletAndFixedDraws) {
    // Saves the generator state so that draws_between can count how many draws the whole
    // initialisation used: 3000 + 200 × 1007 = 204400.
    const uint32_t before = Zel_random_state();
    initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
    EXPECT_EQ(get_number_of_swimmers(), 200);
    EXPECT_FLOAT_EQ(pond_energy_level(), 40000.0f);
    // 3000 for the neighbourhood tables, then per paddlet: 2 (place) + 1000 (genes) + 1 (angle) + 4 (age).
    EXPECT_EQ(draws_between(before, Zel_random_state()), 3000 + 200 * 1007);
    // Slots 0..199 are filled in order, and each record's index equals its slot. Ages fall in
    // 1000..39999, and every start position lies within radius 1600; the 1e-3 allows for float
    // rounding of the magnitude.
    for (int s = 0; s < 200; ++s) {
        const swimmer_type sw = slot(s);
        EXPECT_TRUE(sw.alive);
        EXPECT_EQ(sw.index, s);
        EXPECT_GE(sw.age, 1000u);
        EXPECT_LE(sw.age, 39999u);
        EXPECT_EQ(sw.energy, 50.0f);
        EXPECT_LE(Zel_magnitude_2D(sw.position), 1600.0 + 1e-3);
        EXPECT_EQ(sw.brain.state, LOOKING_FOR_MATE);
    }
    // Slot 200 stays dead, so the initial pool is one unbroken run of slots from 0.
    EXPECT_FALSE(slot(200).alive);
    EXPECT_EQ(get_attraction_criterion(), NORMAL_ATTRACTION);
}

TEST_F(PopulationTest, SmallPondGivesFewerPaddlets) {
    // Adds the difference rather than a fixed amount, so the pond holds exactly 5000 whatever
    // level it had before.
    add_to_pond_energy_level(5000.0f - pond_energy_level());
    initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
    // 5000 units give 99 paddlets, not 100: 99 × 50 = 4950 is taken, and 50 stays in the pond.
    EXPECT_EQ(get_number_of_swimmers(), 99);
    EXPECT_FLOAT_EQ(pond_energy_level(), 50.0f);
}

TEST_F(PopulationTest, SchemesDrawTheNeighbourhoodTablesFirst) {
    // The same start state gives the same places whatever the scheme: the tables come first.
    initialize_all_swimmers(SWIMMER_INITIALIZATION_SNAKE);
    const vector_2D_type snake_first = slot(0).position;
    // These two calls rebuild the start state for the second scheme. The equality below only holds
    // if that state matches the one the snake scheme began from.
    Zel_set_random_state(1);
    initialize_pond();
    initialize_all_swimmers(SWIMMER_INITIALIZATION_FROGGY);
    EXPECT_EQ(slot(0).position.x, snake_first.x);
    EXPECT_EQ(slot(0).position.y, snake_first.y);
    // Every froggy paddlet gets 7 parts, whatever the random genes.
    for (int s = 0; s < 200; ++s) EXPECT_EQ(slot(s).num_parts, 7);
}

TEST_F(PopulationTest, BirthGrowsTheGenomeAndComputesMasses) {
    // With every gene cleared, birth grows the smallest body: one part of length 2 and thickness
    // 0.5.
    change_slot(5, [](swimmer_type& sw) {
        for (uint8_t& g : sw.dna.gene) g = 0;
    });
    a_swimmer_is_born(5, 10.0f, 20.0f, 30.0f, 42.0f);
    const swimmer_type sw = slot(5);
    EXPECT_TRUE(sw.alive);
    EXPECT_EQ(sw.num_parts, 1);
    EXPECT_EQ(sw.energy, 42.0f);
    // Mass is the sum of length × thickness over the parts; here one part gives 2 × 0.5 = 1.
    EXPECT_EQ(sw.mass, 1.0f);  // 2 x 0.5
    EXPECT_EQ(sw.sum_lengths, 2.0f);
    EXPECT_EQ(sw.part[0].thickness, 0.5f);
    EXPECT_EQ(sw.brain.chosen_mate, -1);
    EXPECT_EQ(sw.brain.focus_direction.x, 1.0f);
    EXPECT_EQ(sw.energy_efficiency, 0.0f);
    EXPECT_EQ(sw.diet, DIET_VEGETARIAN);
    // The centre of mass starts at the position given to the birth call, (10, 20).
    EXPECT_EQ(sw.center_of_mass.x, 10.0f);
    EXPECT_EQ(sw.center_of_mass.y, 20.0f);
}

// Cloning halves the parent's 90 units between the two, so each keeps 45. The clone copies the
// age, and the pair is pushed apart with opposite velocities (±3 on x) and opposite spins (±2).
// The clone's timer is drawn somewhere in [0, 100).
TEST_F(PopulationTest, CloneSharesEnergyAndPushesApart) {
    swimmer_type parent = make_straight_body(3, 4, 10.0f, 1.0f, 100.0f, 0.0f, 0.0f);
    parent.energy = 90.0f;
    parent.age = 5000;
    randomize_genes(&parent.dna);
    put(parent);
    clone_swimmer(3);
    parent = slot(3);
    // The clone goes to slot 0 because the empty pool from SetUp leaves that slot free.
    const swimmer_type clone = slot(0);  // the lowest free slot
    ASSERT_TRUE(clone.alive);
    EXPECT_EQ(parent.energy, 45.0f);
    EXPECT_EQ(clone.energy, 45.0f);
    EXPECT_EQ(clone.age, 5000u);
    EXPECT_EQ(parent.velocity.x, 3.0f);
    EXPECT_EQ(clone.velocity.x, -3.0f);
    EXPECT_EQ(parent.spin, 2.0f);
    EXPECT_EQ(clone.spin, -2.0f);
    EXPECT_GE(clone.timer, 0.0f);
    EXPECT_LT(clone.timer, 100.0f);
}

// With 1999 slots living, cloning is refused even though slot 1999 is free, so the limit is a
// count and not a search that failed. Once slot 5 dies, the count drops to 1998 and the clone
// takes slot 5, the lowest free slot.
TEST_F(PopulationTest, CloneRefusedAt1999Living) {
    for (int s = 0; s < 1998; ++s) change_slot(s, [](swimmer_type& sw) { sw.alive = true; });
    make_straight_body(1998, 1, 2.0f, 0.5f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(get_number_of_swimmers(), 1999);
    clone_swimmer(1998);
    EXPECT_FALSE(slot(1999).alive);
    change_slot(5, [](swimmer_type& sw) { sw.alive = false; });
    EXPECT_EQ(get_number_of_swimmers(), 1998);
    clone_swimmer(1998);
    EXPECT_TRUE(slot(5).alive);
}

// The living slots as the records' own flags tell them, in ascending order.
std::vector<int> living_by_the_records() {
    // Ground truth read straight from each record's alive flag, independent of any bookkeeping the
    // population keeps for its scans.
    std::vector<int> living;
    for (int s = 0; s < MAX_SWIMMERS; ++s)
        if (get_swimmer_record(s)->alive) living.push_back(s);
    return living;
}

// What the population's scans see: the visiting order, the count, the lowest free slot.
void expect_scans_match_the_records() {
    // Four views must agree with the records: the visiting order of for_each_living_slot, the
    // living count, the lowest free slot, and get_swimmer_alive at slots on either side of the
    // 64-slot word edges.
    const std::vector<int> expected = living_by_the_records();
    std::vector<int> visited;
    for_each_living_slot([&visited](int s) { visited.push_back(s); });
    ASSERT_EQ(visited, expected);
    EXPECT_EQ(get_number_of_swimmers(), static_cast<int>(expected.size()));
    // Linear search for the lowest dead slot; it stays -1 when every slot lives, which is what
    // reincarnate_dead_swimmer must then return.
    int lowest_free = -1;
    for (int s = 0; s < MAX_SWIMMERS && lowest_free < 0; ++s)
        if (!get_swimmer_record(s)->alive) lowest_free = s;
    EXPECT_EQ(reincarnate_dead_swimmer(), lowest_free);
    for (int s : {0, 63, 64, 1983, 1984, 1999}) EXPECT_EQ(get_swimmer_alive(s), get_swimmer_record(s)->alive);
}

// Births and deaths through every way the population has (records put in, births, clones,
// kills, a new pool, the whole pool killed), in slots at the ends of the bit words and at random.
TEST_F(PopulationTest, LivingSlotsFollowEveryBirthAndDeath) {
    // Slots at the first and last bits of 64-slot words (63/64, 127/128, 1919/1920 = 30 × 64,
    // 1983/1984 = 31 × 64) and at both ends of the whole range.
    const int edges[] = {0, 1, 62, 63, 64, 65, 127, 128, 1919, 1920, 1983, 1984, 1998, 1999};
    expect_scans_match_the_records();
    for (int step = 0; step < 600; ++step) {
        // pick runs over 0..27, so about half the steps hit one of the 14 edge slots and the rest
        // hit any slot.
        const int pick = static_cast<int>(Zel_random() * 28.0);
        const int s = pick < 14 ? edges[pick] : static_cast<int>(Zel_random() * MAX_SWIMMERS);
        // Four actions are equally likely: a body put in, a kill, the flag cleared by a direct
        // record write instead of kill_swimmer, and a clone, which is attempted only from a living
        // slot.
        switch (static_cast<int>(Zel_random() * 4.0)) {
            case 0:
                make_straight_body(s, 2, 4.0f, 1.0f, 0.0f, 0.0f, 0.0f);
                break;
            case 1:
                kill_swimmer(s);
                break;
            case 2:
                change_slot(s, [](swimmer_type& sw) { sw.alive = false; });
                break;
            default:
                if (get_swimmer_alive(s)) clone_swimmer(s);
                break;
        }
        expect_scans_match_the_records();
    }
    // Every slot alive: nothing is free; the last slot freed is the one found.
    for (int s = 0; s < MAX_SWIMMERS; ++s) change_slot(s, [](swimmer_type& sw) { sw.alive = true; });
    expect_scans_match_the_records();
    EXPECT_EQ(reincarnate_dead_swimmer(), -1);
    kill_swimmer(1999);
    expect_scans_match_the_records();
    // A second call in a row still returns 1999, so finding a free slot does not by itself make it
    // count as living.
    EXPECT_EQ(reincarnate_dead_swimmer(), 1999);
    initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
    expect_scans_match_the_records();
    EXPECT_EQ(get_number_of_swimmers(), 200);
    kill_all_swimmers();
    expect_scans_match_the_records();
    EXPECT_EQ(get_number_of_swimmers(), 0);
}

// Slot 7 holds 33 units and is chosen by three mate pursuers and one hunter.
TEST_F(PopulationTest, KillReturnsEnergyAndResetsSuitorsAndHunters) {
    make_straight_body(7, 2, 10.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    change_slot(7, [](swimmer_type& sw) { sw.energy = 33.0f; });
    for (int s : {1, 2, 3}) {
        make_straight_body(s, 2, 10.0f, 1.0f, 50.0f, 0.0f, 0.0f);
        change_slot(s, [](swimmer_type& sw) {
            sw.brain.state = PURSUING_MATE;
            sw.brain.chosen_mate = 7;
        });
    }
    make_straight_body(4, 2, 10.0f, 1.0f, 50.0f, 0.0f, 0.0f);
    change_slot(4, [](swimmer_type& sw) {
        sw.brain.state = PURSUING_FOOD;
        sw.brain.chosen_prey = 7;
    });
    const float pond_before = pond_energy_level();
    kill_swimmer(7);
    EXPECT_FALSE(slot(7).alive);
    // NEAR with 0.01 because adding 33 to a large float pond level need not be exact.
    EXPECT_NEAR(pond_energy_level() - pond_before, 33.0f, 0.01);
    for (int s : {1, 2, 3}) {
        EXPECT_EQ(slot(s).brain.state, LOOKING_FOR_MATE);
        // Kill sends suitors back to looking for a mate but leaves chosen_mate at 7, unlike the
        // criterion change below, which resets it to -1.
        EXPECT_EQ(slot(s).brain.chosen_mate, 7);  // the index itself is left as it was
    }
    EXPECT_EQ(slot(4).brain.state, LOOKING_FOR_FOOD);
    // Killing a dead slot returns its stored energy once more.
    kill_swimmer(7);
    // The second kill adds the same 33 again, so 66 in all: killing does not clear the stored
    // energy.
    EXPECT_NEAR(pond_energy_level() - pond_before, 66.0f, 0.01);
}

TEST_F(PopulationTest, CriterionChangeSendsCourtersBackToLooking) {
    make_straight_body(0, 2, 10.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    make_straight_body(1, 2, 10.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    change_slot(0, [](swimmer_type& sw) {
        sw.brain.state = PURSUING_MATE;
        sw.brain.chosen_mate = 1;
    });
    change_slot(1, [](swimmer_type& sw) {
        sw.brain.state = PURSUING_FOOD;
        sw.brain.chosen_food_bit = 4;
    });
    // Only mate pursuit is reset, to LOOKING_FOR_MATE with chosen_mate -1; the food pursuer in
    // slot 1 keeps its state. The interface reads back the same setting.
    set_attraction_criterion(BIG_ATTRACTION);
    EXPECT_EQ(get_attraction_criterion(), BIG_ATTRACTION);
    EXPECT_EQ(mate_attraction_setting_from_interface(), BIG_ATTRACTION);
    EXPECT_EQ(slot(0).brain.state, LOOKING_FOR_MATE);
    EXPECT_EQ(slot(0).brain.chosen_mate, -1);
    EXPECT_EQ(slot(1).brain.state, PURSUING_FOOD);
    // Puts the setting back to NORMAL_ATTRACTION so it does not carry into other tests.
    set_attraction_criterion(NORMAL_ATTRACTION);
}

class GrabTest : public PopulationTest {
   protected:
    void SetUp() override {
        PopulationTest::SetUp();
        // A 400 x 400 window showing pool coordinates -200..200: one pixel is one pool unit.
        static Zel_window window{400, 400, nullptr, nullptr};
        ginit(&window);
        Zel_set_up_back_buffer(&window);
        resize_viewport(&window);
        ortho2(-200.0, 200.0, -200.0, 200.0);
    }
};

TEST_F(GrabTest, GrabPicksTheNearestAndDoublesOnlyItsFrequencies) {
    make_straight_body(2, 3, 4.0f, 1.0f, 10.0f, 10.0f, 0.0f);
    make_straight_body(6, 3, 4.0f, 1.0f, 16.0f, 10.0f, 0.0f);
    for (int s : {2, 6}) {
        change_slot(s, [](swimmer_type& sw) {
            // Frequencies are set on parts 0..3, one more than each 3-part body has, so the test
            // can see that grabbing leaves part 3 alone.
            for (int p = 0; p <= 3; ++p) sw.part[p].muscle.frequency = 0.25f;
        });
    }
    vector_2D_type point;
    point = {15.0f, 10.0f};
    EXPECT_EQ(grab_swimmer(point), 6);
    // Grabbing doubles 0.25 to 0.5 on the held body only; slot 2 keeps 0.25.
    EXPECT_EQ(slot(6).part[0].muscle.frequency, 0.5f);
    EXPECT_EQ(slot(6).part[2].muscle.frequency, 0.5f);
    EXPECT_EQ(slot(6).part[3].muscle.frequency, 0.25f);  // parts 0..num_parts-1 only
    EXPECT_EQ(slot(2).part[0].muscle.frequency, 0.25f);
    // Release restores the frequencies and returns true. A second release has nothing held and
    // returns false.
    EXPECT_TRUE(release_grabbed_swimmer());
    EXPECT_EQ(slot(6).part[0].muscle.frequency, 0.25f);
    EXPECT_EQ(slot(6).velocity.x, 0.0f);  // grabbed and released without a move
    EXPECT_FALSE(release_grabbed_swimmer());
}

TEST_F(GrabTest, DragMovesTheCentreOfMassAndReleaseThrows) {
    make_straight_body(0, 3, 4.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    vector_2D_type point;
    point = {0.0f, 0.0f};
    ASSERT_EQ(grab_swimmer(point), 0);
    point = {30.0f, 0.0f};
    EXPECT_TRUE(move_grabbed_swimmer(point));
    point = {35.0f, 2.0f};
    EXPECT_TRUE(move_grabbed_swimmer(point));
    EXPECT_FLOAT_EQ(slot(0).center_of_mass.x, 35.0f);
    EXPECT_FLOAT_EQ(slot(0).center_of_mass.y, 2.0f);
    const vector_2D_type before_release = slot(0).position;
    release_grabbed_swimmer();
    // The release velocity is the last step of the drag: (35, 2) − (30, 0) = (5, 2).
    EXPECT_FLOAT_EQ(slot(0).velocity.x, 5.0f);
    EXPECT_FLOAT_EQ(slot(0).velocity.y, 2.0f);
    EXPECT_EQ(slot(0).timer_delta, 0.0f);
    // Release sets velocity and zeroes timer_delta, but it does not move the body.
    EXPECT_EQ(slot(0).position.x, before_release.x);
}

TEST_F(GrabTest, NothingOutsideTheSquareIsGrabbed) {
    make_straight_body(0, 1, 2.0f, 0.5f, 0.0f, 0.0f, 0.0f);
    vector_2D_type point;
    point = {25.0f, 0.0f};
    // A point 25 units off a small one-part body is outside the grab square, so nothing is held
    // and the move that follows reports false.
    EXPECT_EQ(grab_swimmer(point), -1);
    EXPECT_FALSE(move_grabbed_swimmer(point));
}

}  // namespace

TEST(KillAllSwimmers, MatchesKillingEachSlotInTurn) {
    // A fixed seed and a cleared set of slots make both kill paths below start from the same,
    // repeatable pool.
    Zel_set_random_state(5);
    initialize_pond();
    initialize_swimmer_pond_world();
    clear_all_slots();
    initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
    // Brains pointing up and down the slots, at dead slots, at nobody; mate and prey sometimes the same.
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        swimmer_type sw = slot(s);
        sw.brain.state = RESTING;
        // Zel_random × 260 − 30 truncates to indices from -30 to 229. These cover negatives, dead
        // slots, slots past the 200 living and real paddlets. Every seventh slot aims its prey at
        // its mate, and every eleventh slot is dead.
        sw.brain.chosen_mate = static_cast<int>(Zel_random() * 260.0) - 30;
        sw.brain.chosen_prey =
            s % 7 == 0 ? sw.brain.chosen_mate : static_cast<int>(Zel_random() * 260.0) - 30;
        if (s % 11 == 0) sw.alive = false;
        set_swimmer_data(s, &sw);
    }
    // The slot and pond snapshots let kill_all_swimmers be rerun from exactly the state that the
    // slot-by-slot kills consumed.
    const std::vector<swimmer_type> before = all_slots();
    pond_type pond_before;
    get_pond_data_for_saving_file(&pond_before);

    for (int s = 0; s < MAX_SWIMMERS; ++s) kill_swimmer(s);
    const std::vector<swimmer_type> one_by_one = all_slots();
    pond_type pond_one_by_one;
    get_pond_data_for_saving_file(&pond_one_by_one);

    // Restores slots and pond so kill_all_swimmers starts from the same state as the one-by-one
    // run.
    set_all_slots(before);
    set_pond_data(&pond_before);
    kill_all_swimmers();
    pond_type pond_all;
    get_pond_data_for_saving_file(&pond_all);
    int changed = 0;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        EXPECT_FALSE(slot(s).alive);
        EXPECT_EQ(slot(s).brain.state, one_by_one[s].brain.state) << s;
        if (one_by_one[s].brain.state != RESTING) ++changed;
    }
    // More than 20 brains left RESTING, so the comparison checks real resets and does not pass
    // merely because nothing changed.
    EXPECT_GT(changed, 20);
    // The pond must end the same both ways: energy level, cursor dab position and clock.
    EXPECT_EQ(pond_all.energy_level, pond_one_by_one.energy_level);
    EXPECT_EQ(pond_all.cursor_dab.position.x, pond_one_by_one.cursor_dab.position.x);
    EXPECT_EQ(pond_all.cursor_dab.position.y, pond_one_by_one.cursor_dab.position.y);
    EXPECT_EQ(pond_all.cursor_dab.clock, pond_one_by_one.cursor_dab.clock);
}
