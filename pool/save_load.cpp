// Pool and paddlet files. Records are serialised field by field in little-endian order with
// zeroed padding, never by copying structs, so the format does not depend on the compiler.
// A pool file is checked whole (lengths, indices, enumerations, finite and bounded numbers)
// before the running pool is touched; saves go to a flushed temporary file in the target's
// folder that is then renamed over the target.
// Depends on the record accessors of the swimmers, food, pond, stats and microscope modules.
#define ZEL_MODULE "save_load"

#include "pool/save_load.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/Zel_assert.h"
#include "organisms/embryology.h"
#include "organisms/swimmers.h"
#include "pool/microscope.h"
#include "pool/stats.h"
#include "world/food.h"
#include "world/pond.h"
#ifdef _WIN32
#include "pool/save_load_win32.h"
#endif

namespace {

static_assert(sizeof(int) == 4 && sizeof(float) == 4 && sizeof(double) == 8);

// Record sizes from their fields as the file lays them out.
constexpr size_t INT_BYTES = 4;
constexpr size_t FLOAT_BYTES = 4;
constexpr size_t DOUBLE_BYTES = 8;
constexpr size_t VECTOR_BYTES = 2 * FLOAT_BYTES;
constexpr size_t RECTANGLE_BYTES = 6 * FLOAT_BYTES;
constexpr size_t MUSCLE_BYTES = 6 * FLOAT_BYTES;
constexpr size_t PART_BYTES =
    3 * INT_BYTES + SWIMMER_PART_SLOTS * INT_BYTES + 6 * FLOAT_BYTES + MUSCLE_BYTES + 4 * VECTOR_BYTES;
constexpr size_t WHIP_BYTES = 1 + 3 + FLOAT_BYTES + INT_BYTES + 4 * VECTOR_BYTES;
constexpr size_t BRAIN_BYTES = 1 + 3 + 13 * INT_BYTES + MAX_VISIBLE_NEIGHBORS * INT_BYTES + VECTOR_BYTES;
constexpr size_t SWIMMER_BYTES = 5 * INT_BYTES + 1 + 3 + 3 * INT_BYTES + 9 * FLOAT_BYTES + 4 * VECTOR_BYTES +
                                 NUM_GENES + WHIP_BYTES + SWIMMER_PART_SLOTS * PART_BYTES + BRAIN_BYTES + 1 +
                                 3;
constexpr size_t FOOD_BIT_BYTES = INT_BYTES + 2 * VECTOR_BYTES;
constexpr size_t CURSOR_DAB_BYTES = 1 + 3 + VECTOR_BYTES + 2 + 2;
constexpr size_t OBSTACLE_BYTES = 1 + 7 + 6 * DOUBLE_BYTES + 1 + 1 + 6;
constexpr size_t POND_BYTES = 2 * FLOAT_BYTES + CURSOR_DAB_BYTES + RECTANGLE_BYTES + 2 * OBSTACLE_BYTES;
constexpr size_t STATISTICS_BYTES =
    2 * INT_BYTES + RECTANGLE_BYTES + 2 * INT_BYTES + 8 * STATS_HISTORY_LENGTH * 4 + FLOAT_BYTES;
constexpr size_t MICROSCOPE_BYTES = INT_BYTES + 3 * FLOAT_BYTES + 3 * VECTOR_BYTES + 4 * FLOAT_BYTES + 1 + 3;

static_assert(PART_BYTES == 160);
static_assert(WHIP_BYTES == 44);
static_assert(BRAIN_BYTES == 144);
static_assert(SWIMMER_BYTES == SWIMMER_RECORD_BYTES && SWIMMER_BYTES == 4016);
static_assert(FOOD_BIT_BYTES == FOOD_BIT_RECORD_BYTES && FOOD_BIT_BYTES == 20);
static_assert(CURSOR_DAB_BYTES == 16);
static_assert(OBSTACLE_BYTES == 64);
static_assert(POND_BYTES == POND_RECORD_BYTES && POND_BYTES == 176);
static_assert(STATISTICS_BYTES == STATISTICS_RECORD_BYTES && STATISTICS_BYTES == 32044);
static_assert(MICROSCOPE_BYTES == MICROSCOPE_RECORD_BYTES && MICROSCOPE_BYTES == 60);
static_assert(POOL_FILE_FIXED_BYTES == 32300);
static_assert(pool_file_length(200, 800) == 851500);

// Limits of a sound file. Coordinates and energies far beyond anything the pool produces are
// refused, so that sums over the population and food sprouting stay within float and int range.
constexpr int MAX_GROWN_PARTS = MAX_SWIMMER_PARTS - 1;
constexpr float COORDINATE_LIMIT = 1.0e7f;
constexpr float ENERGY_LIMIT = 1.0e9f;
// Attraction scores divide a body's extent by that of 16 parts of the longest length.
constexpr float GREATEST_BODY_EXTENT = MAX_SWIMMER_PARTS * MAX_SWIMMER_PART_LENGTH;
constexpr float MIN_PART_MASS = MIN_SWIMMER_PART_LENGTH * MIN_SWIMMER_PART_THICKNESS;
constexpr float MAX_PART_MASS = MAX_SWIMMER_PART_LENGTH * MAX_SWIMMER_PART_THICKNESS;
// Muscle angles and phases, resting angles and spin stay far below float overflow when a
// frame multiplies and sums them; a body may have turned many times, but not without end.
constexpr float ANGLE_LIMIT = 1.0e6f;
constexpr float ORIENTATION_LIMIT = 1.0e9f;
constexpr float TIMER_LIMIT = 1.0e9f;
// Totals kept in the record (mass, sum of lengths) must be the sums of the parts they divide.
constexpr double TOTAL_TOLERANCE = 1.0e-3;
constexpr float MAX_MOMENT_FACTOR = 1.001f;
constexpr double MAX_FOCUS_LENGTH = 1.001;

// The single records after the paddlets and food bits, decoded once for checking and applying.
struct pool_tail_type {
    pond_type pond;
    statistics_type statistics;
    microscope_type microscope;
};

struct pool_header_type {
    uint32_t time;
    int32_t criterion;
    int32_t n;
    int32_t m;
};

// A pool image that passed its check, as check_pool hands it to apply_pool.
struct checked_pool_type {
    pool_header_type header;
    pool_tail_type tail;
};

// The file layer's working memory, kept here rather than on the stack (the records are large):
// whole-file images, each with room for one byte more than the longest file so that an
// over-long file is noticed; the last checked pool image; the families file last read; and
// whom to tell the user's notices.
struct file_layer_type {
    uint8_t pool_bytes[MAX_POOL_FILE_BYTES + 1];
    uint8_t families_bytes[MAX_FAMILIES_FILE_BYTES + 1];
    checked_pool_type checked;
    families_image_type families_read;
    void (*notice_reporter)(const char* notice);
};

file_layer_type files;

// std::bit_cast, which the page build's standard library does not have yet.
template <typename To, typename From>
To same_bits(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// Writes little-endian fields; padding and fields that carry nothing are zeros.
struct byte_writer {
    uint8_t* at;

    void byte(const uint8_t& v) { *at++ = v; }
    void flag(const bool& v) { *at++ = v ? 1 : 0; }
    template <typename E>
    void enum8(const E& v) {
        *at++ = static_cast<uint8_t>(static_cast<int8_t>(v));
    }
    void u16(const uint16_t& v) {
        *at++ = static_cast<uint8_t>(v);
        *at++ = static_cast<uint8_t>(v >> 8);
    }
    void u32(const uint32_t& v) {
        for (int i = 0; i < 4; ++i) *at++ = static_cast<uint8_t>(v >> (8 * i));
    }
    void i32(const int32_t& v) { u32(static_cast<uint32_t>(v)); }
    void f32(const float& v) { u32(same_bits<uint32_t>(v)); }
    void f64(const double& v) {
        const uint64_t bits = same_bits<uint64_t>(v);
        for (int i = 0; i < 8; ++i) *at++ = static_cast<uint8_t>(bits >> (8 * i));
    }
    void vec(const vector_2D_type& v) {
        f32(v.x);
        f32(v.y);
    }
    void skip(size_t n) {
        std::memset(at, 0, n);
        at += n;
    }
};

// Reads the same fields back. The caller has checked the length beforehand. A boolean byte
// other than 0 or 1, or a float or double that is not finite, marks the record unsound.
struct byte_reader {
    const uint8_t* at;
    bool sound = true;

    void byte(uint8_t& v) { v = *at++; }
    void flag(bool& v) {
        const uint8_t b = *at++;
        if (b > 1) sound = false;
        v = b == 1;
    }
    template <typename E>
    void enum8(E& v) {
        v = static_cast<E>(static_cast<int8_t>(*at++));
    }
    void u16(uint16_t& v) {
        v = static_cast<uint16_t>(at[0] | (at[1] << 8));
        at += 2;
    }
    void u32(uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(*at++) << (8 * i);
    }
    void i32(int32_t& v) {
        uint32_t bits;
        u32(bits);
        v = static_cast<int32_t>(bits);
    }
    void f32(float& v) {
        uint32_t bits;
        u32(bits);
        v = same_bits<float>(bits);
        if (!std::isfinite(v)) sound = false;
    }
    void f64(double& v) {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(*at++) << (8 * i);
        v = same_bits<double>(bits);
        if (!std::isfinite(v)) sound = false;
    }
    void vec(vector_2D_type& v) {
        f32(v.x);
        f32(v.y);
    }
    void skip(size_t n) { at += n; }
};

// Each transfer_ function walks one record in file order; with a byte_writer it writes the
// record (R const), with a byte_reader it fills it, so both directions share one layout.

template <typename Codec, typename R>
void transfer_part(Codec& c, R& p) {
    c.i32(p.root);
    c.i32(p.color);
    c.i32(p.num_decendents);
    for (auto& d : p.decendent) c.i32(d);
    c.f32(p.moment_factor);
    c.f32(p.resting_angle);
    c.f32(p.orientation);
    c.f32(p.length);
    c.f32(p.thickness);
    c.f32(p.mass);
    c.f32(p.muscle.frequency);
    c.f32(p.muscle.amp);
    c.f32(p.muscle.phase);
    c.f32(p.muscle.turn_amp_affector);
    c.f32(p.muscle.turn_phase_affector);
    c.f32(p.muscle.bend_angle);
    c.vec(p.mid);
    c.vec(p.end);
    c.vec(p.old_mid);
    c.vec(p.old_end);
}

template <typename Codec, typename R>
void transfer_whip(Codec& c, R& w) {
    c.byte(w.exists);
    c.skip(3);
    c.f32(w.length);
    c.i32(w.color);
    c.vec(w.p1);
    c.vec(w.p2);
    c.vec(w.v1);
    c.vec(w.v2);
}

template <typename Codec, typename R>
void transfer_brain(Codec& c, R& b) {
    c.enum8(b.state);
    c.skip(3);
    c.i32(b.ideal_mate_color);
    c.i32(b.ideal_food_color);
    c.i32(b.ideal_num_sexy_parts_in_mate);
    c.i32(b.feared_color);
    c.i32(b.ideal_prey_color);
    c.i32(b.attraction_criteria);
    c.i32(b.chosen_mate);
    c.i32(b.chosen_prey);
    c.i32(b.feared_paddlet);
    c.i32(b.chosen_food_bit);
    c.i32(b.mate_search_index);
    c.i32(b.sizing_up);
    c.i32(b.num_visible_neighbors);
    for (auto& n : b.visible_neighbor) c.i32(n);
    c.vec(b.focus_direction);
}

template <typename Codec, typename R>
void transfer_swimmer(Codec& c, R& s) {
    c.u32(s.age);
    c.i32(s.num_parts);
    c.i32(s.index);
    c.i32(s.mouth);
    c.i32(s.genital);
    c.flag(s.alive);
    c.skip(3);
    c.i32(s.num_offspring_as_pursuer);
    c.i32(s.num_offspring_as_pursued);
    c.i32(s.num_food_bits_eaten);
    c.f32(s.timer);
    c.f32(s.timer_delta);
    c.f32(s.color_shift);
    c.f32(s.energy);
    c.f32(s.energy_efficiency);
    c.f32(s.sum_lengths);
    c.f32(s.mass);
    c.f32(s.orientation);
    c.f32(s.spin);
    c.vec(s.position);
    c.vec(s.center_of_mass);
    c.vec(s.velocity);
    c.vec(s.heading);
    for (auto& g : s.dna.gene) c.byte(g);
    transfer_whip(c, s.whip);
    for (auto& p : s.part) transfer_part(c, p);
    transfer_brain(c, s.brain);
    c.enum8(s.diet);
    c.skip(3);
}

// Only colour and position of a bit travel; its velocity bytes are zero.
template <typename Codec, typename R>
void transfer_food_bit(Codec& c, R& b) {
    c.i32(b.color);
    c.vec(b.position);
    c.skip(VECTOR_BYTES);
}

template <typename Codec, typename R>
void transfer_rectangle(Codec& c, R& r) {
    c.f32(r.width);
    c.f32(r.height);
    c.f32(r.left);
    c.f32(r.bottom);
    c.f32(r.right);
    c.f32(r.top);
}

template <typename Codec, typename R>
void transfer_obstacle(Codec& c, R& o) {
    c.flag(o.vertical);
    c.skip(7);
    c.f64(o.left);
    c.f64(o.right);
    c.f64(o.bottom);
    c.f64(o.top);
    c.f64(o.grab_offset);
    c.f64(o.length);
    c.enum8(o.mouse_state);
    c.enum8(o.grab_part);
    c.skip(6);
}

template <typename Codec, typename R>
void transfer_pond(Codec& c, R& p) {
    c.f32(p.size);
    c.f32(p.energy_level);
    c.flag(p.cursor_dab.in);
    c.skip(3);
    c.vec(p.cursor_dab.position);
    c.u16(p.cursor_dab.clock);
    c.skip(2);
    transfer_rectangle(c, p.edge);
    transfer_obstacle(c, p.obstacle_1);
    transfer_obstacle(c, p.obstacle_2);
}

// The Graph flag, the window frame and the margin belong to the running window: zeros in a file.
template <typename Codec, typename R>
void transfer_statistics(Codec& c, R& s) {
    c.skip(INT_BYTES);
    c.i32(s.mate_preference_status);
    c.skip(RECTANGLE_BYTES);
    c.u32(s.time);
    c.i32(s.counter);
    for (auto& v : s.food_count) c.i32(v);
    for (auto& v : s.swimmer_count) c.i32(v);
    for (auto& v : s.energy_efficiency) c.f32(v);
    for (auto& v : s.food_energy) c.f32(v);
    for (auto& v : s.birth_rate) c.f32(v);
    for (auto& v : s.swimmer_energy) c.f32(v);
    for (auto& v : s.pond_energy) c.f32(v);
    for (auto& v : s.total_energy) c.f32(v);
    c.skip(FLOAT_BYTES);
}

template <typename Codec, typename R>
void transfer_microscope(Codec& c, R& m) {
    c.i32(m.timer);
    c.f32(m.size);
    c.f32(m.aspect_ratio);
    c.f32(m.zoom_velocity);
    c.vec(m.center);
    c.vec(m.autotracking_focus);
    c.vec(m.velocity);
    c.f32(m.left);
    c.f32(m.bottom);
    c.f32(m.right);
    c.f32(m.top);
    c.enum8(m.autotracking_style);
    c.skip(3);
}

bool in_range(int v, int low, int high) {
    return v >= low && v <= high;
}

bool bounded(double v, double limit) {
    return std::fabs(v) <= limit;
}

bool point_bounded(const vector_2D_type& p, double limit) {
    return bounded(p.x, limit) && bounded(p.y, limit);
}

bool is_colour(int c) {
    return in_range(c, 0, NUM_PART_COLORS - 1);
}

bool is_slot_or_none(int s) {
    return in_range(s, -1, MAX_SWIMMERS - 1);
}

bool close_to(double stored, double sum) {
    return std::fabs(stored - sum) <= TOTAL_TOLERANCE * sum;
}

bool muscle_is_sound(const muscle_type& m) {
    return bounded(m.frequency, ANGLE_LIMIT) && bounded(m.amp, ANGLE_LIMIT) &&
           bounded(m.phase, ANGLE_LIMIT) && bounded(m.turn_amp_affector, ANGLE_LIMIT) &&
           bounded(m.turn_phase_affector, ANGLE_LIMIT) && bounded(m.bend_angle, ANGLE_LIMIT);
}

// The body: the parts later code lays out, weighs, colours and compares.
bool body_is_sound(const swimmer_type& s) {
    if (!in_range(s.num_parts, 1, MAX_GROWN_PARTS)) return false;
    if (!in_range(s.mouth, 0, s.num_parts) || !in_range(s.genital, 0, s.num_parts)) return false;
    double sum_lengths = 0.0;
    double mass = 0.0;
    for (int p = 0; p <= s.num_parts; ++p) {
        const part_type& part = s.part[p];
        if (!point_bounded(part.mid, COORDINATE_LIMIT) || !point_bounded(part.end, COORDINATE_LIMIT) ||
            !point_bounded(part.old_mid, COORDINATE_LIMIT) ||
            !point_bounded(part.old_end, COORDINATE_LIMIT)) {
            return false;
        }
        if (p == ROOT_PART) continue;
        if (!in_range(part.root, 0, p - 1) || !is_colour(part.color)) return false;
        if (!(part.length >= MIN_SWIMMER_PART_LENGTH && part.length <= MAX_SWIMMER_PART_LENGTH)) return false;
        if (!(part.thickness >= MIN_SWIMMER_PART_THICKNESS && part.thickness <= MAX_SWIMMER_PART_THICKNESS)) {
            return false;
        }
        if (!(part.mass >= MIN_PART_MASS && part.mass <= MAX_PART_MASS)) return false;
        if (!muscle_is_sound(part.muscle) || !bounded(part.resting_angle, ANGLE_LIMIT) ||
            !bounded(part.orientation, ORIENTATION_LIMIT)) {
            return false;
        }
        // Part 1 carries no moment factor of its own.
        if (p >= 2 && !(part.moment_factor >= 0.0f && part.moment_factor <= MAX_MOMENT_FACTOR)) return false;
        sum_lengths += part.length;
        mass += part.mass;
    }
    if (!close_to(s.sum_lengths, sum_lengths) || !close_to(s.mass, mass)) return false;
    // A grown body spans at most the sum of its lengths; the attraction scores rely on it.
    for (int i = 1; i <= s.num_parts; ++i) {
        for (int j = i + 1; j <= s.num_parts; ++j) {
            const double dx = static_cast<double>(s.part[i].mid.x) - s.part[j].mid.x;
            const double dy = static_cast<double>(s.part[i].mid.y) - s.part[j].mid.y;
            if (static_cast<float>(std::sqrt(dx * dx + dy * dy)) > GREATEST_BODY_EXTENT) return false;
        }
    }
    return true;
}

// The brain: its state picks the code that runs, and its indices are followed into the arrays.
bool brain_is_sound(const swimmer_type& s) {
    const brain_type& b = s.brain;
    if (!in_range(b.state, RESTING, NUM_SWIMMER_STATES - 1)) return false;
    if (!in_range(s.diet, DIET_VEGETARIAN, DIET_NUM_DIETS - 1)) return false;
    if (!is_colour(b.ideal_mate_color) || !is_colour(b.ideal_food_color)) return false;
    if (!in_range(b.ideal_num_sexy_parts_in_mate, MIN_IDEAL_SEXY_PARTS, MAX_IDEAL_SEXY_PARTS)) return false;
    if (!is_slot_or_none(b.chosen_mate) || !is_slot_or_none(b.chosen_prey) ||
        !is_slot_or_none(b.feared_paddlet)) {
        return false;
    }
    if (!in_range(b.chosen_food_bit, -1, MAX_FOOD_BITS - 1)) return false;
    if (b.state == PURSUING_MATE && b.chosen_mate < 0) return false;
    if (b.state == FLEEING_FEARED_PADDLET && b.feared_paddlet < 0) return false;
    if (b.state == PURSUING_FOOD && s.diet == DIET_VEGETARIAN && b.chosen_food_bit < 0) return false;
    if (!in_range(b.num_visible_neighbors, 0, MAX_VISIBLE_NEIGHBORS - 1)) return false;
    for (int i = 0; i < b.num_visible_neighbors; ++i) {
        if (!in_range(b.visible_neighbor[i], 0, MAX_SWIMMERS - 1)) return false;
    }
    return true;
}

// The whole paddlet: its motion and clocks as well as its body and brain.
bool swimmer_is_sound(const swimmer_type& s) {
    const vector_2D_type& focus = s.brain.focus_direction;
    return s.alive && bounded(s.energy, ENERGY_LIMIT) && point_bounded(s.position, COORDINATE_LIMIT) &&
           point_bounded(s.center_of_mass, COORDINATE_LIMIT) && point_bounded(s.velocity, COORDINATE_LIMIT) &&
           bounded(s.orientation, ORIENTATION_LIMIT) && bounded(s.spin, ANGLE_LIMIT) &&
           bounded(s.timer, TIMER_LIMIT) && s.timer_delta >= 0.0f && s.timer_delta <= 1.0f &&
           std::hypot(static_cast<double>(focus.x), focus.y) <= MAX_FOCUS_LENGTH &&
           in_range(s.whip.exists, 0, 1) && body_is_sound(s) && brain_is_sound(s);
}

bool food_bit_is_sound(const food_bit_type& b) {
    return in_range(b.color, 0, NUM_FOOD_COLORS - 1) && point_bounded(b.position, COORDINATE_LIMIT);
}

// Walls lie within the pool, whose edge is fixed; food pushed out of a wall stays near the pool.
bool obstacle_is_sound(const pond_obstacle_type& o) {
    return in_range(o.mouse_state, ObstacleMouseStateNull, NumMouseObstacleMouseStates - 1) &&
           in_range(o.grab_part, ObstacleGrabPartNull, NumMouseObstacleGrabParts - 1) && o.left <= o.right &&
           o.bottom <= o.top && o.left >= POND_LEFT && o.right <= POND_RIGHT && o.bottom >= POND_BOTTOM &&
           o.top <= POND_TOP && bounded(o.length, COORDINATE_LIMIT) &&
           bounded(o.grab_offset, COORDINATE_LIMIT);
}

bool pond_is_sound(const pond_type& p) {
    return bounded(p.energy_level, ENERGY_LIMIT) && point_bounded(p.cursor_dab.position, COORDINATE_LIMIT) &&
           p.edge.left == POND_LEFT && p.edge.right == POND_RIGHT && p.edge.bottom == POND_BOTTOM &&
           p.edge.top == POND_TOP && obstacle_is_sound(p.obstacle_1) && obstacle_is_sound(p.obstacle_2);
}

bool statistics_are_sound(const statistics_type& s) {
    if (!in_range(s.counter, 0, STATS_LAST_SAMPLE)) return false;
    if (!in_range(s.mate_preference_status, 0, NUM_ATTRACTIONS - 1)) return false;
    for (int i = 0; i < STATS_HISTORY_LENGTH; ++i) {
        if (!in_range(s.food_count[i], 0, MAX_FOOD_BITS) || !in_range(s.swimmer_count[i], 0, MAX_SWIMMERS)) {
            return false;
        }
    }
    return true;
}

bool microscope_is_sound(const microscope_type& m) {
    return in_range(m.autotracking_style, MicroscopeAutotrackingStyleNull,
                    MicroscopeAutotrackingStyleNumMicroscopeAutotrackingStyles - 1) &&
           m.size >= MIN_MICROSCOPE_SIZE && m.size <= MAX_MICROSCOPE_SIZE &&
           point_bounded(m.center, COORDINATE_LIMIT) &&
           point_bounded(m.autotracking_focus, COORDINATE_LIMIT) &&
           point_bounded(m.velocity, COORDINATE_LIMIT);
}

// Whether a file whose version is not ours could be a pool file of another version: a small
// version number, a whole header, a paddlet count in range at its place in ours, and no more
// bytes than a full pool holds. Anything else (text, a picture, random bytes, a paddlet file)
// is no pool file at all, and is not called one of another version.
bool fits_another_version(const uint8_t* bytes, size_t length, int32_t version) {
    if (version < 1 || version > MAX_OTHER_VERSION_NUMBER) return false;
    if (length < POOL_FILE_HEADER_BYTES || length > MAX_POOL_FILE_BYTES || length == SWIMMER_FILE_BYTES)
        return false;
    byte_reader r{bytes + POOL_FILE_HEADER_BYTES - INT_BYTES};
    int32_t n = -1;
    r.i32(n);
    return in_range(n, 0, MAX_SWIMMERS);
}

// Checks everything; on success fills *checked with the header and the single records, for
// apply_pool.
FileResult check_pool(const uint8_t* bytes, size_t length, checked_pool_type* checked) {
    pool_header_type* const header = &checked->header;
    if (length < INT_BYTES) return FileResultDamaged;  // most likely a save of ours cut short
    byte_reader r{bytes};
    int32_t version;
    r.i32(version);
    if (version != CURRENT_VERSION_NUMBER)
        return fits_another_version(bytes, length, version) ? FileResultWrongVersion : FileResultNotThatKind;
    if (length < POOL_FILE_HEADER_BYTES) return FileResultDamaged;
    r.u32(header->time);
    r.i32(header->criterion);
    r.i32(header->n);
    if (!in_range(header->criterion, 0, NUM_ATTRACTIONS - 1)) return FileResultDamaged;
    if (!in_range(header->n, 0, MAX_SWIMMERS)) return FileResultDamaged;
    const size_t food_count_at = POOL_FILE_HEADER_BYTES + SWIMMER_BYTES * header->n;
    if (length < food_count_at + INT_BYTES) return FileResultDamaged;
    byte_reader count_reader{bytes + food_count_at};
    count_reader.i32(header->m);
    if (!in_range(header->m, 0, MAX_FOOD_BITS)) return FileResultDamaged;
    if (length != pool_file_length(header->n, header->m)) return FileResultDamaged;

    for (int s = 0; s < header->n; ++s) {
        swimmer_type record{};
        transfer_swimmer(r, record);
        if (!r.sound || !swimmer_is_sound(record)) return FileResultDamaged;
    }
    r.skip(INT_BYTES);
    for (int f = 0; f < header->m; ++f) {
        food_bit_type bit{};
        transfer_food_bit(r, bit);
        if (!r.sound || !food_bit_is_sound(bit)) return FileResultDamaged;
    }
    pool_tail_type& tail = checked->tail;
    tail = pool_tail_type{};
    transfer_pond(r, tail.pond);
    transfer_statistics(r, tail.statistics);
    transfer_microscope(r, tail.microscope);
    ZEL_ASSERT(r.at == bytes + length);
    if (!r.sound || !pond_is_sound(tail.pond) || !statistics_are_sound(tail.statistics) ||
        !microscope_is_sound(tail.microscope)) {
        return FileResultDamaged;
    }
    return FileResultOK;
}

// Replaces the running pool with a checked image: the living paddlets are packed into the
// lowest slots (their brains keep the slot numbers of the saved pool).
void apply_pool(const uint8_t* bytes, const checked_pool_type& checked, uint32_t* Time) {
    const pool_header_type& header = checked.header;
    const pool_tail_type& tail = checked.tail;
    *Time = header.time;
    set_attraction_criterion(static_cast<Attraction_criterion>(header.criterion));
    kill_all_swimmers();
    byte_reader r{bytes + POOL_FILE_HEADER_BYTES};
    for (int s = 0; s < header.n; ++s) {
        swimmer_type record{};
        transfer_swimmer(r, record);
        record.index = s;
        set_swimmer_data(s, &record);
        // The next efficiency measurement counts from here, not from the slot's previous paddlet.
        set_energy_efficiency_reference(s, record.position, record.energy);
    }
    r.skip(INT_BYTES);
    set_food_bit_count(header.m);
    for (int f = 0; f < header.m; ++f) {
        food_bit_type bit{};
        transfer_food_bit(r, bit);
        set_food_data(f, &bit);
    }
    // The pond's energy of the file replaces what the killed paddlets returned.
    set_pond_data(&tail.pond);
    set_stats_data(&tail.statistics);
    set_microscope_data(&tail.microscope);
    // Until a families file says otherwise, nobody's ancestry is known.
    hold_species_clock(header.time);
    make_living_swimmers_founders();
    release_species_clock();
}

// Renames `from` over `to`, replacing it (Windows' rename refuses to replace a file).
bool move_over(const char* from, const char* to) {
#ifdef _WIN32
    return windows_move_over(from, to);
#else
    return std::rename(from, to) == 0;
#endif
}

// The entry itself, not what a link points to (Windows has no links to follow here).
int stat_entry(const char* path, struct stat* found) {
#ifdef _WIN32
    return ::stat(path, found);
#else
    return ::lstat(path, found);
#endif
}

// Reads up to capacity bytes of a file; a missing file and an unreadable one are told apart.
// Only a regular file is read: the non-blocking open keeps a named pipe or a device from
// holding the program until someone writes to it.
FileResult read_whole_file(const char* name, uint8_t* bytes, size_t capacity, size_t* length) {
#ifdef _WIN32
    const int fd = ::open(name, O_RDONLY | O_BINARY);
#else
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
#endif
    if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? FileResultMissing : FileResultUnreadable;
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return FileResultUnreadable;
    }
    *length = 0;
    while (*length < capacity) {
        const ssize_t got = ::read(fd, bytes + *length, capacity - *length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return FileResultUnreadable;
        }
        if (got == 0) break;
        *length += static_cast<size_t>(got);
    }
    ::close(fd);
    return FileResultOK;
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of(PATH_SEPARATORS);
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string base_name_of(const std::string& path) {
    const size_t slash = path.find_last_of(PATH_SEPARATORS);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool all_digits(const char* text) {
    if (*text == '\0') return false;
    for (; *text != '\0'; ++text)
        if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
    return true;
}

// The process id in "<base>.saving-<id>-<attempt>", or 0 when `entry` is no such temporary.
long saving_process_of(const std::string& entry, const std::string& base) {
    const std::string prefix = base + SAVING_MARK;
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::string rest = entry.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == std::string::npos || dash > 9) return 0;
    const std::string id = rest.substr(0, dash);
    if (!all_digits(id.c_str()) || !all_digits(rest.c_str() + dash + 1)) return 0;
    const long pid = std::strtol(id.c_str(), nullptr, 10);
    return pid > 0 && pid <= INT_MAX ? pid : 0;
}

#ifndef _WIN32
bool write_all(int fd, const uint8_t* bytes, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// Makes a completed rename durable; a failure here does not undo the save.
void sync_folder_of(const char* name) {
    const std::string path(name);
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A process of another user answers EPERM: it runs too.
bool process_runs(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Removes the temporaries of `name` whose saving process no longer runs.
void remove_dead_temporaries_of(const std::string& name) {
    DIR* folder = ::opendir(folder_of(name).c_str());
    if (folder == nullptr) return;
    const std::string base = base_name_of(name);
    while (const dirent* entry = ::readdir(folder)) {
        const long pid = saving_process_of(entry->d_name, base);
        if (pid != 0 && !process_runs(pid)) ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

// Writes bytes to a new temporary file beside `name`, flushes it to disk and renames it over
// `name`. On any failure the temporary file is removed and `name` is left as it was. Returns 0
// or the error number of the step that failed.
int write_file_atomically(const char* name, const uint8_t* bytes, size_t length) {
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < WRITE_ATTEMPTS && fd < 0; ++attempt) {
        temporary =
            std::string(name) + SAVING_MARK + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    bool saved = write_all(fd, bytes, length) && ::fsync(fd) == 0;
    int error = saved ? 0 : errno;
    if (::close(fd) != 0 && saved) {
        saved = false;
        error = errno;
    }
    if (saved && std::rename(temporary.c_str(), name) != 0) {
        saved = false;
        error = errno;
    }
    if (!saved) {
        ::unlink(temporary.c_str());
        return error != 0 ? error : EIO;
    }
    sync_folder_of(name);
    return 0;
}

#else

// MoveFileExA writes the move through before it returns.
void sync_folder_of(const char*) {}

void remove_dead_temporaries_of(const std::string& name) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder_of(name), error);
    if (error) return;
    const std::string base = base_name_of(name);
    for (const std::filesystem::directory_entry& entry : entries) {
        const long pid = saving_process_of(entry.path().filename().string(), base);
        if (pid != 0 && !windows_process_runs(pid)) std::filesystem::remove(entry.path(), error);
    }
}

#endif

constexpr char FAMILIES_TAG[8] = {'B', 'R', 'M', 'F', 'A', 'M', '0', '1'};
constexpr char FAMILIES_WITH_SPECIES_TAG[8] = {'B', 'R', 'M', 'F', 'A', 'M', '0', '2'};
constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;

void tell_user(const std::string& notice) {
    if (files.notice_reporter != nullptr) files.notice_reporter(notice.c_str());
}

std::string families_name_of(const char* pool_name) {
    return std::string(pool_name) + FAMILIES_FILE_SUFFIX;
}

std::string pending_families_name_of(const char* pool_name) {
    return std::string(pool_name) + FAMILIES_PENDING_SUFFIX;
}

// What the families file `name` says about a pool file of this hash.
FamiliesFileResult read_families_named(const std::string& name, uint64_t pool_hash,
                                       families_image_type* image) {
    size_t length = 0;
    const FileResult result =
        read_whole_file(name.c_str(), files.families_bytes, sizeof files.families_bytes, &length);
    if (result == FileResultMissing) return FamiliesFileMissing;
    if (result != FileResultOK || !read_families_image(files.families_bytes, length, image))
        return FamiliesFileDamaged;
    return image->pool_hash == pool_hash ? FamiliesFileMatches : FamiliesFileOtherPool;
}

void put_u64(uint8_t* at, uint64_t v) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t get_u64(const uint8_t* at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | at[i];
    return v;
}

// A lineage that a pool could have produced with serials below next_serial.
bool lineage_is_sound(const lineage_type& l, uint64_t next_serial) {
    const bool founder = l.first_parent == 0 && l.second_parent == 0;
    return l.serial != 0 && l.serial < next_serial && l.family != 0 && l.family <= l.serial &&
           l.first_parent < l.serial && l.second_parent < l.serial && (founder || l.generation > 0) &&
           (!founder || (l.generation == 0 && l.family == l.serial));
}

// A pool that was saved without its families: the old families files go, so that none can be
// read with the new pool file, and one line says why.
void report_families_not_kept(const char* pool_name, const std::string& why) {
    const std::string name = families_name_of(pool_name);
    ::unlink(name.c_str());
    ::unlink(pending_families_name_of(pool_name).c_str());
    tell_user(name + ": cannot be written (" + why + "); the pool was saved without its families");
}

// The longest file name a save of `name` makes: the pending families file's temporary.
size_t longest_name_a_save_makes(const char* name) {
    const std::string temporary = base_name_of(pending_families_name_of(name)) + SAVING_MARK +
                                  std::to_string(INT_MAX) + "-" + std::to_string(WRITE_ATTEMPTS - 1);
    return temporary.size();
}

// A save stopped between its renames left the families under the second name. When they belong
// to the pool file now on disk they take their own name (the next save's first step would
// replace them); otherwise the pool was never replaced and they belong to no pool.
void finish_interrupted_save(const char* name) {
    const std::string pending = pending_families_name_of(name);
    struct stat existing;
    if (stat_entry(pending.c_str(), &existing) != 0) return;
    size_t length = 0;
    const bool pool_read =
        read_whole_file(name, files.pool_bytes, sizeof files.pool_bytes, &length) == FileResultOK;
    if (pool_read &&
        read_families_named(pending, pool_bytes_hash(files.pool_bytes, length), &files.families_read) ==
            FamiliesFileMatches &&
        move_over(pending.c_str(), families_name_of(name).c_str())) {
        sync_folder_of(name);
        return;
    }
    ::unlink(pending.c_str());
}

// The pool file and its families file are replaced so that a load finds a matching pair at
// every moment: the new families go in first under the second name the loader tries (the old
// pair still matches), then the pool (the new pair matches through the second name), and last
// the families take their own name.
pool_save_outcome save_pool_and_families(const char* name, size_t length) {
    const std::string pending = pending_families_name_of(name);
    const size_t families_length = write_families_image(pool_bytes_hash(files.pool_bytes, length),
                                                        files.families_bytes, sizeof files.families_bytes);
    // A families file its own loader would refuse is not written (serials past what a file holds).
    const bool families_sound =
        read_families_image(files.families_bytes, families_length, &files.families_read);
    const int families_error =
        families_sound ? write_file_atomically(pending.c_str(), files.families_bytes, families_length)
                       : EOVERFLOW;
    const int pool_error = write_file_atomically(name, files.pool_bytes, length);
    if (pool_error != 0) {
        if (families_error == 0) ::unlink(pending.c_str());
        return {FileResultUnwritable, true, pool_error};
    }
    const bool families_kept = families_error == 0;
    if (!families_kept) {
        report_families_not_kept(name, families_sound
                                           ? pending + ": " + std::strerror(families_error)
                                           : "its birth serials have run past what the file holds");
    } else if (move_over(pending.c_str(), families_name_of(name).c_str())) {
        sync_folder_of(name);
    }
    // A failed last rename leaves the new families under the second name, where loads find them.
    return {FileResultOK, families_kept};
}

// Lineages from the families file beside a pool file just loaded, when it belongs to it; returns
// what was found there.
FamiliesFileResult adopt_families_beside(const char* pool_name, const uint8_t* pool_bytes,
                                         size_t pool_length) {
    FamiliesFileResult result = read_families_file(pool_name, pool_bytes, pool_length, &files.families_read);
    if (result == FamiliesFileMatches && files.families_read.count != get_number_of_swimmers())
        result = FamiliesFileOtherPool;
    if (result == FamiliesFileDamaged)
        tell_user("ignoring the damaged families file '" + families_name_of(pool_name) + "'");
    if (result != FamiliesFileMatches) return result;
    const families_image_type& read = files.families_read;
    for (int s = 0; s < read.count; ++s) set_swimmer_lineage(s, read.lineage[s]);
    set_next_birth_serial(read.next_serial);
    // A file of the first version keeps the species the load gave the paddlets as founders.
    if (read.has_species) {
        clear_species_table(read.next_species);
        for (int k = 0; k < read.species_count; ++k) restore_species_entry(read.species_table[k]);
        for (int s = 0; s < read.count; ++s) set_swimmer_species(s, read.species[s]);
        count_species_members();
    }
    return result;
}

}  // namespace

size_t write_pool_image(uint32_t Time, uint8_t* bytes, size_t capacity) {
    const int n = get_number_of_swimmers();
    const int m = number_of_food_bits();
    const size_t length = pool_file_length(n, m);
    ZEL_ASSERT(capacity >= length);
    byte_writer w{bytes};
    w.i32(CURRENT_VERSION_NUMBER);
    w.u32(Time);
    w.i32(static_cast<int32_t>(get_attraction_criterion()));
    w.i32(n);
    swimmer_type record;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        if (!get_swimmer_alive(s)) continue;
        get_swimmer_data(s, &record);
        transfer_swimmer(w, record);
    }
    w.i32(m);
    for (int f = 0; f < m; ++f) {
        food_bit_type bit{};
        get_food_data_for_saving_file(f, &bit);
        transfer_food_bit(w, bit);
    }
    pool_tail_type saved{};
    get_pond_data_for_saving_file(&saved.pond);
    get_stats_data_for_saving_file(&saved.statistics);
    get_microscope_data_for_saving_file(&saved.microscope);
    transfer_pond(w, saved.pond);
    transfer_statistics(w, saved.statistics);
    transfer_microscope(w, saved.microscope);
    ZEL_ASSERT(w.at == bytes + length);
    return length;
}

FileResult check_pool_image(const uint8_t* bytes, size_t length) {
    return check_pool(bytes, length, &files.checked);
}

FileResult read_pool_image(const uint8_t* bytes, size_t length, uint32_t* Time) {
    const FileResult result = check_pool(bytes, length, &files.checked);
    if (result == FileResultOK) apply_pool(bytes, files.checked, Time);
    return result;
}

FileResult read_swimmer_image(const uint8_t* bytes, size_t length, dna_type* dna) {
    // An empty file is most likely a save of ours cut short; any other length is another kind of file.
    if (length == 0) return FileResultDamaged;
    if (length != SWIMMER_FILE_BYTES) return FileResultNotThatKind;
    std::memcpy(dna->gene, bytes, SWIMMER_FILE_BYTES);
    return FileResultOK;
}

pool_save_outcome save_pool_file(uint32_t Time, const char* name) {
    // Every name the save needs must fit, or it would stop half done (the pool without families).
    if (longest_name_a_save_makes(name) > MAX_FILE_NAME_BYTES)
        return {FileResultUnwritable, true, ENAMETOOLONG};
    remove_stale_save_temporaries(name);
    finish_interrupted_save(name);
    const size_t length = write_pool_image(Time, files.pool_bytes, sizeof files.pool_bytes);
    return save_pool_and_families(name, length);
}

bool process_still_runs(long pid) {
#ifdef _WIN32
    return windows_process_runs(pid);
#else
    return process_runs(pid);
#endif
}

std::string pool_save_failure_reason(const pool_save_outcome& outcome) {
    return outcome.error != 0 ? std::strerror(outcome.error) : "cannot be written";
}

void set_file_notice_reporter(void (*report)(const char* notice)) {
    files.notice_reporter = report;
}

void remove_stale_save_temporaries(const char* name) {
    for (const std::string& file :
         {std::string(name), families_name_of(name), pending_families_name_of(name)})
        remove_dead_temporaries_of(file);
}

pool_load_outcome load_pool_file(uint32_t* Time, const char* name) {
    size_t length = 0;
    FileResult result = read_whole_file(name, files.pool_bytes, sizeof files.pool_bytes, &length);
    if (result == FileResultOK) result = read_pool_image(files.pool_bytes, length, Time);
    if (result != FileResultOK) return {result, FamiliesFileMissing};
    return {result, adopt_families_beside(name, files.pool_bytes, length)};
}

FileResult save_swimmer_file(const dna_type* dna, const char* name) {
    remove_dead_temporaries_of(name);
    const bool saved = write_file_atomically(name, dna->gene, SWIMMER_FILE_BYTES) == 0;
    return saved ? FileResultOK : FileResultUnwritable;
}

FileResult load_swimmer_file(dna_type* dna, const char* name) {
    uint8_t bytes[SWIMMER_FILE_BYTES + 1];
    size_t length = 0;
    const FileResult result = read_whole_file(name, bytes, sizeof bytes, &length);
    return result == FileResultOK ? read_swimmer_image(bytes, length, dna) : result;
}

paddlet_load_outcome load_swimmer(const char name[], vector_2D_type position) {
    const int slot = reincarnate_dead_swimmer();
    if (slot == -1) return {-1, FileResultOK};
    dna_type dna;
    const FileResult result = load_swimmer_file(&dna, name);
    if (result == FileResultOK) a_loaded_swimmer_is_born(slot, dna, position);
    return {slot, result};
}

FileResult save_swimmer(int index, const char name[]) {
    swimmer_type record;
    get_swimmer_data(index, &record);
    return save_swimmer_file(&record.dna, name);
}

namespace {

// Renames `name` to the first unused "<name><suffix><k>".
bool set_aside_file(const char* name, const char* suffix, char* set_aside_name, size_t capacity) {
    for (int k = 1; k < 1000; ++k) {
        const std::string candidate = std::string(name) + suffix + std::to_string(k);
        struct stat existing;
        if (stat_entry(candidate.c_str(), &existing) == 0 || errno != ENOENT) continue;
        if (std::rename(name, candidate.c_str()) != 0) return false;
        if (set_aside_name != nullptr && capacity > 0)
            std::snprintf(set_aside_name, capacity, "%s", candidate.c_str());
        return true;
    }
    return false;
}

}  // namespace

bool set_aside_damaged_file(const char* name, char* set_aside_name, size_t capacity) {
    return set_aside_file(name, ".damaged-", set_aside_name, capacity);
}

bool set_aside_other_version_file(const char* name, char* set_aside_name, size_t capacity) {
    return set_aside_file(name, ".other-version-", set_aside_name, capacity);
}

uint64_t pool_bytes_hash(const uint8_t* bytes, size_t length) {
    uint64_t hash = FNV_OFFSET;
    for (size_t i = 0; i < length; ++i) hash = (hash ^ bytes[i]) * FNV_PRIME;
    return hash;
}

size_t write_families_image(uint64_t pool_hash, uint8_t* bytes, size_t capacity) {
    const int n = get_number_of_swimmers();
    const int m = get_species_table_size();
    const size_t length = families_file_length_with_species(n, m);
    ZEL_ASSERT(capacity >= length);
    std::memcpy(bytes, FAMILIES_WITH_SPECIES_TAG, sizeof FAMILIES_WITH_SPECIES_TAG);
    put_u64(bytes + 8, pool_hash);
    put_u64(bytes + 16, get_next_birth_serial());
    byte_writer w{bytes + 24};
    w.i32(n);
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        if (!get_swimmer_alive(s)) continue;
        const lineage_type l = get_swimmer_lineage(s);
        for (uint64_t v : {l.serial, l.first_parent, l.second_parent, l.family}) {
            put_u64(w.at, v);
            w.at += 8;
        }
        w.u32(l.generation);
        put_u64(w.at, get_swimmer_species(s));
        w.at += 8;
    }
    put_u64(w.at, get_next_species_id());
    w.at += 8;
    w.i32(m);
    for (int k = 0; k < m; ++k) {
        const species_entry_type entry = get_species_entry(k);
        put_u64(w.at, entry.id);
        put_u64(w.at + 8, entry.parent);
        w.at += 16;
        w.u32(entry.arose);
        *w.at++ = entry.members > 0 ? 1 : 0;
        std::memcpy(w.at, entry.representative.gene, NUM_GENES);
        w.at += NUM_GENES;
    }
    put_u64(w.at, pool_bytes_hash(bytes, length - 8));
    return length;
}

namespace {

uint32_t get_u32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24));
}

// The species table of a second-version file, from `at`: ids rising and below the next id,
// each parent older than its child, no more than the table holds, and exactly the species of
// the listed paddlets marked alive.
bool read_species_table(const uint8_t* at, size_t left, families_image_type* image) {
    if (left < SPECIES_TABLE_HEADER_BYTES) return false;
    image->next_species = get_u64(at);
    const int32_t m = static_cast<int32_t>(get_u32(at + 8));
    if (m < 0 || m > MAX_SPECIES || left != SPECIES_TABLE_HEADER_BYTES + SPECIES_RECORD_BYTES * m)
        return false;
    if (image->next_species < 1 || image->next_species > MAX_NEXT_BIRTH_SERIAL) return false;
    image->species_count = m;
    at += SPECIES_TABLE_HEADER_BYTES;
    for (int k = 0; k < m; ++k, at += SPECIES_RECORD_BYTES) {
        species_entry_type& entry = image->species_table[k];
        entry.id = get_u64(at);
        entry.parent = get_u64(at + 8);
        entry.arose = get_u32(at + 16);
        entry.members = 0;
        if (at[20] > 1) return false;
        std::memcpy(entry.representative.gene, at + 21, NUM_GENES);
        const uint64_t previous = k == 0 ? 0 : image->species_table[k - 1].id;
        if (entry.id <= previous || entry.id >= image->next_species || entry.parent >= entry.id) return false;
    }
    // Each paddlet's species must be listed; the members are counted to compare with the marks.
    for (int s = 0; s < image->count; ++s) {
        int low = 0, high = m - 1, found = -1;
        while (low <= high && found < 0) {
            const int middle = (low + high) / 2;
            const uint64_t id = image->species_table[middle].id;
            if (id == image->species[s]) found = middle;
            if (id < image->species[s]) low = middle + 1;
            if (id > image->species[s]) high = middle - 1;
        }
        if (found < 0) return false;
        ++image->species_table[found].members;
    }
    at -= SPECIES_RECORD_BYTES * m;
    for (int k = 0; k < m; ++k, at += SPECIES_RECORD_BYTES)
        if ((at[20] == 1) != (image->species_table[k].members > 0)) return false;
    return true;
}

}  // namespace

bool read_families_image(const uint8_t* bytes, size_t length, families_image_type* image) {
    if (length < families_file_length(0)) return false;
    const bool with_species =
        std::memcmp(bytes, FAMILIES_WITH_SPECIES_TAG, sizeof FAMILIES_WITH_SPECIES_TAG) == 0;
    if (!with_species && std::memcmp(bytes, FAMILIES_TAG, sizeof FAMILIES_TAG) != 0) return false;
    byte_reader r{bytes + 24};
    int32_t n = 0;
    r.i32(n);
    const size_t record_bytes = LINEAGE_RECORD_BYTES + (with_species ? SPECIES_OF_PADDLET_BYTES : 0);
    const size_t records_end = FAMILIES_FILE_HEADER_BYTES + record_bytes * static_cast<size_t>(n < 0 ? 0 : n);
    if (n < 0 || n > MAX_SWIMMERS || length < records_end + 8) return false;
    if (!with_species && length != families_file_length(static_cast<size_t>(n))) return false;
    if (get_u64(bytes + length - 8) != pool_bytes_hash(bytes, length - 8)) return false;
    image->pool_hash = get_u64(bytes + 8);
    image->next_serial = get_u64(bytes + 16);
    image->count = n;
    image->has_species = with_species;
    if (image->next_serial < 1 || image->next_serial > MAX_NEXT_BIRTH_SERIAL) return false;
    const uint8_t* at = bytes + FAMILIES_FILE_HEADER_BYTES;
    for (int s = 0; s < n; ++s, at += record_bytes) {
        lineage_type& l = image->lineage[s];
        l = {get_u64(at), get_u64(at + 8), get_u64(at + 16), get_u64(at + 24), get_u32(at + 32)};
        if (!lineage_is_sound(l, image->next_serial)) return false;
        image->species[s] = with_species ? get_u64(at + LINEAGE_RECORD_BYTES) : 0;
    }
    return !with_species || read_species_table(at, length - 8 - records_end, image);
}

// A save stopped between its renames leaves the matching families under the second name.
FamiliesFileResult read_families_file(const char* pool_name, const uint8_t* pool_bytes, size_t pool_length,
                                      families_image_type* image) {
    const uint64_t pool_hash = pool_bytes_hash(pool_bytes, pool_length);
    const FamiliesFileResult result = read_families_named(families_name_of(pool_name), pool_hash, image);
    if (result == FamiliesFileMatches) return result;
    if (read_families_named(pending_families_name_of(pool_name), pool_hash, image) == FamiliesFileMatches)
        return FamiliesFileMatches;
    return result;
}
static_assert(sizeof(families_image_type::lineage) / sizeof(lineage_type) == MAX_SWIMMERS);
