// Mate attraction: every criterion's bounds and the normal criterion's steps.
#include <gtest/gtest.h>

#include "core/Zel_vector_tools.h"
#include "swimmer_fixtures.h"
#include "world/pond.h"

namespace {

class AttractionTest : public ::testing::Test {
   protected:
    void SetUp() override {
        initialize_pond();
        initialize_swimmer_pond_world();
        clear_all_slots();
    }
    void TearDown() override { set_attraction(NORMAL_ATTRACTION); }
    static double score(Attraction_criterion criterion, swimmer_type& chooser,
                        const swimmer_type& candidate) {
        set_attraction(criterion);
        return measure_attractiveness(&chooser, &candidate);
    }
    static void paint(swimmer_type& sw, int color) {
        for (int p = 1; p <= sw.num_parts; ++p) sw.part[p].color = color;
    }
};

TEST_F(AttractionTest, OnePartCandidateHasNoExtentAndNoPairs) {
    swimmer_type chooser = make_straight_body(0, 3, 10.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    const swimmer_type one = make_straight_body(1, 1, 10.0f, 1.0f, 50.0f, 0.0f, 0.0f);
    EXPECT_EQ(score(LONG_ATTRACTION, chooser, one), 0.0);
    EXPECT_EQ(score(STRAIGHT_ATTRACTION, chooser, one), 0.0);
    EXPECT_EQ(score(SHORT_ATTRACTION, chooser, one), 1.0);
    EXPECT_EQ(score(CROOKED_ATTRACTION, chooser, one), 1.0);
    EXPECT_EQ(score(NO_ATTRACTION, chooser, one), 0.0);
}

TEST_F(AttractionTest, ShapeAndSizeScoresStayWithinOne) {
    swimmer_type chooser = make_straight_body(0, 3, 10.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    // The greatest body possible: 15 parts of 25 x 5 in a line.
    const swimmer_type big = make_straight_body(1, 15, 25.0f, 5.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(score(BIG_ATTRACTION, chooser, big), 15 * 125.0 / 2000.0, 1e-6);
    EXPECT_NEAR(score(SMALL_ATTRACTION, chooser, big), 1.0 - 15 * 125.0 / 2000.0, 1e-6);
    EXPECT_NEAR(score(LONG_ATTRACTION, chooser, big), 14 * 25.0 / 400.0, 1e-4);
    // A straight line: every pair of unit vectors is parallel or opposite (|dot| = 1), except the
    // 28 ordered pairs with the middle part, whose midpoint is the centre of mass: 182 of 240.
    const double straight = score(STRAIGHT_ATTRACTION, chooser, big);
    EXPECT_NEAR(straight, 182.0 / 240.0, 1e-6);
    EXPECT_NEAR(score(CROOKED_ATTRACTION, chooser, big), 1.0 - straight, 1e-6);
}

TEST_F(AttractionTest, StillAndHyperCandidates) {
    swimmer_type chooser = make_straight_body(0, 3, 10.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    swimmer_type candidate = make_straight_body(1, 3, 10.0f, 1.0f, 50.0f, 0.0f, 0.0f);
    EXPECT_EQ(score(HYPER_ATTRACTION, chooser, candidate), 0.0);
    EXPECT_EQ(score(STILL_ATTRACTION, chooser, candidate), 1.0);
    for (int p = 1; p <= 3; ++p) candidate.part[p].old_mid.x -= 1.0f;  // 3 units moved in all
    EXPECT_EQ(score(HYPER_ATTRACTION, chooser, candidate), 1.0);
    EXPECT_EQ(score(STILL_ATTRACTION, chooser, candidate), 0.0);
    for (int p = 1; p <= 3; ++p) candidate.part[p].old_mid.x += 0.5f;  // 1.5 in all
    EXPECT_NEAR(score(HYPER_ATTRACTION, chooser, candidate), 0.6, 1e-6);
}

TEST_F(AttractionTest, ColourCriteriaSetTheChoosersIdealColour) {
    swimmer_type chooser = make_straight_body(0, 2, 10.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    paint(chooser, 4);
    swimmer_type candidate = make_straight_body(1, 2, 10.0f, 1.0f, 50.0f, 0.0f, 0.0f);
    paint(candidate, 4);
    EXPECT_EQ(score(SIMILAR_COLOR_ATTRACTION, chooser, candidate), 1.0);
    EXPECT_EQ(chooser.brain.ideal_mate_color, 4);
    EXPECT_EQ(score(OPPOSITE_COLOR_ATTRACTION, chooser, candidate), 0.0);
    EXPECT_EQ(chooser.brain.ideal_mate_color, 1);
    candidate.part[1].color = 1;
    EXPECT_EQ(score(OPPOSITE_COLOR_ATTRACTION, chooser, candidate), 0.5);
}

TEST_F(AttractionTest, PerceivedColourTiesGoToTheLowerColour) {
    swimmer_type sw = make_straight_body(0, 2, 10.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    sw.part[1].color = 5;
    sw.part[2].color = 2;
    EXPECT_EQ(perceived_coloration(&sw), 2);
}

TEST_F(AttractionTest, NormalCriterionWithOneAttractivePart) {
    swimmer_type chooser = make_straight_body(0, 1, 10.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    paint(chooser, 3);
    chooser.brain.ideal_num_sexy_parts_in_mate = 3;
    swimmer_type candidate = make_straight_body(1, 3, 10.0f, 2.0f, 50.0f, 0.0f, 0.0f);
    paint(candidate, 0);
    EXPECT_EQ(score(NORMAL_ATTRACTION, chooser, candidate), 0.0);  // no part of the chooser's colour
    candidate.part[2].color = 3;
    // 13/15 for one part instead of three, the part's mass 20 over 125; the middle part lies on
    // the centroid (distance 0) and one part has no spread.
    EXPECT_NEAR(score(NORMAL_ATTRACTION, chooser, candidate), 13.0 / 15.0 + 20.0 / 125.0, 1e-6);
}

TEST_F(AttractionTest, NormalCriterionSpreadOfOppositeParts) {
    swimmer_type chooser = make_straight_body(0, 1, 10.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    paint(chooser, 3);
    chooser.brain.ideal_num_sexy_parts_in_mate = 2;
    // Three parts in a line: the outer two lie on opposite sides of the centroid.
    swimmer_type candidate = make_straight_body(1, 3, 10.0f, 1.0f, 50.0f, 0.0f, 0.0f);
    paint(candidate, 0);
    candidate.part[1].color = 3;
    candidate.part[3].color = 3;
    // The ideal number of parts (1), mass 10 over 125, the parts 10 from the centroid on average
    // over 400 (0.025), and opposite directions: the full spread of 1.
    EXPECT_NEAR(score(NORMAL_ATTRACTION, chooser, candidate), 1.0 + 10.0 / 125.0 + 0.025 + 1.0, 1e-5);
}

}  // namespace
