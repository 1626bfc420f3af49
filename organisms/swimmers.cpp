// The population: MAX_SWIMMERS slots, a slot in use while its paddlet lives. Owns the
// life cycle (initial population, birth, death, cloning), record access and the
// attraction setting as the rest of the system sees it.
#include "organisms/swimmers.h"

#include <cmath>

#include "core/Zel_assert.h"
#include "core/Zel_huge_pages.h"
#include "core/Zel_math_tools.h"
#include "core/Zel_randomizer.h"
#include "core/Zel_vector_tools.h"
#include "core/settings.h"
#include "genetics/designer_genes.h"
#include "organisms/embryology.h"
#include "organisms/swimmers_local.h"
#include "world/pond.h"

#define ZEL_MODULE "swimmers"

// The slots, zero-initialised and kept apart from the file's other state: a record with an initial
// -1 in it would carry their 8 MB in the program file. A frame walks through all of them, so they
// ask for huge pages before any is touched (static initialisation, before main).
ZEL_HUGE_PAGE_ALIGNED population_type population;

living_slots_type living_slots = {};

namespace {
const bool population_on_huge_pages = Zel_advise_huge_pages(&population, sizeof population);
}

namespace {

constexpr float NEWBORN_ENERGY = 50.0f;
constexpr uint32_t LOADED_SWIMMER_AGE = 1000;  // grown up
constexpr double INITIAL_DISK_RADIUS = 1600.0;
constexpr double NEIGHBORHOOD_SCALE = 0.000125;

constexpr float GRAB_HALF_SIZE = 20.0f;

// What swimmers.cpp keeps beside the population's slots.
struct swimmers_state_type {
    // The paddlet the mouse holds (-1: none) and where it was at the last drag step.
    int grabbed_swimmer;
    vector_2D_type previous_position_while_grabbed;
    // Told the new criterion whenever it is set (the interface shows it in the Love panel).
    void (*attraction_listener)(Attraction_criterion);
    // Per-gene tables shared by a whole neighbourhood population.
    float neighborhood_x_offset[NUM_GENES];
    float neighborhood_y_offset[NUM_GENES];
    bool neighborhood_axis[NUM_GENES];
};

swimmers_state_type swimmers = {.grabbed_swimmer = -1,
                                .previous_position_while_grabbed = {},
                                .attraction_listener = nullptr,
                                .neighborhood_x_offset = {},
                                .neighborhood_y_offset = {},
                                .neighborhood_axis = {}};

void fill_neighborhood_tables() {
    for (int i = 0; i < NUM_GENES; ++i) {
        swimmers.neighborhood_x_offset[i] = static_cast<float>(Zel_random() * 2.0 - 1.0);
        swimmers.neighborhood_y_offset[i] = static_cast<float>(Zel_random() * 2.0 - 1.0);
        swimmers.neighborhood_axis[i] = !(Zel_random() < 0.5f);
    }
}

void write_seed_genome(int s, SwimmerInitialization scheme, double x, double y) {
    switch (scheme) {
        case SWIMMER_INITIALIZATION_SNAKE:
            get_neighborhood_genes(&population.swimmer[s].dna, static_cast<float>(x * NEIGHBORHOOD_SCALE),
                                   static_cast<float>(y * NEIGHBORHOOD_SCALE), swimmers.neighborhood_x_offset,
                                   swimmers.neighborhood_y_offset, swimmers.neighborhood_axis);
            break;
        case SWIMMER_INITIALIZATION_FROGGY:
            get_froggy_genes(&population.swimmer[s].dna);
            break;
        default:
            randomize_genes(&population.swimmer[s].dna);
            break;
    }
}

void initialize_brain(int s) {
    brain_type& brain = population.swimmer[s].brain;
    brain.state = LOOKING_FOR_MATE;
    brain.mate_search_index = -1;
    brain.chosen_mate = -1;
    brain.chosen_prey = -1;
    brain.feared_paddlet = -1;
    Zel_set_2D(&brain.focus_direction, 1.0, 0.0);
}

// Lists, for each part, the parts that hang from it directly or indirectly, ascending.
void determine_part_decendents(int s) {
    swimmer_type& sw = population.swimmer[s];
    for (int r = 1; r <= sw.num_parts; ++r) {
        part_decendents_type& list = sw.part_decendents[r];
        list.num_decendents = 0;
        for (int q = 1; q <= sw.num_parts; ++q) {
            int a = sw.part[q].root;
            while (a != r && a != ROOT_PART) a = sw.part[a].root;
            if (a != r) continue;
            list.num_decendents += 1;
            list.decendent[list.num_decendents] = q;
            ZEL_ASSERT(list.num_decendents < MAX_SWIMMER_PARTS);
        }
    }
}

// Share of the body's mass carried by each part with everything hanging from it.
void compute_moment_factors(int s) {
    determine_part_decendents(s);
    swimmer_type& sw = population.swimmer[s];
    for (int p = 2; p <= sw.num_parts; ++p) {
        double factor = sw.part[p].mass / static_cast<double>(sw.mass);
        const part_decendents_type& list = sw.part_decendents[p];
        for (int d = 1; d <= list.num_decendents; ++d) {
            factor += sw.part[list.decendent[d]].mass / static_cast<double>(sw.mass);
        }
        sw.part[p].moment_factor = static_cast<float>(factor);
    }
}

void initialize_body_attributes(int s) {
    swimmer_type& sw = population.swimmer[s];
    // The totals are float fields added to part by part.
    sw.sum_lengths = 0.0f;
    sw.mass = 0.0f;
    for (int p = 1; p <= sw.num_parts; ++p) {
        part_type& part = sw.part[p];
        ZEL_ASSERT(population.swimmer[s].part[p].thickness >= MIN_SWIMMER_PART_THICKNESS);
        ZEL_ASSERT(population.swimmer[s].part[p].thickness <= MAX_SWIMMER_PART_THICKNESS);
        ZEL_ASSERT(population.swimmer[s].part[p].length >= MIN_SWIMMER_PART_LENGTH);
        ZEL_ASSERT(population.swimmer[s].part[p].length <= MAX_SWIMMER_PART_LENGTH);
        sw.sum_lengths += part.length;
        part.mass = part.length * part.thickness;
        sw.mass += part.mass;
    }
    sw.part[ROOT_PART].thickness = sw.part[1].thickness;
    compute_moment_factors(s);
}

// Sends every living paddlet whose brain points at the dead one back to looking.
void forget_dead_swimmer(int dead) {
    for_each_living_slot([dead](int o) {
        brain_type& brain = population.swimmer[o].brain;
        if (brain.chosen_mate == dead) brain.state = LOOKING_FOR_MATE;
        if (brain.chosen_prey == dead) brain.state = LOOKING_FOR_FOOD;
    });
}

// Parts 0..num_parts-1 of the grabbed paddlet change their muscle frequency.
void scale_grabbed_frequencies(float factor) {
    swimmer_type& sw = population.swimmer[swimmers.grabbed_swimmer];
    for (int p = 0; p < sw.num_parts; ++p) sw.part[p].muscle.frequency *= factor;
}

}  // namespace

void set_slot_alive(int s, bool alive) {
    ZEL_ASSERT(s >= 0 && s < MAX_SWIMMERS);
    population.swimmer[s].alive = alive;
    const uint64_t bit = uint64_t{1} << (s & 63);
    if (alive) {
        living_slots.word[s >> 6] |= bit;
    } else {
        living_slots.word[s >> 6] &= ~bit;
    }
}

void initialize_swimmer_pond_world() {
    fetch_pond_walls();
}

void initialize_all_swimmers(SwimmerInitialization initialization_scheme) {
    Zel_initialize_math_tools();
    swimmers.grabbed_swimmer = -1;
    set_attraction(NORMAL_ATTRACTION);
    for (int s = 0; s < MAX_SWIMMERS; ++s) set_slot_alive(s, false);
    fill_neighborhood_tables();
    restart_birth_serials();
    int s = 0;
    const int population_size = current_settings().initial_population;
    while (pond_energy_level() > NEWBORN_ENERGY && s < population_size) {
        double x, y;
        Zel_get_random_location_in_disk(0.0, 0.0, INITIAL_DISK_RADIUS, &x, &y);
        write_seed_genome(s, initialization_scheme, x, y);
        a_swimmer_is_born(s, static_cast<float>(x), static_cast<float>(y), Zel_random_angle(),
                          NEWBORN_ENERGY);
        // A product of four draws: ages 1000..39999, most of them young.
        const float u1 = Zel_random();
        const float u2 = Zel_random();
        const float u3 = Zel_random();
        const float u4 = Zel_random();
        population.swimmer[s].age = static_cast<uint32_t>(1000.0 + 39000.0 * u1 * u2 * u3 * u4);
        add_to_pond_energy_level(-NEWBORN_ENERGY);
        ++s;
    }
    const int swimmer_index = s;
    ZEL_ASSERT(swimmer_index >= 0);
    ZEL_ASSERT(swimmer_index < MAX_SWIMMERS);
    reset_swimmer_group();
}

void a_swimmer_is_born(int s, float x, float y, float orientation, float energy) {
    bring_swimmer_to_life(s, x, y, orientation, energy);
    note_founder_birth(s);
}

void bring_swimmer_to_life(int s, float x, float y, float orientation, float energy) {
    ZEL_ASSERT(s >= 0 && s < MAX_SWIMMERS);
    swimmer_type& sw = population.swimmer[s];
    // Nothing of the slot's previous occupant survives but the genome just put in place: a
    // newborn is vegetarian with no whip, and a birth never depends on what the slot held.
    const dna_type dna = sw.dna;
    sw = swimmer_type{};
    sw.dna = dna;
    sw.num_offspring_as_pursuer = 0;
    sw.num_offspring_as_pursued = 0;
    sw.num_food_bits_eaten = 0;
    sw.index = s;
    Zel_set_2D(&sw.position, x, y);
    sw.center_of_mass = sw.position;
    sw.orientation = orientation;
    sw.energy = energy;
    set_slot_alive(s, true);
    sw.age = 0;
    sw.timer = 0.0f;
    sw.timer_delta = 0.0f;
    sw.spin = 0.0f;
    Zel_clear_2D(&sw.velocity);
    initialize_brain(s);
    generate_phenotype_from_genotype(&sw, PHENOTYPE_SCHEME_GROWTH);
    initialize_body_attributes(s);
    compute_anatomy(s);
    compute_energy_efficiency(s, 1);
}

void kill_swimmer(int swimmer_index) {
    kill_swimmer_because(swimmer_index, DEATH_KILLED);
}

void kill_swimmer_because(int swimmer_index, DeathCause cause) {
    ZEL_ASSERT(swimmer_index >= 0);
    ZEL_ASSERT(swimmer_index < MAX_SWIMMERS);
    swimmer_type& sw = population.swimmer[swimmer_index];
    if (sw.alive) note_death(swimmer_index, cause);
    // The stored energy goes back to the pond whether or not the slot was still alive.
    add_to_pond_energy_level(sw.energy);
    set_slot_alive(swimmer_index, false);
    make_pond_ripple(sw.position, true);
    forget_dead_swimmer(swimmer_index);
}

// The same as kill_swimmer on every slot in ascending order, in one pass instead of one scan
// of the population per slot: while slot d dies, only the paddlets above d are still alive,
// and each of them reacts to the deaths of its chosen mate and prey when those lie below it
// (the later death decides; the prey's reaction follows the mate's for the same slot).
void kill_all_swimmers() {
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        swimmer_type& sw = population.swimmer[s];
        if (sw.alive) {
            const int mate = sw.brain.chosen_mate;
            const int prey = sw.brain.chosen_prey;
            const bool mate_dies_first = mate >= 0 && mate < s;
            const bool prey_dies_first = prey >= 0 && prey < s;
            if (prey_dies_first && (!mate_dies_first || prey >= mate)) {
                sw.brain.state = LOOKING_FOR_FOOD;
            } else if (mate_dies_first) {
                sw.brain.state = LOOKING_FOR_MATE;
            }
        }
        add_to_pond_energy_level(sw.energy);
        set_slot_alive(s, false);
        make_pond_ripple(sw.position, true);
    }
}

int reincarnate_dead_swimmer() {
    return first_empty_slot();
}

void clone_swimmer(int parent_swimmer_index) {
    ZEL_ASSERT(parent_swimmer_index >= 0 && parent_swimmer_index < MAX_SWIMMERS);
    if (get_number_of_swimmers() >= MAX_SWIMMERS - 1) return;
    const int clone = reincarnate_dead_swimmer();
    if (clone < 0) return;
    swimmer_type& parent = population.swimmer[parent_swimmer_index];
    population.swimmer[clone].dna = parent.dna;
    bring_swimmer_to_life(clone, parent.position.x, parent.position.y, parent.orientation, NEWBORN_ENERGY);
    swimmer_type& child = population.swimmer[clone];
    child.age = parent.age;
    child.timer = Zel_random() * 100.0f;
    // Push the two apart; the parent's energy is shared, none is created.
    const vector_2D_type push{3.0f, 0.0f};
    parent.velocity = Zel_add_2D(parent.velocity, push);
    child.velocity = Zel_subtract_2D(child.velocity, push);
    parent.spin += 2.0f;
    child.spin -= 2.0f;
    const float half = static_cast<float>(parent.energy * 0.5);
    parent.energy = half;
    child.energy = half;
    note_clone_birth(clone, parent_swimmer_index);
}

void a_loaded_swimmer_is_born(int slot, const dna_type& dna, vector_2D_type position) {
    ZEL_ASSERT(slot >= 0 && slot < MAX_SWIMMERS);
    population.swimmer[slot].dna = dna;
    a_swimmer_is_born(slot, position.x, position.y, Zel_random_angle(), NEWBORN_ENERGY);
    population.swimmer[slot].age = LOADED_SWIMMER_AGE;
    add_to_pond_energy_level(-NEWBORN_ENERGY);
}

void make_living_swimmers_founders() {
    clear_lineage_table();
    for_each_living_slot([](int s) { note_founder_birth_quietly(s); });
}

const swimmer_type* get_swimmer_record(int s) {
    ZEL_ASSERT(s >= 0 && s < MAX_SWIMMERS);
    return &population.swimmer[s];
}

void get_swimmer_data(int s, swimmer_type* swimmer_data) {
    ZEL_ASSERT(s >= 0 && s < MAX_SWIMMERS);
    *swimmer_data = population.swimmer[s];
}

void set_swimmer_data(int s, const swimmer_type* swimmer_data) {
    ZEL_ASSERT(s >= 0 && s < MAX_SWIMMERS);
    population.swimmer[s] = *swimmer_data;
    set_slot_alive(s, swimmer_data->alive);
}

bool get_swimmer_alive(int s) {
    ZEL_ASSERT(s >= 0 && s < MAX_SWIMMERS);
    return slot_is_alive(s);
}

vector_2D_type position_of_swimmer(int s) {
    ZEL_ASSERT(s >= 0 && s < MAX_SWIMMERS);
    return population.swimmer[s].center_of_mass;
}

int get_number_of_swimmers() {
    return number_of_living_slots();
}

void set_attraction_criterion_listener(void (*listener)(Attraction_criterion)) {
    swimmers.attraction_listener = listener;
}

void set_attraction_criterion(Attraction_criterion new_attraction) {
    set_attraction(new_attraction);
    if (swimmers.attraction_listener != nullptr) swimmers.attraction_listener(new_attraction);
    for_each_living_slot([](int s) {
        brain_type& brain = population.swimmer[s].brain;
        if (brain.state != PURSUING_MATE) return;
        brain.chosen_mate = -1;
        brain.state = LOOKING_FOR_MATE;
    });
}

Attraction_criterion get_attraction_criterion() {
    return get_attraction();
}

// Grabbing: a held paddlet's centre of mass follows the mouse and it wriggles twice as fast.
int grab_swimmer(vector_2D_type g) {
    swimmers.grabbed_swimmer = -1;
    double closest = 8000.0;
    for (int s = first_living_slot_from(0); s < MAX_SWIMMERS; s = first_living_slot_from(s + 1)) {
        const swimmer_type& sw = population.swimmer[s];
        if (!(std::fabs(sw.center_of_mass.x - g.x) < GRAB_HALF_SIZE &&
              std::fabs(sw.center_of_mass.y - g.y) < GRAB_HALF_SIZE)) {
            continue;
        }
        const double d = Zel_distance_2D(sw.position, g);
        if (d < closest) {
            closest = d;
            swimmers.grabbed_swimmer = s;
            swimmers.previous_position_while_grabbed = sw.position;
        }
    }
    if (swimmers.grabbed_swimmer >= 0) scale_grabbed_frequencies(2.0f);
    return swimmers.grabbed_swimmer;
}

bool move_grabbed_swimmer(vector_2D_type g) {
    if (swimmers.grabbed_swimmer < 0) return false;
    swimmer_type& sw = population.swimmer[swimmers.grabbed_swimmer];
    swimmers.previous_position_while_grabbed = sw.position;
    sw.position = Zel_add_2D(Zel_subtract_2D(sw.position, sw.center_of_mass), g);
    Zel_clear_2D(&sw.velocity);
    sw.spin = 0.0f;
    compute_boundary_collisions(swimmers.grabbed_swimmer);
    compute_anatomy(swimmers.grabbed_swimmer);
    return true;
}

// The last drag step throws the paddlet.
bool release_grabbed_swimmer() {
    bool released = false;
    if (swimmers.grabbed_swimmer >= 0) {
        swimmer_type& sw = population.swimmer[swimmers.grabbed_swimmer];
        sw.velocity = Zel_subtract_2D(sw.position, swimmers.previous_position_while_grabbed);
        sw.timer_delta = 0.0f;
        sw.spin = 0.0f;
        scale_grabbed_frequencies(0.5f);
        released = true;
    }
    swimmers.grabbed_swimmer = -1;
    return released;
}

int get_grabbed_swimmer() {
    return swimmers.grabbed_swimmer;
}
