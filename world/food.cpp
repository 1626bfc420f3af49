// Food: bits of 50 energy units made from the pond's energy, spreading like a plant from
// existing bits, pushed out of walls, eaten by paddlets and dragged with the mouse.
// Depends on the pond (energy, walls, sight lines), the random layer and the food view's mapping.
#define ZEL_MODULE "food"

#include "world/food.h"

#include "core/Zel_assert.h"
#include "core/Zel_randomizer.h"
#include "core/Zel_vector_tools.h"
#include "core/settings.h"
#include "world/food_local.h"
#include "world/pond.h"

// Spelled as the assertion message prints it.
#define IS_NOT !=

namespace {

// The food supply (the record a pool file keeps) and the count beside it.
struct food_state_type {
    food_type supply;
    int obstacle_clear_clock;  // sprouts since the walls were last cleared of food
};

food_state_type food = {.supply = {}, .obstacle_clear_clock = 0};

// Food stays 50 units inside the pool's edge.
constexpr float pond_margin_left = -3950.0f;
constexpr float pond_margin_right = 3950.0f;
constexpr float pond_margin_bottom = -3950.0f;
constexpr float pond_margin_top = 3950.0f;
constexpr float pond_margin_width = 7900.0f;
constexpr float pond_margin_height = 7900.0f;

constexpr float INITIAL_FOOD_RADIUS = 1600.0f;
constexpr double SPROUT_REACH = 3000.0;
constexpr double MIN_POND_ENERGY_FOR_FOOD = 50.0;
constexpr int SPROUTS_BETWEEN_WALL_CLEARINGS = 10;
constexpr float WALL_CLEARING_SPACE = 20.0f;
constexpr double GRAB_SEARCH_START = 8000.0;
constexpr double GRAB_REACH_SQUARED = 100.0;
constexpr double NEAREST_SEARCH_START = 8000000.0;

// The per-colour tally of a colour, or nullptr for a colour outside 0..5 (possible only in a
// record handed in from outside; the tallies are bookkeeping and never read by the simulation).
int* tally_of_color(int color) {
    switch (color) {
        case 0:
            return &food.supply.num_red_bits;
        case 1:
            return &food.supply.num_orange_bits;
        case 2:
            return &food.supply.num_yellow_bits;
        case 3:
            return &food.supply.num_green_bits;
        case 4:
            return &food.supply.num_blue_bits;
        case 5:
            return &food.supply.num_violet_bits;
        default:
            return nullptr;
    }
}

void copy_food_bit_data(int source, int destination) {
    food.supply.bit[destination].position = food.supply.bit[source].position;
    food.supply.bit[destination].color = food.supply.bit[source].color;
}

// Mirrors one coordinate beyond a margin back inside by its whole-unit overshoot.
float reflect_coordinate(float v, float low, float high, float extent) {
    const int span = static_cast<int>(extent);
    if (v > high) return high - static_cast<float>(static_cast<int>(static_cast<double>(v) - high) % span);
    if (v < low) return low - static_cast<float>(static_cast<int>(static_cast<double>(v) - low) % span);
    return v;
}

// A random colour 0..5 (one draw).
int random_food_color() {
    return static_cast<int>(static_cast<double>(Zel_random()) * NUM_FOOD_COLORS);
}

// A new bit sprouts from a random existing one, up to 3000 units away on each axis,
// on the far side of the parent if a wall lies in between.
void create_a_new_food_bit() {
    const int parent_bit = static_cast<int>(static_cast<double>(Zel_random()) * food.supply.num_bits);
    ZEL_ASSERT(parent_bit > -1);
    ZEL_ASSERT(parent_bit < food.supply.num_bits);
    const int new_bit = food.supply.num_bits;
    food.supply.num_bits += 1;
    ZEL_ASSERT(food.supply.num_bits <= MAX_FOOD_BITS);
    ZEL_ASSERT(new_bit IS_NOT parent_bit);
    ZEL_ASSERT(new_bit > -1);
    ZEL_ASSERT(new_bit < MAX_FOOD_BITS);

    food_bit_type& bit = food.supply.bit[new_bit];
    const vector_2D_type parent_position = food.supply.bit[parent_bit].position;
    bit = food.supply.bit[parent_bit];

    // Products of two draws keep most sprouts close to the parent.
    double dx = Zel_random();
    dx *= Zel_random();
    double dy = Zel_random();
    dy *= Zel_random();
    if (Zel_random() < 0.5) dx = -dx;
    if (Zel_random() < 0.5) dy = -dy;

    Zel_set_2D(&bit.position, parent_position.x + dx * SPROUT_REACH, parent_position.y + dy * SPROUT_REACH);
    Zel_clear_2D(&bit.velocity);
    if (Zel_random() < 0.3) bit.color = random_food_color();
    if (obscured_by_pond_obstacle(parent_position, bit.position)) {
        Zel_set_2D(&bit.position, parent_position.x - dx * SPROUT_REACH,
                   parent_position.y - dy * SPROUT_REACH);
    }
    reflect_food_bit_off_edge_of_pond(new_bit);
    add_to_pond_energy_level(-FOOD_BIT_ENERGY);
}

// With every bit eaten there is no parent to sprout from, so the pool is reseeded with one bit
// paid from the pond. Draws in this order: x, y (each uniform over the food margins), colour.
// Like a sprout, the seed leaves the per-colour tallies alone.
void seed_a_food_bit_into_empty_pond() {
    ZEL_ASSERT(food.supply.num_bits == 0);
    food_bit_type& bit = food.supply.bit[0];
    const double x = pond_margin_left + static_cast<double>(Zel_random()) * pond_margin_width;
    const double y = pond_margin_bottom + static_cast<double>(Zel_random()) * pond_margin_height;
    Zel_set_2D(&bit.position, x, y);
    Zel_clear_2D(&bit.velocity);
    bit.color = random_food_color();
    food.supply.num_bits = 1;
    add_to_pond_energy_level(-FOOD_BIT_ENERGY);
}

// Pushes a bit lying inside the wall (grown by extra_space) out past the nearer face,
// keeping its offset from the wall's centre line.
void move_food_bit_if_overlapping_obstacle(int f, const pond_obstacle_type& o, float extra_space) {
    vector_2D_type& p = food.supply.bit[f].position;
    const bool inside = p.x > o.left - extra_space && p.x < o.right + extra_space &&
                        p.y > o.bottom - extra_space && p.y < o.top + extra_space;
    if (!inside) return;
    if (!o.vertical) {
        const double mid = o.bottom + (o.top - o.bottom) * 0.5;
        if (p.y > mid) {
            p.y = static_cast<float>((p.y - mid) + o.top + extra_space);
        } else {
            p.y = static_cast<float>((p.y - mid) + o.bottom - extra_space);
        }
    } else {
        const double mid = o.left + (o.right - o.left) * 0.5;
        if (p.x > mid) {
            p.x = static_cast<float>((p.x - mid) + o.right + extra_space);
        } else {
            p.x = static_cast<float>((p.x - mid) + o.left - extra_space);
        }
    }
}

}  // namespace

void reflect_food_bit_off_edge_of_pond(int b) {
    vector_2D_type& p = food.supply.bit[b].position;
    p.x = reflect_coordinate(p.x, pond_margin_left, pond_margin_right, pond_margin_width);
    p.y = reflect_coordinate(p.y, pond_margin_bottom, pond_margin_top, pond_margin_height);
}

void initialize_food_pond_world() {}

void initialize_food() {
    food.supply.grabbed_food_bit = NO_GRABBED_FOOD_BIT;
    food.supply.num_bits = 0;
    food.obstacle_clear_clock = 0;  // a fresh supply starts its wall-clearing count afresh too
    for (int c = 0; c < NUM_FOOD_COLORS; ++c) *tally_of_color(c) = 0;
    // The level is read before each bit's energy is taken, so the last bit may take the
    // pond down to zero (40000 gives exactly 800 bits).
    float pond_energy = pond_energy_level();
    const int most_bits = current_settings().food_max_bits;
    while (pond_energy > MIN_POND_ENERGY_FOR_FOOD && food.supply.num_bits < most_bits) {
        pond_energy = pond_energy_level();
        const int b = food.supply.num_bits;
        double x, y;
        Zel_get_random_location_in_disk(0.0, 0.0, INITIAL_FOOD_RADIUS, &x, &y);
        Zel_set_2D(&food.supply.bit[b].position, x, y);
        Zel_clear_2D(&food.supply.bit[b].velocity);
        food.supply.bit[food.supply.num_bits].color = random_food_color();
        ZEL_ASSERT(food.supply.bit[food.supply.num_bits].color >= 0);
        ZEL_ASSERT(food.supply.bit[food.supply.num_bits].color < NUM_FOOD_COLORS);
        reflect_food_bit_off_edge_of_pond(b);
        food.supply.num_bits += 1;
        ZEL_ASSERT(food.supply.num_bits <= MAX_FOOD_BITS);
        *tally_of_color(food.supply.bit[b].color) += 1;
        add_to_pond_energy_level(-FOOD_BIT_ENERGY);
        ZEL_ASSERT(pond_energy > 0.0);
    }
    food.supply.clock = 0;
}

void compute_food() {
    food.supply.clock += 1;
    // A sprout every food_sprout_interval frames: the clock counts up to the interval, then restarts.
    if (food.supply.clock < current_settings().food_sprout_interval) return;
    food.supply.clock = 0;
    if (food.supply.num_bits < current_settings().food_max_bits &&
        pond_energy_level() > MIN_POND_ENERGY_FOR_FOOD) {
        if (food.supply.num_bits == 0) {
            seed_a_food_bit_into_empty_pond();
        } else {
            create_a_new_food_bit();
        }
    }
    food.obstacle_clear_clock += 1;
    if (food.obstacle_clear_clock > SPROUTS_BETWEEN_WALL_CLEARINGS) {
        food.obstacle_clear_clock = 0;
        move_all_overalapping_food_bits_from_obstacles(WALL_CLEARING_SPACE);
    }
}

void kill_food_bit(int food_bit) {
    ZEL_ASSERT(food_bit >= 0);
    ZEL_ASSERT(food_bit < food.supply.num_bits);
    if (food.supply.grabbed_food_bit == static_cast<unsigned int>(food_bit))
        food.supply.grabbed_food_bit = NO_GRABBED_FOOD_BIT;
    food.supply.num_bits -= 1;
    if (int* tally = tally_of_color(food.supply.bit[food_bit].color)) *tally -= 1;
    copy_food_bit_data(food.supply.num_bits, food_bit);
    ZEL_ASSERT(food.supply.num_bits > -1);
}

int nearest_non_obscured_food_bit(const vector_2D_type& reference_position,
                                  vector_2D_type* food_bit_position) {
    double closest = NEAREST_SEARCH_START;
    int nearest = -1;
    for (int f = 0; f < food.supply.num_bits; ++f) {
        const vector_2D_type& p = food.supply.bit[f].position;
        const double d = Zel_distance_squared_2D(reference_position, p);
        if (d < closest && !obscured_by_pond_obstacle(reference_position, p)) {
            closest = d;
            nearest = f;
            *food_bit_position = p;
        }
    }
    return nearest;
}

vector_2D_type food_bit_position(int food_bit) {
    ZEL_ASSERT(food_bit >= 0);
    ZEL_ASSERT(food_bit < MAX_FOOD_BITS);
    return food.supply.bit[food_bit].position;
}

int number_of_food_bits() {
    return food.supply.num_bits;
}

bool food_bit_exists(int f) {
    return f >= 0 && f < food.supply.num_bits;
}

bool grab_food(vector_2D_type m) {
    double closest = GRAB_SEARCH_START;
    int nearest = -1;
    for (int f = 0; f < food.supply.num_bits; ++f) {
        const double d = Zel_distance_squared_2D(m, food.supply.bit[f].position);
        if (d < closest) {
            closest = d;
            nearest = f;
        }
    }
    if (nearest == -1 || closest >= GRAB_REACH_SQUARED) return false;
    food.supply.grabbed_food_bit = static_cast<unsigned int>(nearest);
    return true;
}

int move_grabbed_food(vector_2D_type point) {
    if (food.supply.grabbed_food_bit == NO_GRABBED_FOOD_BIT) return 0;
    food.supply.bit[food.supply.grabbed_food_bit].position = point;
    return 1;
}

bool release_grabbed_food() {
    const bool held = food.supply.grabbed_food_bit != NO_GRABBED_FOOD_BIT;
    food.supply.grabbed_food_bit = NO_GRABBED_FOOD_BIT;
    return held;
}

void move_all_overalapping_food_bits_from_obstacles(float extra_space) {
    pond_obstacle_type wall_1, wall_2;
    get_pond_obstacle_1(&wall_1);
    get_pond_obstacle_2(&wall_2);
    for (int f = 0; f < food.supply.num_bits; ++f) {
        move_food_bit_if_overlapping_obstacle(f, wall_1, extra_space);
        move_food_bit_if_overlapping_obstacle(f, wall_2, extra_space);
    }
}

void get_food_data_for_saving_file(int f, food_bit_type* food_bit_data) {
    ZEL_ASSERT(f >= 0);
    ZEL_ASSERT(f < MAX_FOOD_BITS);
    food_bit_data->color = food.supply.bit[f].color;
    food_bit_data->position = food.supply.bit[f].position;
}

void set_food_data(int f, const food_bit_type* food_bit_data) {
    ZEL_ASSERT(f >= 0);
    ZEL_ASSERT(f < MAX_FOOD_BITS);
    food.supply.bit[f].color = food_bit_data->color;
    food.supply.bit[f].position = food_bit_data->position;
}

void set_food_bit_count(int count) {
    ZEL_ASSERT(count >= 0);
    ZEL_ASSERT(count <= MAX_FOOD_BITS);
    food.supply.num_bits = count;
}

const food_type* get_food_record() {
    return &food.supply;
}
