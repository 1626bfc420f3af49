// Food bits: made from pond energy, multiplying every 21 frames, eaten by paddlets.
#pragma once

#include "core/Zel_types.h"

constexpr int MAX_FOOD_BITS = 2000;
constexpr int NUM_FOOD_COLORS = 6;
constexpr float FOOD_BIT_ENERGY = 50.0f;
constexpr unsigned int NO_GRABBED_FOOD_BIT = static_cast<unsigned int>(-1);

struct food_bit_type {
    int color;
    vector_2D_type position;
    vector_2D_type velocity;
};

struct food_type {
    unsigned int grabbed_food_bit;
    int clock;
    int num_bits;
    int num_red_bits;
    int num_orange_bits;
    int num_yellow_bits;
    int num_green_bits;
    int num_blue_bits;
    int num_violet_bits;
    food_bit_type bit[MAX_FOOD_BITS];
};

void initialize_food_pond_world();
void initialize_food();
// Draws the food bits on the current view.
// Read-only access to the food, for drawing it.
const food_type* get_food_record();
void compute_food();
void kill_food_bit(int food_bit);
// Nearest bit that no wall hides from reference_position, or -1; its position goes to
// *food_bit_position. Colour and distance do not matter here: the caller judges the distance.
int nearest_non_obscured_food_bit(const vector_2D_type& reference_position,
                                  vector_2D_type* food_bit_position);
vector_2D_type food_bit_position(int food_bit);
int number_of_food_bits();
bool food_bit_exists(int f);
// Grabbing the nearest bit within reach of a point of the pool, and dragging it there.
bool grab_food(vector_2D_type point);
int move_grabbed_food(vector_2D_type point);
bool release_grabbed_food();
void move_all_overalapping_food_bits_from_obstacles(float extra_space);
void get_food_data_for_saving_file(int f, food_bit_type* food_bit_data);
void set_food_data(int f, const food_bit_type* food_bit_data);
void set_food_bit_count(int count);
