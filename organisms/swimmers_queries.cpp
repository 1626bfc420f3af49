// Population queries: champions, totals and averages, the crowd's centroid, and the search
// for notable groups (mutual lovers, love triangles, competitors for one food bit).
// Depends on the population array of the swimmers module and on the food module.
// Every query scans the slots in ascending order and looks at living paddlets only.
#define ZEL_MODULE "swimmers_queries"

#include <cmath>

#include "core/Zel_assert.h"
#include "core/Zel_randomizer.h"
#include "core/Zel_vector_tools.h"
#include "organisms/swimmers_local.h"
#include "world/food.h"

namespace {

constexpr float CHAMPION_FLOOR = -1000.0f;
constexpr int DENSE_CLUMP_TRIALS = 100;
constexpr double DENSE_CLUMP_REACH = 800.0;
constexpr double RESOURCE_REACH = 500.0;

struct queries_state_type {
    swimmer_group_type group;  // the group the last search found
    // Pursuers counted per food bit during a Resources search; module state so the search
    // allocates nothing.
    int pursuers_of_food_bit[MAX_FOOD_BITS];
};

queries_state_type queries = {.group = NO_SWIMMER_GROUP, .pursuers_of_food_bit = {}};

// Slot with the strictly highest value among the living, -1 when none is alive; ties go to the lower slot.
int champion(float (*value)(const swimmer_type&)) {
    float highest = CHAMPION_FLOOR;
    int result = -1;
    for_each_living_slot([&](int s) {
        const float v = value(swimmer_record(s));
        if (v > highest) {
            highest = v;
            result = s;
        }
    });
    return result;
}

// True when slot is a living paddlet that is courting.
bool is_living_mate_pursuer(int slot) {
    return slot >= 0 && slot < MAX_SWIMMERS && slot_is_alive(slot) &&
           swimmer_record(slot).brain.state == PURSUING_MATE;
}

void add_group_member(int slot) {
    ZEL_ASSERT(queries.group.num_swimmers < MAX_GROUP_SWIMMERS);
    queries.group.swimmer_ID[queries.group.num_swimmers] = slot;
    queries.group.num_swimmers += 1;
}

// Each courting paddlet has one chosen mate, so a pair is fixed by its first member; the scan
// keeps the pair with the highest first slot, the last one an a-then-b scan would meet.
void find_mutual_love() {
    int last_a = -1;
    for_each_living_slot([&last_a](int a) {
        if (!is_living_mate_pursuer(a)) return;
        const int b = swimmer_record(a).brain.chosen_mate;
        if (b == a || !is_living_mate_pursuer(b)) return;
        if (swimmer_record(b).brain.chosen_mate == a) last_a = a;
    });
    if (last_a < 0) return;
    queries.group.found = 1;
    add_group_member(last_a);
    add_group_member(swimmer_record(last_a).brain.chosen_mate);
}

// As with pairs, a triangle a -> b -> c -> a is fixed by a; keeping the highest a gives the
// last match of an a, b, c scan.
void find_love_triangle() {
    int last_a = -1;
    for_each_living_slot([&last_a](int a) {
        if (!is_living_mate_pursuer(a)) return;
        const int b = swimmer_record(a).brain.chosen_mate;
        if (b == a || !is_living_mate_pursuer(b)) return;
        const int c = swimmer_record(b).brain.chosen_mate;
        if (c == a || c == b || !is_living_mate_pursuer(c)) return;
        if (swimmer_record(c).brain.chosen_mate == a) last_a = a;
    });
    if (last_a < 0) return;
    const int b = swimmer_record(last_a).brain.chosen_mate;
    queries.group.found = 1;
    add_group_member(last_a);
    add_group_member(b);
    add_group_member(swimmer_record(b).brain.chosen_mate);
}

bool is_living_food_pursuer(const swimmer_type& s) {
    return s.alive && s.brain.state == PURSUING_FOOD;
}

// The food bit with the most living pursuers (ties to the lower index), 0 when none is pursued.
int most_contested_food_bit(int num_bits) {
    for (int f = 0; f < num_bits; ++f) queries.pursuers_of_food_bit[f] = 0;
    for_each_living_slot([num_bits](int s) {
        const int f = swimmer_record(s).brain.chosen_food_bit;
        if (is_living_food_pursuer(swimmer_record(s)) && f >= 0 && f < num_bits)
            queries.pursuers_of_food_bit[f] += 1;
    });
    int contested = 0;
    int most = 0;
    for (int f = 0; f < num_bits; ++f) {
        if (queries.pursuers_of_food_bit[f] > most) {
            most = queries.pursuers_of_food_bit[f];
            contested = f;
        }
    }
    return contested;
}

// Up to six pursuers of the most contested bit that are already close to it, in slot order.
void find_resource_competitors() {
    const int num_bits = number_of_food_bits();
    ZEL_ASSERT(num_bits >= 0 && num_bits <= MAX_FOOD_BITS);
    // Without bits a chosen_food_bit is a stale index; there is nothing to compete for.
    if (num_bits == 0) return;
    const int f = most_contested_food_bit(num_bits);
    const vector_2D_type bit_position = food_bit_position(f);
    for (int s = first_living_slot_from(0);
         s < MAX_SWIMMERS && queries.group.num_swimmers < MAX_GROUP_SWIMMERS;
         s = first_living_slot_from(s + 1)) {
        if (!is_living_food_pursuer(swimmer_record(s)) || swimmer_record(s).brain.chosen_food_bit != f)
            continue;
        if (Zel_distance_2D(swimmer_record(s).position, bit_position) < RESOURCE_REACH) {
            queries.group.found = 1;
            add_group_member(s);
        }
    }
}

}  // namespace

int best_mate_pursuer() {
    return champion([](const swimmer_type& s) { return static_cast<float>(s.num_offspring_as_pursuer); });
}

int most_pursued() {
    return champion([](const swimmer_type& s) { return static_cast<float>(s.num_offspring_as_pursued); });
}

int biggest_eater() {
    return champion([](const swimmer_type& s) { return static_cast<float>(s.num_food_bits_eaten); });
}

int most_efficient() {
    return champion([](const swimmer_type& s) { return s.energy_efficiency; });
}

float measure_swimmer_energy() {
    double sum = 0.0;
    for_each_living_slot([&sum](int s) { sum += swimmer_record(s).energy; });
    return static_cast<float>(sum);
}

// Mean offspring (as pursuer and as pursued) over the living; 0 with nobody alive.
float get_average_num_offspring() {
    double sum = 0.0;
    int count = 0;
    for_each_living_slot([&sum, &count](int s) {
        sum += static_cast<double>(swimmer_record(s).num_offspring_as_pursuer) +
               swimmer_record(s).num_offspring_as_pursued;
        count += 1;
    });
    return count == 0 ? 0.0f : static_cast<float>(sum / count);
}

// Mean energy efficiency over the living; 0 with nobody alive.
float get_average_energy_efficiency() {
    double sum = 0.0;
    int count = 0;
    for_each_living_slot([&sum, &count](int s) {
        sum += swimmer_record(s).energy_efficiency;
        count += 1;
    });
    return count == 0 ? 0.0f : static_cast<float>(sum / count);
}

// Mean position of the living inside the square of side area_size round area_center;
// the centre itself (and *found_swimmer false) when the square is empty.
vector_2D_type centroid_of_swimmers_in_area(const vector_2D_type& area_center, float area_size,
                                            bool* found_swimmer) {
    const double half = area_size * 0.5;
    vector_2D_type sum = {0.0f, 0.0f};
    int count = 0;
    for_each_living_slot([&](int s) {
        const vector_2D_type p = swimmer_record(s).position;
        if (std::abs(static_cast<double>(p.x) - area_center.x) < half &&
            std::abs(static_cast<double>(p.y) - area_center.y) < half) {
            sum = Zel_add_2D(sum, p);
            count += 1;
        }
    });
    if (count == 0) {
        *found_swimmer = false;
        return area_center;
    }
    *found_swimmer = true;
    return Zel_scale_2D(sum, 1.0 / count);
}

// Random hill climb from slot 0's centre of mass: 100 trial points within 400 units of the
// best so far, each kept when its disk of area_radius holds strictly more living paddlets.
vector_2D_type get_centroid_of_dense_clump_of_swimmers(double area_radius) {
    vector_2D_type densest = swimmer_record(0).center_of_mass;
    const double radius_squared = area_radius * area_radius;
    int max_count = 0;
    for (int trial = 0; trial < DENSE_CLUMP_TRIALS; ++trial) {
        vector_2D_type test;
        test.x = static_cast<float>(Zel_random() * DENSE_CLUMP_REACH - DENSE_CLUMP_REACH * 0.5 + densest.x);
        test.y = static_cast<float>(Zel_random() * DENSE_CLUMP_REACH - DENSE_CLUMP_REACH * 0.5 + densest.y);
        int count = 0;
        for_each_living_slot([&](int s) {
            if (Zel_distance_squared_2D(swimmer_record(s).position, test) < radius_squared) count += 1;
        });
        if (count > max_count) {
            max_count = count;
            densest = test;
        }
    }
    return densest;
}

// Searches for a group of the given kind, keeps it as the current group and returns whether one was found.
int set_swimmer_group(SwimmerGroupKind kind) {
    queries.group.found = 0;
    queries.group.num_swimmers = 0;
    queries.group.kind = kind;
    switch (kind) {
        case SwimmerGroupKindMutualLove:
            find_mutual_love();
            break;
        case SwimmerGroupKindLoveTriangle:
            find_love_triangle();
            break;
        case SwimmerGroupKindResources:
            find_resource_competitors();
            break;
        default:
            break;
    }
    return queries.group.found;
}

void get_swimmer_group(swimmer_group_type* group_gotten) {
    *group_gotten = queries.group;
}

void reset_swimmer_group() {
    queries.group = NO_SWIMMER_GROUP;
}
