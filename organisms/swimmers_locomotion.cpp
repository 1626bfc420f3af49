// Locomotion: each part swings about its joint under a sine-wave muscle, and a simple
// fluid model turns the sideways motion of the parts through the water into a push
// and a turning moment on the whole body. Also ageing, collisions with the pool's edge
// and the walls, death by age or starvation, and the energy-efficiency measure.
#include <cmath>

#include "core/Zel_assert.h"
#include "core/Zel_checked_trig.h"
#include "core/Zel_lanes.h"
#include "core/Zel_vector_tools.h"
#include "core/settings.h"
#include "organisms/swimmers_local.h"
#include "world/food.h"
#include "world/pond.h"

#define ZEL_MODULE "swimmers_locomotion"

namespace {

constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;
constexpr uint32_t OLD_AGE = 39000;
constexpr uint32_t DEATH_AGE = 40000;
constexpr uint32_t FULL_GROWTH_AGE = 1000;
constexpr double EDGE = 4000.0;
constexpr double EDGE_TEST_DISTANCE = 3800.0;
constexpr double OBSTACLE_TEST_MARGIN = 200.0;
constexpr double TORQUE_FACTOR = 0.4;
constexpr double SPIN_DAMPING = 0.95;
constexpr uint32_t EFFICIENCY_PERIOD = 100;

struct locomotion_state_type {
    // The two walls as fetched from the pond at the start of the frame.
    pond_obstacle_type pond_obstacle_1;
    pond_obstacle_type pond_obstacle_2;
    // Efficiency references per slot, taken at the last measurement (not saved in pool files).
    vector_2D_type reference_position[MAX_SWIMMERS];
    float last_energy_level[MAX_SWIMMERS];
};

locomotion_state_type locomotion = {};

// Swinging a heavy branch one way turns the hub the other way.
double get_moment_adjustment(const swimmer_type& sw) {
    double adjustment = 0.0;
    for (int p = 2; p <= sw.num_parts; ++p) {
        adjustment += static_cast<double>(sw.part[p].muscle.bend_angle) * sw.part[p].moment_factor;
    }
    return adjustment;
}

// The mass-weighted mean of the midpoints, x and y side by side.
void calculate_center_of_mass(swimmer_type& sw) {
    Zel_lanes sum = Zel_lanes_splat(0.0);
    for (int p = 1; p <= sw.num_parts; ++p)
        sum = sum + Zel_lanes_of_vector(sw.part[p].mid) * Zel_lanes_splat(sw.part[p].mass);
    const double one_over_mass = 1.0 / sw.mass;
    sw.center_of_mass = Zel_vector_of_lanes(sum * Zel_lanes_splat(one_over_mass));
}

// Shifts the laid-out body so that its centre of mass sits on the reference point.
void adjust_to_center_of_mass(swimmer_type& sw) {
    const vector_2D_type offset = Zel_subtract_2D(sw.position, sw.center_of_mass);
    for (int p = 0; p <= sw.num_parts; ++p) {
        sw.part[p].end = Zel_add_2D(sw.part[p].end, offset);
        sw.part[p].mid = Zel_add_2D(sw.part[p].mid, offset);
    }
}

double library_sine(double x) {
    return std::sin(x);
}

double library_cosine(double x) {
    return std::cos(x);
}

// The muscles' swings: amplitude * sin(phase) rounded to float, the sines approximated two at a
// time and checked. The kept expression is monotone in the sine (a product with a fixed
// amplitude, then the rounding to float), as the check needs.
void swing_muscles(swimmer_type& sw, double turning) {
    double amplitude[SWIMMER_PART_SLOTS + 1];
    double phase[SWIMMER_PART_SLOTS + 1];
    for (int p = 2; p <= sw.num_parts; ++p) {
        const muscle_type& muscle = sw.part[p].muscle;
        amplitude[p] = turning * muscle.turn_amp_affector + muscle.amp;
        phase[p] = static_cast<double>(sw.timer) * muscle.frequency + turning * muscle.turn_phase_affector +
                   muscle.phase;
    }
    phase[sw.num_parts + 1] = 0.0;
    for (int p = 2; p <= sw.num_parts; p += 2) {
        double sine[2], cosine[2];
        Zel_approximate_sine_cosine_2(phase[p], phase[p + 1], sine, cosine);
        for (int lane = 0; lane < 2 && p + lane <= sw.num_parts; ++lane) {
            sw.part[p + lane].muscle.bend_angle =
                Zel_checked_trig_scaled(sine[lane], phase[p + lane], library_sine, amplitude[p + lane]);
        }
    }
}

// The swing of each part's muscle and the part's direction. Every part's root has a lower
// index, so its direction is already this frame's.
void swing_parts(swimmer_type& sw, double turning) {
    swing_muscles(sw, turning);
    for (int p = 1; p <= sw.num_parts; ++p) {
        part_type& part = sw.part[p];
        if (p == 1) part.muscle.bend_angle = 0.0f;
        part.orientation = static_cast<float>(static_cast<double>(sw.part[part.root].orientation) +
                                              part.resting_angle + part.muscle.bend_angle);
    }
}

// Each part's end and midpoint from its root's end, its direction and its (growing) length.
// The sines and cosines are approximated first, two parts at a time; each end coordinate,
// root + value * reach rounded to float (monotone in the value for a fixed root and reach), is
// then checked, and takes the library's value where the check cannot tell.
void place_parts(swimmer_type& sw) {
    double radians[SWIMMER_PART_SLOTS + 1];
    double sine[SWIMMER_PART_SLOTS + 1];
    double cosine[SWIMMER_PART_SLOTS + 1];
    for (int p = 1; p <= sw.num_parts; ++p) radians[p] = sw.part[p].orientation * DEGREES_TO_RADIANS;
    radians[sw.num_parts + 1] = 0.0;
    for (int p = 1; p <= sw.num_parts; p += 2)
        Zel_approximate_sine_cosine_2(radians[p], radians[p + 1], &sine[p], &cosine[p]);
    // A newborn grows linearly to full size over its first frames.
    const double growth = sw.age < FULL_GROWTH_AGE ? sw.age * 0.001 : 1.0;
    for (int p = 1; p <= sw.num_parts; ++p) {
        part_type& part = sw.part[p];
        const part_type& root = sw.part[part.root];
        part.old_end = part.end;
        const double reach = static_cast<double>(part.length) * growth;
        part.end = Zel_checked_trig_point(sine[p], cosine[p], radians[p], library_sine, library_cosine,
                                          root.end, reach);
        const vector_2D_type mid = Zel_vector_of_lanes(
            (Zel_lanes_of_vector(root.end) + Zel_lanes_of_vector(part.end)) * Zel_lanes_splat(0.5));
        if (sw.age <= 1) {
            part.mid = mid;
            part.old_mid = mid;
        } else {
            part.old_mid = part.mid;
            part.mid = mid;
        }
    }
}

// Collision radius of a tested part; the hub borrows the first part's thickness.
double part_radius(const swimmer_type& sw, int p) {
    if (p == ROOT_PART) return sw.part[1].thickness;
    return static_cast<double>(sw.part[p].length) + sw.part[p].thickness;
}

float& along(vector_2D_type& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Pushes the body out of a face on one axis (x = 0, y = 1): every tested part whose end lies
// within its radius of the face, on the far side of `direction` (+1 or -1), moves the body by
// the overshoot. Each correction lays the body out again, so later parts see the moved body.
void push_out_of_face(swimmer_type* s, int axis, double face, int direction) {
    for (int p = 0; p < s->num_parts; ++p) {
        const double limit = face + direction * part_radius(*s, p);
        const double end = along(s->part[p].end, axis);
        if (direction > 0 ? !(end < limit) : !(end > limit)) continue;
        along(s->position, axis) = static_cast<float>(along(s->position, axis) + (limit - end));
        along(s->brain.focus_direction, axis) += 0.5f * direction;
        Zel_normalize_2D(&s->brain.focus_direction);
        compute_anatomy(s->index);
        float& velocity = along(s->velocity, axis);
        if (velocity * direction < 0.0f) velocity = -velocity;
    }
}

// Returns true when the reference point is near the pool's edge on this axis (and was tested).
bool collide_with_edges(swimmer_type* s, int axis) {
    const float position = along(s->position, axis);
    if (position < -EDGE_TEST_DISTANCE) {
        push_out_of_face(s, axis, -EDGE, +1);
        return true;
    }
    if (position > EDGE_TEST_DISTANCE) {
        push_out_of_face(s, axis, EDGE, -1);
        return true;
    }
    return false;
}

// A wall pushes the body out across its axis, to the side of its centre line the body is on.
void collide_with_wall(swimmer_type* s, const pond_obstacle_type& o) {
    const int across = o.vertical ? 0 : 1;
    const double low = o.vertical ? o.left : o.bottom;
    const double high = o.vertical ? o.right : o.top;
    const double along_low = o.vertical ? o.bottom : o.left;
    const double along_high = o.vertical ? o.top : o.right;
    const double h = (high - low) * 0.5;
    const float along_position = along(s->position, 1 - across);
    if (!(along_low - h < along_position && along_position < along_high + h)) return;
    if (along(s->position, across) > low + h) {
        push_out_of_face(s, across, high, +1);
    } else {
        push_out_of_face(s, across, low, -1);
    }
}

void compute_obstacle_collisions(swimmer_type* s, const pond_obstacle_type& o) {
    const bool near =
        o.bottom - OBSTACLE_TEST_MARGIN < s->position.y && s->position.y < o.top + OBSTACLE_TEST_MARGIN &&
        o.left - OBSTACLE_TEST_MARGIN < s->position.x && s->position.x < o.right + OBSTACLE_TEST_MARGIN;
    if (near) collide_with_wall(s, o);
}

}  // namespace

// The water pushes back against each stroke; the strokes cost energy that returns to the pond.
// Each part's share of the length and its distance from the reference point are taken two parts
// at a time, its normal and the vector products as (x, y) lanes; the sums run part by part.
void compute_fluid_forces(int s) {
    swimmer_type& sw = swimmer_record(s);
    const double swim_cost = current_settings().swim_cost;
    double fraction[SWIMMER_PART_SLOTS + 1];
    double distance[SWIMMER_PART_SLOTS + 1];
    double inverse_distance[SWIMMER_PART_SLOTS + 1];
    vector_2D_type radial[SWIMMER_PART_SLOTS + 1];
    const Zel_lanes sum_lengths = Zel_lanes_splat(sw.sum_lengths);
    for (int p = 1; p <= sw.num_parts; p += 2) {
        // An odd last part fills the second lane with itself.
        const int q = p < sw.num_parts ? p + 1 : p;
        radial[p] = Zel_subtract_2D(sw.part[p].mid, sw.position);
        radial[q] = Zel_subtract_2D(sw.part[q].mid, sw.position);
        const float squared_p = radial[p].x * radial[p].x + radial[p].y * radial[p].y;
        const float squared_q = radial[q].x * radial[q].x + radial[q].y * radial[q].y;
        const Zel_lanes length = Zel_lanes_sqrt(Zel_lanes_of(squared_p, squared_q));
        const Zel_lanes inverse = Zel_lanes_splat(1.0) / length;
        const Zel_lanes share = Zel_lanes_of(sw.part[p].length, sw.part[q].length) / sum_lengths;
        distance[p] = Zel_first_lane(length);
        distance[p + 1] = Zel_second_lane(length);
        inverse_distance[p] = Zel_first_lane(inverse);
        inverse_distance[p + 1] = Zel_second_lane(inverse);
        fraction[p] = Zel_first_lane(share);
        fraction[p + 1] = Zel_second_lane(share);
    }
    Zel_lanes force = Zel_lanes_splat(0.0);
    double torque = 0.0;
    double lost = 0.0;
    for (int p = 1; p <= sw.num_parts; ++p) {
        const part_type& part = sw.part[p];
        const part_type& root = sw.part[part.root];
        const Zel_lanes v = Zel_lanes_of_difference(part.mid, part.old_mid);
        // (-(dy), dx) / length: the normal's x and y.
        const Zel_lanes normal = Zel_lanes_first_negated(Zel_lanes_swapped(Zel_lanes_of_vector(part.end) -
                                                                           Zel_lanes_of_vector(root.end))) /
                                 Zel_lanes_splat(part.length);
        const Zel_lanes along_normal = v * normal;
        const double stroke = (Zel_first_lane(along_normal) + Zel_second_lane(along_normal)) * fraction[p];
        const double cost = std::fabs(stroke) * swim_cost;
        sw.energy = static_cast<float>(sw.energy - cost);
        lost += cost;
        force = force + normal * Zel_lanes_splat(stroke);
        // The unit vector from the reference point to the midpoint, (0, 0) where they meet.
        const Zel_lanes unit = distance[p] <= 0.0
                                   ? Zel_lanes_splat(0.0)
                                   : Zel_lanes_rounded_to_float(Zel_lanes_of_vector(radial[p]) *
                                                                Zel_lanes_splat(inverse_distance[p]));
        const Zel_lanes crossed = Zel_lanes_swapped(unit) * v;
        torque += (Zel_first_lane(crossed) - Zel_second_lane(crossed)) * fraction[p] * TORQUE_FACTOR;
    }
    Zel_set_2D(&sw.velocity, sw.velocity.x - Zel_first_lane(force), sw.velocity.y - Zel_second_lane(force));
    sw.spin = static_cast<float>(sw.spin - torque);
    sw.spin = static_cast<float>(sw.spin * SPIN_DAMPING);
    if (sw.energy > 0.0f) {
        add_to_pond_energy_level(static_cast<float>(lost));
    } else {
        sw.energy = 0.0f;
    }
}

namespace {

void compute_physics(int s) {
    compute_fluid_forces(s);
    swimmer_type& sw = swimmer_record(s);
    compute_boundary_collisions(s);
    sw.position = Zel_add_2D(sw.position, sw.velocity);
    sw.orientation += sw.spin;
    if (sw.energy <= 0.0f) kill_swimmer_because(s, DEATH_STARVATION);
    if (sw.age % EFFICIENCY_PERIOD == 0) compute_energy_efficiency(s, 0);
}

void update_muscle_clock(int s) {
    swimmer_type& sw = swimmer_record(s);
    if (sw.age < OLD_AGE) {
        sw.timer_delta = static_cast<float>(sw.timer_delta + 0.01);
        if (sw.timer_delta > 1.0f) sw.timer_delta = 1.0f;
        // A starving paddlet's muscles slow down to its energy level, but not below 0.1.
        if (sw.energy < 1.0f) sw.timer_delta = sw.energy > 0.1f ? sw.energy : 0.1f;
    } else if (sw.age <= DEATH_AGE) {
        // Old age: the muscles run down to a stop over the last thousand frames.
        sw.timer_delta = static_cast<float>(1.0 - (sw.age - OLD_AGE) * 0.001);
    } else {
        kill_swimmer_because(s, DEATH_OLD_AGE);
    }
    sw.timer += sw.timer_delta;
}

void compute_swimmer(int s) {
    swimmer_record(s).age += 1;
    update_muscle_clock(s);
    compute_brain_behavior(s);
    compute_anatomy(s);
    compute_physics(s);
}

}  // namespace

void fetch_pond_walls() {
    get_pond_obstacle_1(&locomotion.pond_obstacle_1);
    get_pond_obstacle_2(&locomotion.pond_obstacle_2);
}

void compute_all_swimmers() {
    fetch_pond_walls();
    // A paddlet born this frame into a higher slot is computed in this frame too, and one that
    // died before its turn is not: the next living slot is looked up after each paddlet. While
    // one is computed, the next living one's hot block and the head of the one after it are on
    // their way into the cache.
    for (int s = first_living_slot_from(0); s < MAX_SWIMMERS; s = first_living_slot_from(s + 1)) {
        const int next = first_living_slot_from(s + 1);
        if (next < MAX_SWIMMERS) {
            const int after_next = first_living_slot_from(next + 1);
            if (after_next < MAX_SWIMMERS) prefetch_record_head(after_next);
            prefetch_hot_block(next);
        }
        compute_swimmer(s);
    }
}

void compute_anatomy(int s) {
    ZEL_ASSERT(s >= 0 && s < MAX_SWIMMERS);
    swimmer_type& sw = swimmer_record(s);
    sw.part[ROOT_PART].old_end = sw.part[ROOT_PART].end;
    sw.part[ROOT_PART].end = sw.position;
    sw.part[ROOT_PART].orientation = static_cast<float>(sw.orientation - get_moment_adjustment(sw));
    // The heading as the floats nearest the sine and cosine (1 * v is v, bit for bit).
    const double radians = sw.orientation * DEGREES_TO_RADIANS;
    double sine[2], cosine[2];
    Zel_approximate_sine_cosine_2(radians, radians, sine, cosine);
    sw.heading.x = Zel_checked_trig_scaled(sine[0], radians, library_sine, 1.0);
    sw.heading.y = Zel_checked_trig_scaled(cosine[0], radians, library_cosine, 1.0);
    // Positive when the wanted direction lies to the left of the heading.
    const double turning = Zel_dot_product_2D({-sw.heading.y, sw.heading.x}, sw.brain.focus_direction);
    swing_parts(sw, turning);
    place_parts(sw);
    calculate_center_of_mass(sw);
    adjust_to_center_of_mass(sw);
    calculate_center_of_mass(sw);
}

void compute_boundary_collisions(int s) {
    swimmer_type* sw = &swimmer_record(s);
    collide_with_edges(sw, 0);
    if (collide_with_edges(sw, 1)) return;
    // Near the top or bottom edge the walls are not tested.
    compute_obstacle_collisions(sw, locomotion.pond_obstacle_1);
    compute_obstacle_collisions(sw, locomotion.pond_obstacle_2);
}

void compute_energy_efficiency(int swimmer_index, int initializing) {
    ZEL_ASSERT(swimmer_index >= 0 && swimmer_index < MAX_SWIMMERS);
    swimmer_type& sw = swimmer_record(swimmer_index);
    if (initializing) {
        sw.energy_efficiency = 0.0f;
    } else {
        const double distance = Zel_distance_2D(sw.position, locomotion.reference_position[swimmer_index]);
        double burnt = static_cast<double>(locomotion.last_energy_level[swimmer_index]) - sw.energy;
        if (burnt < 0.0) burnt += FOOD_BIT_ENERGY;  // a meal in between: count one food bit
        const double divisor = burnt + 1.0;
        // A gain of exactly 51 would divide by zero; no efficiency can be measured then.
        sw.energy_efficiency = divisor == 0.0 ? 0.0f : static_cast<float>((distance * 0.01) / divisor);
    }
    locomotion.reference_position[swimmer_index] = sw.position;
    locomotion.last_energy_level[swimmer_index] = sw.energy;
}

void set_energy_efficiency_reference(int s, vector_2D_type position, float energy) {
    ZEL_ASSERT(s >= 0 && s < MAX_SWIMMERS);
    locomotion.reference_position[s] = position;
    locomotion.last_energy_level[s] = energy;
}

void get_energy_efficiency_reference(int s, vector_2D_type* position, float* energy) {
    ZEL_ASSERT(s >= 0 && s < MAX_SWIMMERS);
    *position = locomotion.reference_position[s];
    *energy = locomotion.last_energy_level[s];
}
