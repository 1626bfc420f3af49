// Settings: the quantities an experimenter varies between runs (mutation, food supply, the size
// of a new population, how strongly selection acts). Each has a name, its built-in value as the
// default, a range and one line saying what it does. At the defaults every run is the same, to
// the bit, as with the values compiled in. A pool file cannot hold them: a loaded pool runs
// under whatever settings the program was given.
#pragma once

#include <cstdint>
#include <string>

// One line per setting: type (the type the simulation computes with), name, default, lowest,
// highest, what it does. A new setting is one more line here; its users read
// current_settings().name.
#define BRINEMERE_SETTINGS(X)                                                                                \
    X(double, mutation_rate, 0.02, 0.0, 1.0, "chance that each gene a child inherits is mutated")            \
    X(double, mutation_amplitude, 256.0, 1.0, 256.0,                                                         \
      "a mutation moves a gene by the whole part of u1 x u2 x this (u: uniform draws); below 256 gentler")   \
    X(double, crossover_rate, 0.2, 0.0, 1.0,                                                                 \
      "chance before each gene that the child's copy switches to the other parent")                          \
    X(int, initial_population, 200, 1, 999,                                                                  \
      "paddlets of the first pool and of every fresh start (each takes 50 units from the pond)")             \
    X(float, pool_energy, 50000.0f, 1000.0f, 1000000.0f,                                                     \
      "energy of pond, food and paddlets together, restored every 100 frames: the pool's carrying capacity") \
    X(int, food_sprout_interval, 21, 1, 100000, "frames from one new food bit to the next (food growth)")    \
    X(int, food_max_bits, 2000, 0, 2000, "the most food bits the pool holds at once")                        \
    X(double, swim_cost, 0.01, 0.0, 1.0,                                                                     \
      "energy a stroke costs per unit of stroke: how hard selection presses on swimming well")               \
    X(float, hunger_threshold, 50.0f, 0.0f, 100000.0f,                                                       \
      "below this energy a paddlet looks for food, above it for a mate")                                     \
    X(double, view_distance, 300.0, 10.0, 2800.0,                                                            \
      "how far a paddlet sees food and other paddlets (walls hide what lies behind them)")                   \
    X(int, mate_candidates, 19, 1, 19,                                                                       \
      "the most paddlets in sight (by slot order) a chooser ranks: how choosy mate choice is")               \
    X(double, species_distance, 0.12, 0.0, 1.0,                                                              \
      "how far apart (0..1) two genomes may lie and share a species; changes the species, never the pool")

struct settings_type {
#define BRINEMERE_SETTING_FIELD(type, name, value, low, high, text) type name;
    BRINEMERE_SETTINGS(BRINEMERE_SETTING_FIELD)
#undef BRINEMERE_SETTING_FIELD
};

// What a listing or a manifest shows of one setting.
struct setting_description_type {
    const char* name;
    const char* what;
    bool whole_number;  // an int setting: values must be whole
    double default_value;
    double lowest;
    double highest;
    double value;  // as the settings stand now
};

// The settings as they stand (the defaults until a setting is applied).
const settings_type& current_settings();
int number_of_settings();
setting_description_type describe_setting(int index);
// Every setting back to its default.
void reset_settings();
// Applies "NAME=VALUE"; false with the reason (unknown name, not a number, out of range, not
// whole) when it is refused, and then nothing changes.
bool apply_setting_text(const std::string& assignment, std::string* problem);
// The shortest decimal text that reads back as `value` ("0.02", "200", "50000").
std::string setting_value_text(double value);
