// Population queries and group searches on small hand-made populations.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/Zel_randomizer.h"
#include "organisms/swimmers.h"
#include "world/food.h"

#include "swimmer_fixtures.h"

namespace {

// Builds a living record at (x, y) with its centre of mass at the same point, resting, with no
// chosen mate and no chosen food bit; every other field is zero.
swimmer_type living(float x = 0.0f, float y = 0.0f) {
    swimmer_type record{};
    record.alive = true;
    record.position = {x, y};
    record.center_of_mass = {x, y};
    record.brain.state = RESTING;
    record.brain.chosen_mate = -1;
    record.brain.chosen_food_bit = -1;
    return record;
}

void put(int s, swimmer_type record) {
    // Stamps the slot into the record so its index agrees with where it is stored.
    record.index = s;
    set_swimmer_data(s, &record);
}

void put_mate_pursuer(int s, int chosen_mate) {
    swimmer_type record = living();
    record.brain.state = PURSUING_MATE;
    record.brain.chosen_mate = chosen_mate;
    put(s, record);
}

std::vector<int> members(const swimmer_group_type& g) {
    // The member list is the first num_swimmers entries of swimmer_ID; any entries past them are
    // ignored.
    return {g.swimmer_ID, g.swimmer_ID + g.num_swimmers};
}

std::vector<int> search(SwimmerGroupKind kind) {
    // Runs a search and reads the group back. The stored kind must match the request, and found
    // must equal the return value, which is 1 exactly when there are members.
    const int found = set_swimmer_group(kind);
    swimmer_group_type g;
    get_swimmer_group(&g);
    EXPECT_EQ(g.kind, kind);
    EXPECT_EQ(g.found, found);
    EXPECT_EQ(found, g.num_swimmers > 0 ? 1 : 0);
    return members(g);
}

class QueriesTest : public ::testing::Test {
   protected:
    void SetUp() override { clear_all_slots(); }
};

TEST_F(QueriesTest, EmptyPopulationAnswersNone) {
    // With no living slot, every champion query returns -1, every total and average returns 0, and
    // the centroid returns the given centre with found set false.
    EXPECT_EQ(best_mate_pursuer(), -1);
    EXPECT_EQ(most_pursued(), -1);
    EXPECT_EQ(biggest_eater(), -1);
    EXPECT_EQ(most_efficient(), -1);
    EXPECT_EQ(measure_swimmer_energy(), 0.0f);
    EXPECT_EQ(get_average_num_offspring(), 0.0f);
    EXPECT_EQ(get_average_energy_efficiency(), 0.0f);

    bool found = true;
    const vector_2D_type center = {120.0f, -35.0f};
    const vector_2D_type c = centroid_of_swimmers_in_area(center, 1000.0f, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(c.x, center.x);
    EXPECT_EQ(c.y, center.y);
}

TEST_F(QueriesTest, ChampionsSkipTheDeadAndGiveTiesToTheLowerSlot) {
    struct Case {
        const char* name;
        int (*query)();
        void (*set)(swimmer_type&, int);
    } cases[] = {
        {"best_mate_pursuer", best_mate_pursuer,
         [](swimmer_type& r, int v) { r.num_offspring_as_pursuer = v; }},
        {"most_pursued", most_pursued, [](swimmer_type& r, int v) { r.num_offspring_as_pursued = v; }},
        {"biggest_eater", biggest_eater, [](swimmer_type& r, int v) { r.num_food_bits_eaten = v; }},
        {"most_efficient", most_efficient, [](swimmer_type& r, int v) { r.energy_efficiency = v * 0.25f; }},
    };
    for (const Case& c : cases) {
        clear_all_slots();
        // Pairs of slot and value: slots 4 and 9 tie at the top value 7, and the lower slot, 4,
        // must win. A dead slot 1 holding 100 must be skipped.
        const int values[][2] = {{2, 3}, {4, 7}, {9, 7}, {12, 5}};
        for (const auto& [slot, value] : values) {
            swimmer_type r = living();
            c.set(r, value);
            put(slot, r);
        }
        swimmer_type dead = living();
        dead.alive = false;
        c.set(dead, 100);
        put(1, dead);
        EXPECT_EQ(c.query(), 4) << c.name;
    }
}

TEST_F(QueriesTest, TotalsAndAveragesCountTheLivingOnly) {
    const struct {
        int slot;
        bool alive;
        float energy;
        int as_pursuer;
        int as_pursued;
        float efficiency;
    } rows[] = {
        {0, true, 10.0f, 1, 2, 0.5f}, {5, false, 1000.0f, 50, 50, 9.0f}, {7, true, 30.5f, 0, 3, 1.5f}};
    for (const auto& row : rows) {
        swimmer_type r = living();
        r.alive = row.alive;
        r.energy = row.energy;
        r.num_offspring_as_pursuer = row.as_pursuer;
        r.num_offspring_as_pursued = row.as_pursued;
        r.energy_efficiency = row.efficiency;
        put(row.slot, r);
    }
    // Only slots 0 and 7 count: energy 10 + 30.5 = 40.5. Offspring (1 + 2 + 0 + 3) / 2 = 3, both
    // counts per paddlet summed over the living count. Efficiency (0.5 + 1.5) / 2 = 1.
    EXPECT_FLOAT_EQ(measure_swimmer_energy(), 40.5f);
    EXPECT_FLOAT_EQ(get_average_num_offspring(), 3.0f);
    EXPECT_FLOAT_EQ(get_average_energy_efficiency(), 1.0f);
}

TEST_F(QueriesTest, CentroidAveragesTheLivingStrictlyInsideTheSquare) {
    put(3, living(100.0f, 100.0f));
    put(4, living(300.0f, 200.0f));
    put(8, living(600.0f, 100.0f));  // on the right edge: outside
    swimmer_type dead = living(200.0f, 200.0f);
    dead.alive = false;
    put(9, dead);
    bool found = false;
    // The side is 1000 around (100, 100), so x must lie strictly between -400 and 600. Slot 8 at x
    // = 600 is left out, and (100, 100) with (300, 200) average to (200, 150).
    const vector_2D_type c = centroid_of_swimmers_in_area({100.0f, 100.0f}, 1000.0f, &found);
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(c.x, 200.0f);
    EXPECT_FLOAT_EQ(c.y, 150.0f);
}

TEST_F(QueriesTest, DenseClumpClimbsTowardsTheCrowdWithTwoHundredDraws) {
    // Thirty living paddlets sit on a short diagonal near (1230, 870), while the dead slot 0 at
    // (900, 700) gives the search its starting point.
    for (int s = 1; s <= 30; ++s) put(s, living(1200.0f + s, 900.0f - s));
    swimmer_type start = living(900.0f, 700.0f);
    start.alive = false;
    put(0, start);

    Zel_set_random_state(777);
    const vector_2D_type densest = get_centroid_of_dense_clump_of_swimmers(300.0);
    const uint32_t state_after = Zel_random_state();
    // Replaying exactly 200 draws from the same seed reaches the same state, so the clump search
    // uses exactly 200 draws.
    Zel_set_random_state(777);
    for (int i = 0; i < 200; ++i) Zel_random();
    EXPECT_EQ(state_after, Zel_random_state());

    int within = 0;
    for (int s = 1; s <= 30; ++s) {
        const double dx = densest.x - (1200.0 + s);
        const double dy = densest.y - (900.0 - s);
        if (dx * dx + dy * dy < 300.0 * 300.0) within += 1;
    }
    EXPECT_EQ(within, 30);
}

TEST_F(QueriesTest, DenseClumpWithNobodyAliveStaysAtSlotZero) {
    swimmer_type start = living(-250.0f, 40.0f);
    start.alive = false;
    put(0, start);
    // With nobody alive, the search still returns slot 0's position, dead record or not.
    const vector_2D_type densest = get_centroid_of_dense_clump_of_swimmers(513.0);
    EXPECT_EQ(densest.x, -250.0f);
    EXPECT_EQ(densest.y, 40.0f);
}

TEST_F(QueriesTest, MutualLoveGivesTheLastPairOfTheScan) {
    put_mate_pursuer(3, 9);
    put_mate_pursuer(9, 3);
    put_mate_pursuer(5, 7);
    put_mate_pursuer(7, 5);
    // The scan runs over the first paddlet in slot order, so (3, 9), (5, 7), (7, 5) and (9, 3) are
    // found in turn, and the last one, {9, 3}, is kept.
    EXPECT_EQ(search(SwimmerGroupKindMutualLove), (std::vector<int>{9, 3}));
}

TEST_F(QueriesTest, MutualLoveNeedsTwoLivingCourtingPaddlets) {
    put_mate_pursuer(2, 6);
    swimmer_type resting = living();
    // Each of these fails the pair rule in a different way: the partner has stopped pursuing, the
    // partner is dead, a paddlet courts itself, or the choice is -1.
    resting.brain.chosen_mate = 2;  // chosen, but no longer pursuing
    put(6, resting);
    put_mate_pursuer(10, 11);
    put_mate_pursuer(11, 10);
    swimmer_type dead = living();
    dead.alive = false;
    put(11, dead);
    put_mate_pursuer(12, 12);  // courting itself
    put_mate_pursuer(13, -1);
    EXPECT_EQ(search(SwimmerGroupKindMutualLove), std::vector<int>{});
}

TEST_F(QueriesTest, LoveTriangleGivesTheRotationWithTheHighestFirstSlot) {
    put_mate_pursuer(2, 6);
    put_mate_pursuer(6, 4);
    put_mate_pursuer(4, 2);
    put_mate_pursuer(8, 9);  // a mutual pair is not a triangle
    put_mate_pursuer(9, 8);
    // The ring 2→6→4 is found as {2, 6, 4}, {4, 2, 6} and {6, 4, 2}; the last, starting at the
    // highest slot, is kept. The pair 8↔9 is excluded because its second member chases the first
    // back.
    EXPECT_EQ(search(SwimmerGroupKindLoveTriangle), (std::vector<int>{6, 4, 2}));
}

TEST_F(QueriesTest, GroupEntriesBeyondTheMembersKeepEarlierValues) {
    put_mate_pursuer(2, 6);
    put_mate_pursuer(6, 4);
    put_mate_pursuer(4, 2);
    ASSERT_EQ(set_swimmer_group(SwimmerGroupKindLoveTriangle), 1);
    EXPECT_EQ(set_swimmer_group(SwimmerGroupKindNull), 0);
    swimmer_group_type g;
    get_swimmer_group(&g);
    // A Null search sets kind and num_swimmers, but the old triangle's ids stay in swimmer_ID.
    EXPECT_EQ(g.kind, SwimmerGroupKindNull);
    EXPECT_EQ(g.num_swimmers, 0);
    EXPECT_EQ(g.swimmer_ID[0], 6);
    EXPECT_EQ(g.swimmer_ID[2], 2);
}

// Fixtures of random courting live in the lowest slots; every slot above stays dead.
constexpr int RANDOM_FIXTURE_SLOTS = 24;

// The plain scans the searches must agree with: every pair or triple of living courting
// paddlets in slot order, the last match kept.
std::vector<int> reference_scan(SwimmerGroupKind kind) {
    std::vector<int> pursuers;
    swimmer_type record[RANDOM_FIXTURE_SLOTS];
    for (int s = 0; s < RANDOM_FIXTURE_SLOTS; ++s) {
        get_swimmer_data(s, &record[s]);
        if (record[s].alive && record[s].brain.state == PURSUING_MATE) pursuers.push_back(s);
    }
    // Slots past RANDOM_FIXTURE_SLOTS and -1 never match, since y only runs over the fixture's
    // pursuers.
    auto chases = [&](int x, int y) { return record[x].brain.chosen_mate == y; };
    std::vector<int> result;
    // Later matches overwrite earlier ones, so each outer a in ascending order decides the result
    // last, as the searches must.
    for (int a : pursuers) {
        for (int b : pursuers) {
            if (a == b || !chases(a, b)) continue;
            if (kind == SwimmerGroupKindMutualLove && chases(b, a)) result = {a, b};
            if (kind != SwimmerGroupKindLoveTriangle) continue;
            for (int c : pursuers) {
                if (c != a && c != b && chases(b, c) && !chases(b, a) && chases(c, a)) result = {a, b, c};
            }
        }
    }
    return result;
}

TEST_F(QueriesTest, PairAndTriangleSearchesMatchThePlainScansOnRandomPopulations) {
    // A fixed seed makes every round repeatable when a mismatch is reported.
    std::mt19937 fixture_random(20240611);
    auto below = [&](int n) { return static_cast<int>(fixture_random() % n); };
    int triangles_seen = 0;
    int pairs_seen = 0;
    for (int round = 0; round < 1000; ++round) {
        // span cycles through 4..21 (round % 18 + 4). Inside it, a slot lives with chance 5/6 and
        // pursues a mate with chance 4/5; its choice runs over -1..span+1.
        const int span = 4 + round % (RANDOM_FIXTURE_SLOTS - 6);
        swimmer_type r[RANDOM_FIXTURE_SLOTS];
        for (int s = 0; s < RANDOM_FIXTURE_SLOTS; ++s) {
            r[s] = living();
            r[s].alive = s < span && below(6) != 0;
            r[s].brain.state = below(5) == 0 ? LOOKING_FOR_MATE : PURSUING_MATE;
            // -1, the paddlet itself, dead or idle slots and slots past the living range all occur.
            r[s].brain.chosen_mate = below(span + 3) - 1;
        }
        // Plant a ring of three, which the random states above may still break.
        const int a = below(span), b = below(span), c = below(span);
        // If two of a, b and c coincide, the planted ring shrinks to a pair or a paddlet choosing
        // itself.
        r[a].brain.chosen_mate = b;
        r[b].brain.chosen_mate = c;
        r[c].brain.chosen_mate = a;
        for (int s = 0; s < RANDOM_FIXTURE_SLOTS; ++s) put(s, r[s]);

        for (SwimmerGroupKind kind : {SwimmerGroupKindMutualLove, SwimmerGroupKindLoveTriangle}) {
            const std::vector<int> expected = reference_scan(kind);
            EXPECT_EQ(search(kind), expected) << "round " << round << " kind " << int(kind);
            if (!expected.empty()) (kind == SwimmerGroupKindLoveTriangle ? triangles_seen : pairs_seen) += 1;
        }
    }
    // The fixtures must exercise both outcomes, not only empty searches.
    EXPECT_GT(triangles_seen, 100) << triangles_seen;
    EXPECT_GT(pairs_seen, 100) << pairs_seen;
}

class ResourcesTest : public QueriesTest {
   protected:
    void SetUp() override {
        QueriesTest::SetUp();
        // Three bits, with coordinate pairs (-2000, 0), (0, 2000) and (1000, 1000), near which the
        // pursuers below are placed.
        set_food_bit_count(3);
        const food_bit_type bits[] = {
            {3, {-2000.0f, 0.0f}, {}}, {3, {0.0f, 2000.0f}, {}}, {3, {1000.0f, 1000.0f}, {}}};
        for (int f = 0; f < 3; ++f) set_food_data(f, &bits[f]);
    }

    static void put_food_pursuer(int s, int f, float x, float y) {
        // A living food pursuer at (x, y) chasing bit f.
        swimmer_type r = living(x, y);
        r.brain.state = PURSUING_FOOD;
        r.brain.chosen_food_bit = f;
        put(s, r);
    }
};

TEST_F(ResourcesTest, KeepsTheSixLowestCloseCompetitorsOfTheMostContestedBit) {
    // Bit 0: seven pursuers. Bit 2: seven close ones and one 600 units away, eight in all.
    for (int i = 0; i < 7; ++i) put_food_pursuer(100 + i, 0, -2000.0f, 10.0f * i);
    // Slot 3 chases bit 2 from 600 units away. It counts towards the bit's total of eight, which
    // beats bit 0's seven, but it is too far to join the group.
    put_food_pursuer(3, 2, 1600.0f, 1000.0f);
    const int close_slots[] = {20, 11, 40, 12, 33, 5, 60};
    // Close pursuers sit at (1000 + slot, 1000 − slot), at most 60√2 ≈ 85 units from the bit.
    // Sorted by slot they run 5, 11, 12, 20, 33, 40, 60, and only the six lowest are kept, so 60
    // is dropped.
    for (int slot : close_slots) put_food_pursuer(slot, 2, 1000.0f + slot, 1000.0f - slot);
    // Neither a dead pursuer nor a courting paddlet with a stale food choice counts or joins.
    put_food_pursuer(4, 2, 1000.0f, 1000.0f);
    swimmer_type dead;
    get_swimmer_data(4, &dead);
    dead.alive = false;
    put(4, dead);
    swimmer_type courting = living(1000.0f, 1000.0f);
    courting.brain.state = PURSUING_MATE;
    courting.brain.chosen_food_bit = 2;
    put(6, courting);

    EXPECT_EQ(search(SwimmerGroupKindResources), (std::vector<int>{5, 11, 12, 20, 33, 40}));
}

TEST_F(ResourcesTest, TiesGoToTheLowerBitAndNoPursuitFindsNothing) {
    EXPECT_EQ(search(SwimmerGroupKindResources), std::vector<int>{});
    put_food_pursuer(9, 2, 1000.0f, 1000.0f);
    put_food_pursuer(8, 1, 0.0f, 2000.0f);
    // Bits 1 and 2 tie with one pursuer each; the lower bit, 1, wins, and its pursuer is slot 8.
    EXPECT_EQ(search(SwimmerGroupKindResources), std::vector<int>{8});
    // With no food bits, the search finds nothing, even though slots 8 and 9 still hold
    // PURSUING_FOOD.
    set_food_bit_count(0);
    EXPECT_EQ(search(SwimmerGroupKindResources), std::vector<int>{});
}

}  // namespace
