// brinemere-cli inspect: the pool loaded as start-up would load it and summarised; the file is
// only read.
#include "app/cli_summary.h"

#include <algorithm>
#include <string>

#include "app/cli_options.h"
#include "app/cli_output.h"
#include "app/cli_start.h"
#include "driver/control.h"
#include "organisms/families.h"
#include "organisms/species.h"
#include "organisms/swimmers.h"
#include "pool/microscope.h"
#include "pool/stats.h"
#include "ui/run_state.h"
#include "world/food.h"
#include "world/pond.h"

namespace {

struct inspect_command_state_type {
    std::string pool_file;
    statistics_type latest_statistics;
    // The families found among the living, in the order found, and their living paddlets.
    uint64_t family_of[MAX_SWIMMERS];
    int members[MAX_SWIMMERS];
};

inspect_command_state_type inspect_state;

// The statistics sample at index i as a JSON object.
json sample_json(const statistics_type& stats, int i) {
    return {{"paddlets", stats.swimmer_count[i]},
            {"food_bits", stats.food_count[i]},
            {"pond_energy", json_float(stats.pond_energy[i])},
            {"food_energy", json_float(stats.food_energy[i])},
            {"paddlet_energy", json_float(stats.swimmer_energy[i])},
            {"total_energy", json_float(stats.total_energy[i])},
            {"mean_efficiency", json_float(stats.energy_efficiency[i])},
            {"mean_offspring", json_float(stats.birth_rate[i])}};
}

// Families of the living paddlets when the pool file has its families file, else null.
json families_json() {
    if (startup_families_file_result() != FamiliesFileMatches) return nullptr;
    uint64_t* const family_of = inspect_state.family_of;
    int* const members = inspect_state.members;
    int distinct = 0;
    uint32_t highest_generation = 0;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        if (!get_swimmer_alive(s)) continue;
        const lineage_type l = get_swimmer_lineage(s);
        highest_generation = std::max(highest_generation, l.generation);
        int k = 0;
        while (k < distinct && family_of[k] != l.family) ++k;
        if (k == distinct) {
            family_of[distinct] = l.family;
            members[distinct++] = 0;
        }
        ++members[k];
    }
    int largest = -1;
    for (int k = 0; k < distinct; ++k)
        if (largest < 0 || members[k] > members[largest]) largest = k;
    return {
        {"count", distinct},
        {"largest_family",
         largest < 0 ? json(nullptr) : json{{"family", family_of[largest]}, {"paddlets", members[largest]}}},
        {"highest_generation", highest_generation},
        {"births", get_next_birth_serial() - 1}};
}

// Species of the living paddlets: how many, the largest and how many species there were, as the
// families file kept them (or as the load assigned them to the paddlets as founders).
json species_json() {
    const uint64_t largest = get_largest_species();
    const species_entry_type* entry = find_species(largest);
    return {{"alive", get_number_of_species_alive()},
            {"largest_species",
             entry == nullptr ? json(nullptr) : json{{"species", largest}, {"paddlets", entry->members}}},
            {"arisen", get_next_species_id() - 1},
            {"kept_with_the_pool", startup_families_file_result() == FamiliesFileMatches}};
}

// The criterion by its name, or by its number when it has none.
json criterion_json(Attraction_criterion criterion) {
    const std::string name = criterion_name(criterion);
    return criterion_of_name(name) == criterion ? json(name) : json(static_cast<int>(criterion));
}

}  // namespace

CLI::App* add_inspect_command(CLI::App* app) {
    CLI::App* inspect = app->add_subcommand("inspect", "Print a JSON summary of a pool file.");
    inspect->add_option("FILE", inspect_state.pool_file, "Pool file (.brm)")->required()->check(FILE_NAME);
    return inspect;
}

int execute_inspect_command() {
    choose_fixed_start();
    const int started = start_pool(inspect_state.pool_file);
    if (started != 0) return started;

    statistics_type& latest_statistics = inspect_state.latest_statistics;
    get_statistics_data(&latest_statistics);
    json latest = nullptr;
    if (latest_statistics.counter > 0) {
        latest = {{"time", latest_statistics.time}};
        latest.update(sample_json(latest_statistics, latest_statistics.counter));
    }
    microscope_type view;
    get_microscope_data_for_saving_file(&view);
    const json summary = {{"version", CURRENT_VERSION_NUMBER},
                          {"time", get_time()},
                          {"criterion", criterion_json(get_attraction_criterion())},
                          {"paddlets", get_number_of_swimmers()},
                          {"extinct", get_number_of_swimmers() == 0},
                          {"food_bits", number_of_food_bits()},
                          {"pond_energy", json_float(pond_energy_level())},
                          {"paddlet_energy", json_float(measure_swimmer_energy())},
                          {"statistics", {{"counter", latest_statistics.counter}, {"latest_sample", latest}}},
                          {"microscope",
                           {{"center", {{"x", json_float(view.center.x)}, {"y", json_float(view.center.y)}}},
                            {"size", json_float(view.size)}}},
                          {"families", families_json()},
                          {"species", species_json()}};
    terminate();
    return print_json_line(summary);
}
