// The paddlet record and the population of MAX_SWIMMERS slots: life cycle, locomotion,
// behaviour, grabbing, record access and population queries.
#pragma once

#include <cstdint>

#include "core/Zel_types.h"
#include "genetics/genetics.h"
#include "organisms/attraction.h"

constexpr int MAX_SWIMMERS = 2000;
constexpr int MAX_SWIMMER_PARTS = 16;
constexpr int SWIMMER_PART_SLOTS = 17;
constexpr int ROOT_PART = 0;
constexpr int MAX_VISIBLE_NEIGHBORS = 20;
constexpr float MIN_SWIMMER_PART_LENGTH = 2.0f;
constexpr float MAX_SWIMMER_PART_LENGTH = 25.0f;
constexpr float MIN_SWIMMER_PART_THICKNESS = 0.5f;
constexpr float MAX_SWIMMER_PART_THICKNESS = 5.0f;
constexpr int MAX_INITIAL_SWIMMERS = 200;

enum swimmer_brain_state : int8_t {
    NULL_BRAIN_STATE = -1,
    RESTING = 0,
    LOOKING_FOR_MATE = 1,
    PURSUING_MATE = 2,
    LOOKING_FOR_FOOD = 3,
    PURSUING_FOOD = 4,
    FLEEING_FEARED_PADDLET = 5,
    NUM_SWIMMER_STATES = 6,
};

enum Diet : int8_t {
    DIET_NULL = -1,
    DIET_VEGETARIAN = 0,
    DIET_CARNIVOROUS = 1,
    DIET_NUM_DIETS = 2,
};

enum SwimmerInitialization : int8_t {
    SWIMMER_INITIALIZATION_NULL = -1,
    SWIMMER_INITIALIZATION_RANDOM = 0,
    SWIMMER_INITIALIZATION_SNAKE = 1,
    SWIMMER_INITIALIZATION_FROGGY = 2,
    NUM_SWIMMER_INITIALIZATIONS = 3,
};

struct muscle_type {
    float frequency;            // radians of phase per unit of timer
    float amp;                  // degrees
    float phase;                // radians
    float turn_amp_affector;    // degrees per unit of turning signal
    float turn_phase_affector;  // radians per unit of turning signal
    float bend_angle;           // current swing, degrees
};

// A part's state as each frame's anatomy and physics read it; what only a birth reads (the
// descendant lists) is kept apart, behind the record's hot block.
struct part_type {
    int root;
    int color;
    float moment_factor;
    float resting_angle;
    float orientation;
    float length;
    float thickness;
    float mass;
    muscle_type muscle;
    vector_2D_type mid;
    vector_2D_type end;
    vector_2D_type old_mid;
    vector_2D_type old_end;
};

// The parts that hang from a part, directly or not (entries 1 to num_decendents).
struct part_decendents_type {
    int num_decendents;
    int decendent[SWIMMER_PART_SLOTS];
};

struct whip_type {
    uint8_t exists;
    float length;
    int color;
    vector_2D_type p1;
    vector_2D_type p2;
    vector_2D_type v1;
    vector_2D_type v2;
};

struct brain_type {
    swimmer_brain_state state;
    int ideal_mate_color;
    int ideal_food_color;
    int ideal_num_sexy_parts_in_mate;
    int feared_color;
    int ideal_prey_color;
    int attraction_criteria;
    int chosen_mate;
    int chosen_prey;
    int feared_paddlet;
    int chosen_food_bit;
    int mate_search_index;
    int sizing_up;
    int num_visible_neighbors;
    int visible_neighbor[MAX_VISIBLE_NEIGHBORS];
    vector_2D_type focus_direction;
};

struct swimmer_type {
    // The hot block: what a frame reads together (the scans over every slot first, then the
    // behaviour, the anatomy and the physics), so that a frame touches as few cache lines of a
    // record as it can. Fields a frame does not read go below the parts.
    bool alive;
    Diet diet;
    int num_parts;
    uint32_t age;
    int index;
    vector_2D_type position;
    float timer;
    float timer_delta;
    float energy;
    float orientation;
    float spin;
    float mass;
    float sum_lengths;
    vector_2D_type center_of_mass;
    vector_2D_type velocity;
    vector_2D_type heading;
    int mouth;
    int genital;
    brain_type brain;
    part_type part[SWIMMER_PART_SLOTS];

    // Read at birth, by the counts and panels, and by the files.
    int num_offspring_as_pursuer;
    int num_offspring_as_pursued;
    int num_food_bits_eaten;
    float color_shift;
    float energy_efficiency;
    whip_type whip;
    dna_type dna;
    part_decendents_type part_decendents[SWIMMER_PART_SLOTS];
};

enum SwimmerGroupKind : int8_t {
    SwimmerGroupKindNull = -1,
    SwimmerGroupKindMutualLove = 0,
    SwimmerGroupKindLoveTriangle = 1,
    SwimmerGroupKindResources = 2,
    SwimmerGroupKindNumSwimmerGroupTypes = 3,
};

constexpr int MAX_GROUP_SWIMMERS = 6;

struct swimmer_group_type {
    SwimmerGroupKind kind;
    int found;
    uint16_t num_swimmers;
    int swimmer_ID[MAX_GROUP_SWIMMERS];
};

// The group record before any search: no kind, nobody found.
constexpr swimmer_group_type NO_SWIMMER_GROUP = {SwimmerGroupKindNull, 0, 0, {0, 1, 2, 3, 4, 5}};

// Life cycle and access.
void initialize_swimmer_pond_world();
void initialize_all_swimmers(SwimmerInitialization initialization_scheme);
void kill_swimmer(int swimmer_index);
void kill_all_swimmers();
void clone_swimmer(int parent_swimmer_index);
// A loaded genome is born, grown up, into the free slot `slot` at `position`.
void a_loaded_swimmer_is_born(int slot, const dna_type& dna, vector_2D_type position);
// Grabbing, at a point of the pool: a held paddlet's centre of mass follows it.
int grab_swimmer(vector_2D_type point);
bool move_grabbed_swimmer(vector_2D_type point);
// The last drag step throws the paddlet; false when none was held.
bool release_grabbed_swimmer();
int get_grabbed_swimmer();
// Read-only access to slot s, for drawing without copying the record.
const swimmer_type* get_swimmer_record(int s);
void get_swimmer_data(int s, swimmer_type* swimmer_data);
void set_swimmer_data(int s, const swimmer_type* swimmer_data);
bool get_swimmer_alive(int s);
vector_2D_type position_of_swimmer(int s);
int get_number_of_swimmers();
void set_attraction_criterion(Attraction_criterion new_attraction);
// Called with the new criterion every time it is set (nullptr: nobody).
void set_attraction_criterion_listener(void (*listener)(Attraction_criterion));
Attraction_criterion get_attraction_criterion();
// Lowest free slot, or -1 when every slot is alive.
int reincarnate_dead_swimmer();
// Birth into slot s, whose genome is already in place.
void a_swimmer_is_born(int s, float x, float y, float orientation, float energy);

// Locomotion (one frame of the whole population, and the pieces birth and dragging reuse).
void compute_all_swimmers();
void compute_anatomy(int s);
// Pushes the paddlet in slot s out of the pool's edges and the walls.
void compute_boundary_collisions(int s);
void compute_energy_efficiency(int swimmer_index, int initializing);
// What the next efficiency measurement of slot s compares with: where the paddlet was and the
// energy it had. A loaded pool sets them from its own paddlets (they are not in the file).
void set_energy_efficiency_reference(int s, vector_2D_type position, float energy);
void get_energy_efficiency_reference(int s, vector_2D_type* position, float* energy);

// Behaviour.
void compute_brain_behavior(int s);

// Population queries and groups.
int best_mate_pursuer();
int most_pursued();
int biggest_eater();
int most_efficient();
float measure_swimmer_energy();
float get_average_num_offspring();
float get_average_energy_efficiency();
vector_2D_type centroid_of_swimmers_in_area(const vector_2D_type& area_center, float area_size,
                                            bool* found_swimmer);
vector_2D_type get_centroid_of_dense_clump_of_swimmers(double area_radius);
int set_swimmer_group(SwimmerGroupKind kind);
void get_swimmer_group(swimmer_group_type* group_gotten);
