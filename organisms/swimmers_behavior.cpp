// Behaviour: each frame a paddlet's brain decides what it wants and where to go. Below
// the hunger threshold it looks for food, otherwise for a mate; it sees 300 units, not
// through walls. Looking and choosing happen every 50 frames of age, pursuing every frame.
#include "core/Zel_assert.h"
#include "core/Zel_randomizer.h"
#include "core/Zel_vector_tools.h"
#include "core/settings.h"
#include "organisms/swimmers_local.h"
#include "world/food.h"
#include "world/pond.h"

// Module name for this file, defined before any assertion below can fail.
#define ZEL_MODULE "swimmers_behavior"

namespace {

// Choices fall on ages that are multiples of 50. Age is raised before the brain runs, so that
// means ages 50, 100, 150 and so on.
constexpr uint32_t DECISION_PERIOD = 50;
// Mouth or genital point must be within 10 units of the target; the distances compared here are
// squared.
constexpr double REACH_SQUARED = 100.0;
// The ideal direction is added at half weight to the current focus before normalising, so the
// focus turns gradually rather than snapping.
constexpr double FOCUS_PULL = 0.5;

// How far a paddlet sees, squared as the distance tests compare it.
double view_distance_squared() {
    const double distance = current_settings().view_distance;
    return distance * distance;
}

bool decision_tick(const swimmer_type& sw) {
    // Shared by decide_need, the looking states and pursue_food so that all of them act on the
    // same frames.
    return sw.age % DECISION_PERIOD == 0;
}

vector_2D_type genital_point(const swimmer_type& sw) {
    return sw.part[sw.genital].end;
}

vector_2D_type mouth_point(const swimmer_type& sw) {
    return sw.part[sw.mouth].end;
}

vector_2D_type unit_vector(vector_2D_type from, vector_2D_type to) {
    vector_2D_type direction = Zel_subtract_2D(to, from);
    Zel_normalize_2D(&direction);
    return direction;
}

bool is_living_other(int s, int other) {
    // The range test comes first so that slot_is_alive never indexes the living bits with a
    // negative or overlarge slot.
    return other >= 0 && other < MAX_SWIMMERS && other != s && slot_is_alive(other);
}

void update_focus_direction(int s, const vector_2D_type* ideal_focus_direction) {
    vector_2D_type& focus = swimmer_record(s).brain.focus_direction;
    // Example: focus (1, 0) and ideal (0, 1) give (1, 0.5), which normalises to about (0.894,
    // 0.447).
    focus = Zel_add_2D(focus, Zel_scale_2D(*ideal_focus_direction, FOCUS_PULL));
    Zel_normalize_2D(&focus);
}

// A looking paddlet wanders: each focus component moves by up to 0.05.
void randomly_shift_brain_focus(swimmer_type* s) {
    s->brain.focus_direction.x = static_cast<float>(s->brain.focus_direction.x + (Zel_random() * 0.1 - 0.05));
    s->brain.focus_direction.y = static_cast<float>(s->brain.focus_direction.y + (Zel_random() * 0.1 - 0.05));
    // Renormalising keeps the focus a unit vector after the random shift.
    Zel_normalize_2D(&s->brain.focus_direction);
}

bool object_within_view(int s, const vector_2D_type* object_position) {
    const vector_2D_type& position = swimmer_record(s).position;
    // The cheaper obstacle test is not what decides visibility alone; both must pass, and the
    // distance test is strict, so something exactly at view distance is unseen.
    return !obscured_by_pond_obstacle(position, *object_position) &&
           Zel_distance_squared_2D(position, *object_position) < view_distance_squared();
}

// The list favours low slot numbers, not nearness, and holds at most 19.
void determine_visible_neighbors(int swimmer_index) {
    swimmer_type* s = &swimmer_record(swimmer_index);
    const double sight_squared = view_distance_squared();
    const int most = current_settings().mate_candidates;
    int count = 0;
    // The loop stops once the settings' candidate count is reached, so that count bounds the list
    // size.
    for (int o = first_living_slot_from(0); o < MAX_SWIMMERS && count < most;
         o = first_living_slot_from(o + 1)) {
        if (o == swimmer_index) continue;
        if (obscured_by_pond_obstacle(s->position, swimmer_record(o).position)) continue;
        if (Zel_distance_squared_2D(s->position, swimmer_record(o).position) >= sight_squared) continue;
        s->brain.visible_neighbor[count] = o;
        ++count;
    }
    s->brain.num_visible_neighbors = count;
    // The list must stay below MAX_VISIBLE_NEIGHBORS, so the mate_candidates setting has to be
    // kept under it.
    ZEL_ASSERT(s->brain.num_visible_neighbors < MAX_VISIBLE_NEIGHBORS);
}

void choose_most_attractive_paddlet_as_mate(swimmer_type* s) {
    // Starting at -1, any attractiveness above -1 wins. With no visible neighbour, chosen_mate
    // stays -1 and the state is left as it was.
    double best = -1.0;
    s->brain.chosen_mate = -1;
    // With no attraction criterion nobody is chosen and the paddlet keeps looking.
    if (get_attraction_criterion() == NO_ATTRACTION) {
        s->brain.state = LOOKING_FOR_MATE;
        return;
    }
    for (int i = 0; i < s->brain.num_visible_neighbors; ++i) {
        const int n = s->brain.visible_neighbor[i];
        const double a = measure_attractiveness(s, &swimmer_record(n));
        if (a > best) {
            s->brain.chosen_mate = n;
            s->brain.state = PURSUING_MATE;
            best = a;
        }
    }
}

// The nearest visible bit is taken whatever its colour.
void choose_nearest_visible_food_bit(int s) {
    swimmer_type& sw = swimmer_record(s);
    vector_2D_type bit_position;
    const int nearest_visible_food_bit = nearest_non_obscured_food_bit(sw.position, &bit_position);
    // When there is no unobscured bit, or the nearest one is out of sight, the state is left
    // unchanged and the search repeats on a later tick.
    if (nearest_visible_food_bit == -1) return;
    if (Zel_distance_squared_2D(sw.position, bit_position) >= view_distance_squared()) return;
    ZEL_ASSERT(food_bit_exists(nearest_visible_food_bit));
    sw.brain.state = PURSUING_FOOD;
    sw.brain.chosen_food_bit = nearest_visible_food_bit;
}

void choose_most_delicious_looking_prey(int s) {
    // Prey comes from the same neighbour list as mates, refreshed here.
    determine_visible_neighbors(s);
    swimmer_type& sw = swimmer_record(s);
    // The start is far below any body-colour percentage, so the first visible neighbour is always
    // taken and later ones replace it only with a higher match.
    double best = -100000.0;
    sw.brain.chosen_prey = -1;
    for (int i = 0; i < sw.brain.num_visible_neighbors; ++i) {
        const int n = sw.brain.visible_neighbor[i];
        const double a = percentage_of_body_color(&swimmer_record(n), sw.brain.ideal_prey_color);
        if (a > best) {
            sw.brain.chosen_prey = n;
            sw.brain.state = PURSUING_FOOD;
            best = a;
        }
    }
}

void choose_food(int s) {
    if (swimmer_record(s).diet == DIET_CARNIVOROUS) {
        choose_most_delicious_looking_prey(s);
    } else {
        choose_nearest_visible_food_bit(s);
    }
}

bool close_enough_to_mate(int s) {
    const swimmer_type& sw = swimmer_record(s);
    // Both genital points are compared, so the two bodies must actually touch at those points and
    // not just be near.
    return Zel_distance_squared_2D(genital_point(sw), genital_point(swimmer_record(sw.brain.chosen_mate))) <
           REACH_SQUARED;
}

bool close_enough_to_eat(int s, const vector_2D_type* eat_position) {
    return Zel_distance_squared_2D(mouth_point(swimmer_record(s)), *eat_position) < REACH_SQUARED;
}

void try_to_mate(int s) {
    const int m = swimmer_record(s).brain.chosen_mate;
    if (!is_living_other(s, m)) return;
    const int c = reincarnate_dead_swimmer();
    if (c == -1) return;  // a full pool: try again next frame
    swimmer_type& pursuer = swimmer_record(s);
    swimmer_type& mate = swimmer_record(m);
    // Each parent gives half its energy, so the total is kept. Example: 80 and 40 give a child of
    // 60 and leave 40 and 20.
    const float child_energy = static_cast<float>(pursuer.energy * 0.5 + mate.energy * 0.5);
    pursuer.energy = static_cast<float>(pursuer.energy * 0.5);
    mate.energy = static_cast<float>(mate.energy * 0.5);
    mate_genes(&pursuer.dna, &mate.dna, &swimmer_record(c).dna);
    pursuer.num_offspring_as_pursuer += 1;
    mate.num_offspring_as_pursued += 1;
    // Both parents stop dead, and their muscle clock steps are reset to zero.
    Zel_clear_2D(&pursuer.velocity);
    Zel_clear_2D(&mate.velocity);
    pursuer.timer_delta = 0.0f;
    mate.timer_delta = 0.0f;
    const vector_2D_type birth_place =
        Zel_scale_2D(Zel_add_2D(genital_point(pursuer), genital_point(mate)), 0.5);
    const float orientation = Zel_random_angle();
    bring_swimmer_to_life(c, birth_place.x, birth_place.y, orientation, child_energy);
    // The lineage must be noted after the birth, with the pursuer counted as first parent.
    note_offspring_birth(c, s, m);
    make_pond_ripple(genital_point(mate), false);
    pursuer.brain.state = LOOKING_FOR_MATE;
    // The mate only stops looking if it was chasing this pursuer; otherwise its own pursuit goes
    // on.
    if (mate.brain.chosen_mate == s) mate.brain.state = LOOKING_FOR_MATE;
}

// Everyone still after the same target (by stored index) goes back to looking.
void reset_prey_pursuers(int prey) {
    for_each_living_slot([prey](int s) {
        brain_type& brain = swimmer_record(s).brain;
        if (brain.chosen_prey == prey) brain.state = LOOKING_FOR_FOOD;
    });
}

void reset_food_pursuers(int food_bit) {
    for_each_living_slot([food_bit](int s) {
        brain_type& brain = swimmer_record(s).brain;
        if (brain.chosen_food_bit == food_bit) brain.state = LOOKING_FOR_FOOD;
    });
}

void try_to_eat_prey(int swimmer_index) {
    const int p = swimmer_record(swimmer_index).brain.chosen_prey;
    if (!is_living_other(swimmer_index, p)) return;
    swimmer_type& eater = swimmer_record(swimmer_index);
    // The eater takes all of the prey's energy.
    eater.energy += swimmer_record(p).energy;
    swimmer_record(p).energy = 0.0f;  // nothing returns to the pond
    eater.timer_delta = 0.0f;
    // The prey's energy is zeroed before the kill so its death hands nothing on.
    kill_swimmer_because(p, DEATH_EATEN);
    reset_prey_pursuers(p);
}

void eat_chosen_food_bit(int swimmer_index) {
    swimmer_type& eater = swimmer_record(swimmer_index);
    const int bit = eater.brain.chosen_food_bit;
    // Another paddlet may have eaten the bit first; in that case the eater just starts looking
    // again.
    if (!food_bit_exists(bit)) {
        eater.brain.state = LOOKING_FOR_FOOD;
        return;
    }
    kill_food_bit(bit);
    eater.energy += FOOD_BIT_ENERGY;
    eater.timer_delta = 0.0f;
    eater.num_food_bits_eaten += 1;
    // Every other paddlet chasing this bit, the eater included, goes back to looking.
    reset_food_pursuers(bit);
}

void decide_need(swimmer_type& sw) {
    // A fleeing paddlet keeps fleeing until flee itself ends it.
    if (!decision_tick(sw) || sw.brain.state == FLEEING_FEARED_PADDLET) return;
    if (sw.energy < current_settings().hunger_threshold) {
        // An ongoing pursuit of the right kind is kept. Example: a hungry paddlet that is
        // PURSUING_MATE is switched to LOOKING_FOR_FOOD, but one already PURSUING_FOOD goes on.
        if (sw.brain.state != PURSUING_FOOD) sw.brain.state = LOOKING_FOR_FOOD;
    } else {
        if (sw.brain.state != PURSUING_MATE) sw.brain.state = LOOKING_FOR_MATE;
    }
}

void pursue_mate(int s) {
    const int m = swimmer_record(s).brain.chosen_mate;
    ZEL_ASSERT(m >= 0 && m < MAX_SWIMMERS);
    // A mating attempt does not end this frame's steering; view and direction are still updated
    // afterwards.
    if (close_enough_to_mate(s)) try_to_mate(s);
    // Losing sight only changes the state; the focus is still pulled towards the mate this frame.
    if (!object_within_view(s, &swimmer_record(m).position)) swimmer_record(s).brain.state = LOOKING_FOR_MATE;
    const vector_2D_type ideal =
        unit_vector(genital_point(swimmer_record(s)), genital_point(swimmer_record(m)));
    update_focus_direction(s, &ideal);
}

void pursue_food(int s) {
    swimmer_type& sw = swimmer_record(s);
    const bool carnivore = sw.diet == DIET_CARNIVOROUS;
    // The prey index is checked before it is used to read a record.
    if (carnivore && sw.brain.chosen_prey < 0) {
        // A carnivore left without prey goes back to looking instead of chasing slot -1.
        sw.brain.state = LOOKING_FOR_FOOD;
        return;
    }
    // A prey is aimed at by its root part's end, and a bit by its position.
    const vector_2D_type target = carnivore ? swimmer_record(sw.brain.chosen_prey).part[ROOT_PART].end
                                            : food_bit_position(sw.brain.chosen_food_bit);
    if (close_enough_to_eat(s, &target)) {
        if (carnivore) {
            try_to_eat_prey(s);
        } else {
            eat_chosen_food_bit(s);
        }
    }
    // Steering happens every frame, while checking and re-choosing happen only on decision ticks.
    const vector_2D_type ideal = unit_vector(mouth_point(sw), target);
    update_focus_direction(s, &ideal);
    if (!decision_tick(sw)) return;
    if (!object_within_view(s, &target)) sw.brain.state = LOOKING_FOR_FOOD;
    choose_food(s);
    // A carnivore that found no prey is left looking.
    if (carnivore && sw.brain.chosen_prey < 0) sw.brain.state = LOOKING_FOR_FOOD;
}

void flee(int s) {
    const int f = swimmer_record(s).brain.feared_paddlet;
    ZEL_ASSERT(f >= 0 && f < MAX_SWIMMERS);
    // Once out of sight the paddlet looks for a mate; the next decision tick turns it to food if
    // it is hungry.
    if (!object_within_view(s, &swimmer_record(f).position)) swimmer_record(s).brain.state = LOOKING_FOR_MATE;
    // The direction points from the feared paddlet towards this one, that is, away from the
    // threat.
    const vector_2D_type ideal = unit_vector(swimmer_record(f).position, swimmer_record(s).position);
    update_focus_direction(s, &ideal);
}

}  // namespace

void compute_brain_behavior(int s) {
    swimmer_type& sw = swimmer_record(s);
    // The need is settled first so that the switch acts on this frame's state.
    decide_need(sw);
    switch (sw.brain.state) {
        case RESTING:
            randomly_shift_brain_focus(&sw);
            break;
        case LOOKING_FOR_MATE:
            randomly_shift_brain_focus(&sw);
            if (decision_tick(sw)) {
                determine_visible_neighbors(s);
                choose_most_attractive_paddlet_as_mate(&sw);
            }
            break;
        case PURSUING_MATE:
            pursue_mate(s);
            break;
        case LOOKING_FOR_FOOD:
            randomly_shift_brain_focus(&sw);
            if (decision_tick(sw)) choose_food(s);
            break;
        case PURSUING_FOOD:
            pursue_food(s);
            break;
        case FLEEING_FEARED_PADDLET:
            flee(s);
            break;
        default:
            // Any other state value must still lie strictly between NULL_BRAIN_STATE and
            // NUM_SWIMMER_STATES.
            ZEL_ASSERT(swimmer_record(s).brain.state > NULL_BRAIN_STATE);
            ZEL_ASSERT(swimmer_record(s).brain.state < NUM_SWIMMER_STATES);
    }
}
