// Mate attraction: one global criterion for the whole pool, and the score a chooser
// gives a visible candidate under it. The criterion is the pool's sexual selection.
#include "organisms/attraction.h"

#include <cmath>

#include "core/Zel_assert.h"
#include "core/Zel_vector_tools.h"
#include "organisms/swimmers.h"

// Scores how attractive a visible candidate is to a chooser under one criterion that the whole
// pool shares, read and set through get_attraction and set_attraction. Each criterion but the
// normal one measures one property of the candidate's body (mass, motion, extent, alignment or
// colour share) and scales it to 0..1 against fixed maxima for a sixteen-part body. The normal
// criterion instead marks, in a file-wide flag array, the candidate's heaviest parts in the
// chooser's dominant colour, then adds four 0..1 terms measured over those parts, so it scores
// 0..4. measure_attraction_traits collects the same measures for one body with no chooser
// involved.
#define ZEL_MODULE "attraction"

namespace {

// Greatest values possible for a body of MAX_SWIMMER_PARTS parts.
constexpr double GREATEST_TOTAL_MASS = 2000.0;     // 16 x 125
constexpr double GREATEST_EXTENT = 400.0;          // 16 x 25
constexpr double NUMBER_OF_ORDERED_PAIRS = 240.0;  // 16 x 15
constexpr double GREATEST_PART_MASS = 125.0;

// The pool's criterion, and which parts of the candidate in hand count for it.
struct attraction_state_type {
    Attraction_criterion criterion;
    // Indexed by part number from 1, like swimmer parts, hence the extra slot. For each candidate,
    // use_normal_attraction_criterion clears it, determine_attractive_parts sets it and
    // attractive_part_spread reads it, in that order.
    bool is_an_attractive_part[MAX_SWIMMER_PARTS + 1];
};

attraction_state_type attraction = {.criterion = NORMAL_ATTRACTION, .is_an_attractive_part = {}};

double total_mass(const swimmer_type* sw) {
    double sum = 0.0;
    for (int p = 1; p <= sw->num_parts; ++p) sum += sw->part[p].mass;
    return sum;
}

double total_motion(const swimmer_type* sw) {
    double sum = 0.0;
    // Distance each part's midpoint travelled from old_mid to mid, summed: how far the body moved
    // in its last step.
    for (int p = 1; p <= sw->num_parts; ++p) sum += Zel_distance_2D(sw->part[p].old_mid, sw->part[p].mid);
    return sum;
}

// Greatest distance between the midpoints of two different parts, searched as a float.
double greatest_extent(const swimmer_type* sw) {
    // Each pair is visited in both orders, and a one-part body gives 0.
    float greatest = 0.0f;
    for (int i = 1; i <= sw->num_parts; ++i) {
        for (int j = 1; j <= sw->num_parts; ++j) {
            if (i == j) continue;
            const float d = static_cast<float>(Zel_distance_2D(sw->part[i].mid, sw->part[j].mid));
            if (d > greatest) greatest = d;
        }
    }
    return greatest;
}

vector_2D_type unit_from_center(const swimmer_type* sw, int p) {
    // Direction from center_of_mass to the part's midpoint; get_centroid's plain mean of midpoints
    // is not used here.
    vector_2D_type u = Zel_difference_2D(sw->part[p].mid, sw->center_of_mass);
    Zel_normalize_2D(&u);
    return u;
}

// Sum over ordered pairs of different parts of |u_i . u_j|: large when the parts lie along one line.
double alignment_sum(const swimmer_type* sw) {
    double sum = 0.0;
    for (int i = 1; i <= sw->num_parts; ++i) {
        for (int j = 1; j <= sw->num_parts; ++j) {
            if (i == j) continue;
            // Each term is at most 1, so 16 parts give at most 240, which NUMBER_OF_ORDERED_PAIRS
            // divides out; a body with fewer parts can never reach 1.
            sum += std::fabs(Zel_dot_product_2D(unit_from_center(sw, i), unit_from_center(sw, j)));
        }
    }
    return sum;
}

double at_most_one(double value) {
    // Caps from above only; values below zero pass through unchanged.
    return value < 1.0 ? value : 1.0;
}

double colour_share_score(swimmer_type* s, const swimmer_type* candidate, bool opposite) {
    const int own = perceived_coloration(s);
    // Writes the chooser's ideal_mate_color as a side effect: its own dominant colour, or the
    // colour three steps round the six (2 becomes 5, 4 becomes 1).
    s->brain.ideal_mate_color = opposite ? (own + 3) % NUM_PART_COLORS : own;
    return percentage_of_body_color(candidate, s->brain.ideal_mate_color);
}

// Mean pairwise spread of the attractive parts around the centroid: 0 same direction, 1 opposite.
double attractive_part_spread(const swimmer_type* sw, vector_2D_type centroid) {
    double average_dot_diff = 0.0;
    int num_measurements = 0;
    // Each unordered pair is measured once, because o starts above p.
    for (int p = 1; p <= sw->num_parts; ++p) {
        if (!attraction.is_an_attractive_part[p]) continue;
        for (int o = p + 1; o <= sw->num_parts; ++o) {
            if (!attraction.is_an_attractive_part[o]) continue;
            vector_2D_type up = Zel_difference_2D(sw->part[p].mid, centroid);
            vector_2D_type uo = Zel_difference_2D(sw->part[o].mid, centroid);
            Zel_normalize_2D(&up);
            Zel_normalize_2D(&uo);
            double dot_diff = Zel_dot_product_2D(up, uo);
            // Clamped because normalised vectors can give a dot product a rounding step outside
            // -1..1.
            if (dot_diff < -1.0) dot_diff = -1.0;
            if (dot_diff > 1.0) dot_diff = 1.0;
            // Maps a dot product of 1 to 0, 0 to 0.5 and -1 to 1.
            dot_diff = 1.0 - (dot_diff + 1.0) * 0.5;
            average_dot_diff += dot_diff;
            ++num_measurements;
        }
    }
    // The only caller reaches here with at least two marked parts, so at least one pair exists.
    ZEL_ASSERT(num_measurements > 0);
    average_dot_diff /= num_measurements;
    ZEL_ASSERT(average_dot_diff >= 0.0);
    ZEL_ASSERT(average_dot_diff <= 1.0);
    return average_dot_diff;
}

}  // namespace

void measure_attraction_traits(const swimmer_type* sw, attraction_traits_type* out) {
    out->num_parts = sw->num_parts;
    out->total_length = 0.0;
    for (int p = 1; p <= sw->num_parts; ++p) out->total_length += sw->part[p].length;
    out->mass = total_mass(sw);
    out->extent = greatest_extent(sw);
    // A body without mass has no colour shares (the share would be 0 / 0).
    for (int c = 0; c < NUM_PART_COLORS; ++c)
        out->color_share[c] = out->mass > 0.0 ? percentage_of_body_color(sw, c) : 0.0;
    // Same measure as the straight score, so a body with fewer than 16 parts stays below 1.
    out->straightness = at_most_one(alignment_sum(sw) / NUMBER_OF_ORDERED_PAIRS);
    // Example: a total motion of 1.5 gives 0.6; any motion of 2.5 or more gives 1.
    out->hyperness = at_most_one(0.4 * total_motion(sw));
}

Attraction_criterion get_attraction() {
    return attraction.criterion;
}

void set_attraction(Attraction_criterion new_attraction) {
    attraction.criterion = new_attraction;
}

double measure_attractiveness(swimmer_type* s, const swimmer_type* visible_neighbor) {
    double amount = 0.0;
    // NORMAL returns at once and so skips the 0..1 check below; NO_ATTRACTION and any other value
    // score 0.
    switch (attraction.criterion) {
        case NORMAL_ATTRACTION:
            return use_normal_attraction_criterion(s, visible_neighbor);
        case SIMILAR_COLOR_ATTRACTION:
            amount = colour_share_score(s, visible_neighbor, false);
            break;
        case OPPOSITE_COLOR_ATTRACTION:
            amount = colour_share_score(s, visible_neighbor, true);
            break;
        case BIG_ATTRACTION:
            // Example: a candidate with total mass 500 scores 0.25 here and 0.75 under SMALL.
            amount = total_mass(visible_neighbor) / GREATEST_TOTAL_MASS;
            break;
        case SMALL_ATTRACTION:
            amount = 1.0 - total_mass(visible_neighbor) / GREATEST_TOTAL_MASS;
            break;
        case HYPER_ATTRACTION:
            amount = at_most_one(0.4 * total_motion(visible_neighbor));
            break;
        case STILL_ATTRACTION:
            amount = 1.0 - at_most_one(0.4 * total_motion(visible_neighbor));
            break;
        case LONG_ATTRACTION:
            amount = greatest_extent(visible_neighbor) / GREATEST_EXTENT;
            break;
        case SHORT_ATTRACTION:
            amount = 1.0 - greatest_extent(visible_neighbor) / GREATEST_EXTENT;
            break;
        case STRAIGHT_ATTRACTION:
            amount = at_most_one(alignment_sum(visible_neighbor) / NUMBER_OF_ORDERED_PAIRS);
            break;
        case CROOKED_ATTRACTION:
            // No cap is needed because the sum cannot pass 240, so the score stays within 0..1.
            amount = 1.0 - alignment_sum(visible_neighbor) / NUMBER_OF_ORDERED_PAIRS;
            break;
        default:
            return 0.0;
    }
    ZEL_ASSERT(amount >= 0.0 && amount <= 1.0);
    return amount;
}

double use_normal_attraction_criterion(swimmer_type* s, const swimmer_type* sw) {
    // A candidate with no part in the chooser's dominant colour scores 0, and the flags are left
    // untouched.
    const int c = perceived_coloration(s);
    if (get_num_parts_of_color(sw, c) == 0) return 0.0;
    const vector_2D_type centroid = get_centroid(sw);
    // Marks left from an earlier candidate must be cleared before determine_attractive_parts adds
    // this one's.
    for (bool& flag : attraction.is_an_attractive_part) flag = false;
    const int num_attractive_parts = determine_attractive_parts(s, sw);

    double total_attractive_mass = 0.0;
    double total_distances = 0.0;
    for (int p = 1; p <= sw->num_parts; ++p) {
        if (!attraction.is_an_attractive_part[p]) continue;
        total_attractive_mass += sw->part[p].mass;
        total_distances += Zel_distance_2D(sw->part[p].mid, centroid);
    }
    // Spread needs a pair of parts, so a single marked part adds 0 here.
    const double average_dot_diff = num_attractive_parts > 1 ? attractive_part_spread(sw, centroid) : 0.0;

    const int diff = std::abs(num_attractive_parts - s->brain.ideal_num_sexy_parts_in_mate);
    // Example: an ideal of 2 with 1 part found gives diff 1 and 14/15, about 0.93.
    const double diff_normalized = (15 - diff) * (1.0 / 15.0);
    ZEL_ASSERT(diff_normalized >= 0.0);
    ZEL_ASSERT(diff_normalized <= 1.0);
    // Mean mass of the marked parts over the heaviest a part can be: two marked parts of mass 50
    // give 0.4.
    const double total_mass_normalized = (total_attractive_mass / num_attractive_parts) / GREATEST_PART_MASS;
    ZEL_ASSERT(total_mass_normalized >= 0.0);
    ZEL_ASSERT(total_mass_normalized <= 1.0);
    // Mean distance of the marked parts from the centroid, times 0.0025: a mean of 200 gives 0.5,
    // and 400 or more saturates at 1.
    double total_distances_normalized = total_distances * 0.0025 / num_attractive_parts;
    if (total_distances_normalized > 1.0) total_distances_normalized = 1.0;
    ZEL_ASSERT(total_distances_normalized >= 0.0);
    ZEL_ASSERT(total_distances_normalized <= 1.0);

    double amount = diff_normalized + total_mass_normalized + total_distances_normalized;
    // Four terms of 0..1 each, so the total lies in 0..4.
    if (average_dot_diff > 0.0) amount += average_dot_diff;
    return amount;
}

int determine_attractive_parts(const swimmer_type* s, const swimmer_type* sw) {
    const int c = perceived_coloration(s);  // depends only on the chooser: computed once
    int found = 0;
    // Each round marks the heaviest unmarked part in the chooser's colour. A round that finds none
    // adds nothing, so the count returned is at most the ideal. Example: same-colour parts 1, 2
    // and 3 with masses 30, 50 and 50, and an ideal of 2, mark part 3 and then part 2.
    for (int round = 0; round < s->brain.ideal_num_sexy_parts_in_mate; ++round) {
        int heaviest = -1;
        // Starting at 0, together with the at-least test, lets a massless part be picked too.
        float heaviest_mass = 0.0f;
        for (int p = 1; p <= sw->num_parts; ++p) {
            if (sw->part[p].color != c || attraction.is_an_attractive_part[p]) continue;
            // "At least" makes a later part win a tie.
            if (sw->part[p].mass >= heaviest_mass) {
                heaviest_mass = sw->part[p].mass;
                heaviest = p;
            }
        }
        if (heaviest < 0) continue;
        attraction.is_an_attractive_part[heaviest] = true;
        ++found;
    }
    return found;
}

int perceived_coloration(const swimmer_type* s) {
    int dominant_color = 0;
    float best = 0.0f;
    // The strict comparison keeps the lower colour on a tie, and a body with no share in any
    // colour reads as colour 0.
    for (int c = 0; c < NUM_PART_COLORS; ++c) {
        const float amount = static_cast<float>(percentage_of_body_color(s, c));
        if (amount > best) {
            best = amount;
            dominant_color = c;
        }
    }
    ZEL_ASSERT(dominant_color >= 0);
    ZEL_ASSERT(dominant_color < NUM_PART_COLORS);
    return dominant_color;
}

double percentage_of_body_color(const swimmer_type* s, int which_color) {
    double total = 0.0;
    double of_color = 0.0;
    for (int p = 1; p <= s->num_parts; ++p) {
        // The share is of total mass, not of part count: 10 mass of red and 30 of blue give blue
        // 0.75.
        total += s->part[p].mass;
        if (s->part[p].color == which_color) of_color += s->part[p].mass;
    }
    const double share = of_color / total;
    ZEL_ASSERT(share <= 1.0);
    return share;
}

int get_num_parts_of_color(const swimmer_type* s, int c) {
    int count = 0;
    for (int p = 1; p <= s->num_parts; ++p) {
        if (s->part[p].color == c) ++count;
    }
    return count;
}

vector_2D_type get_centroid(const swimmer_type* s) {
    double x = 0.0;
    double y = 0.0;
    for (int p = 1; p <= s->num_parts; ++p) {
        x += s->part[p].mid.x;
        y += s->part[p].mid.y;
    }
    // A plain mean of the midpoints, not weighted by mass.
    return {static_cast<float>(x / s->num_parts), static_cast<float>(y / s->num_parts)};
}
