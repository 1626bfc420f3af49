// Settings: the table refuses what it cannot hold, and a changed setting changes what it says it
// does (the determinism tests hold the defaults to today's pools byte for byte).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/Zel_randomizer.h"
#include "core/settings.h"
#include "driver/control.h"
#include "genetics/genetics.h"
#include "organisms/swimmers.h"
#include "pool/save_load.h"
#include "ui/run_state.h"
#include "world/food.h"
#include "world/pond.h"

namespace {

uint32_t clock_reading() {
    return 1234567;
}

// Runs `measure` after a fresh start-up under `settings` and `frames` frames, in a child
// process (a start-up reads module state only a new process has fresh); NaN if it failed.
double measured_in_new_process(const std::vector<std::string>& settings, int frames, double (*measure)()) {
    int channel[2];
    if (pipe(channel) != 0) return NAN;
    const pid_t child = fork();
    if (child == 0) {
        double value = NAN;
        std::string problem;
        bool applied = true;
        for (const std::string& s : settings) applied = applied && apply_setting_text(s, &problem);
        if (applied) {
            Zel_set_random_state(1);
            set_control_clock_sources({clock_reading, nullptr});
            set_autosave_file_name(nullptr);
            start_without_window();
            for (int i = 0; i < frames; ++i) compute();
            value = measure();
        }
        const ssize_t written = write(channel[1], &value, sizeof value);
        _exit(written == sizeof value ? 0 : 1);
    }
    double value = NAN;
    const ssize_t got = read(channel[0], &value, sizeof value);
    close(channel[0]);
    close(channel[1]);
    int status = 0;
    waitpid(child, &status, 0);
    return got == sizeof value && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? value : NAN;
}

double paddlets() {
    return get_number_of_swimmers();
}

double food_bits() {
    return number_of_food_bits();
}

double distinct_genomes() {
    std::set<std::vector<uint8_t>> genomes;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        swimmer_type sw;
        get_swimmer_data(s, &sw);
        if (sw.alive) genomes.insert(std::vector<uint8_t>(sw.dna.gene, sw.dna.gene + NUM_GENES));
    }
    return static_cast<double>(genomes.size());
}

double most_visible_neighbours() {
    int most = 0;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        swimmer_type sw;
        get_swimmer_data(s, &sw);
        if (sw.alive) most = std::max(most, sw.brain.num_visible_neighbors);
    }
    return most;
}

double paddlets_after_mates() {
    int after_mates = 0;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        swimmer_type sw;
        get_swimmer_data(s, &sw);
        if (sw.alive && (sw.brain.state == LOOKING_FOR_MATE || sw.brain.state == PURSUING_MATE))
            ++after_mates;
    }
    return after_mates;
}

// The paddlets' energy less what they ate.
double paddlet_energy_not_eaten() {
    double energy = 0.0;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        swimmer_type sw;
        get_swimmer_data(s, &sw);
        if (sw.alive) energy += sw.energy - FOOD_BIT_ENERGY * sw.num_food_bits_eaten;
    }
    return energy;
}

TEST(Settings, RefusalsSayWhy) {
    const struct {
        const char* assignment;
        const char* reason;
    } cases[] = {
        {"no_such_setting=1", "no setting is named 'no_such_setting'"},
        {"mutation_rate", "is not NAME=VALUE"},
        {"mutation_rate=", "is not a number"},
        {"mutation_rate=0.5x", "is not a number"},
        {"mutation_rate=1.5", "is outside 0..1"},
        {"mutation_rate=nan", "is not a number"},
        {"initial_population=2.5", "is not a whole number"},
        {"food_max_bits=2001", "is outside 0..2000"},
        {"mate_candidates=0", "is outside 1..19"},
    };
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_FALSE(apply_setting_text(c.assignment, &problem)) << c.assignment;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << c.assignment << ": " << problem;
    }
    EXPECT_EQ(current_settings().mutation_rate, 0.02);  // nothing refused was applied
}

TEST(Settings, DefaultsAreTheBuiltInValuesAndResetRestoresThem) {
    const settings_type& s = current_settings();
    EXPECT_EQ(s.mutation_rate, 0.02);
    EXPECT_EQ(s.crossover_rate, 0.2);
    EXPECT_EQ(s.mutation_amplitude, 256.0);
    EXPECT_EQ(s.initial_population, MAX_INITIAL_SWIMMERS);
    EXPECT_EQ(s.pool_energy, POND_START_ENERGY);
    EXPECT_EQ(s.food_max_bits, MAX_FOOD_BITS);
    EXPECT_EQ(s.mate_candidates, MAX_VISIBLE_NEIGHBORS - 1);
    std::string problem;
    ASSERT_TRUE(apply_setting_text("mutation_rate=0.25", &problem)) << problem;
    EXPECT_EQ(current_settings().mutation_rate, 0.25);
    reset_settings();
    EXPECT_EQ(current_settings().mutation_rate, 0.02);
    for (int i = 0; i < number_of_settings(); ++i) {
        const setting_description_type d = describe_setting(i);
        EXPECT_EQ(d.value, d.default_value) << d.name;
        EXPECT_LE(d.lowest, d.default_value) << d.name;
        EXPECT_GE(d.highest, d.default_value) << d.name;
    }
}

// The genome operations under changed rates: identical parents differ only where mutated, and
// parents of all 0 and all 255 show every switch of the copy.
TEST(Settings, MutationAndCrossoverRatesChangeHowChildrenDiffer) {
    dna_type zeros = {}, ones, child;
    for (uint8_t& g : ones.gene) g = 255;
    auto changed_genes = [&](const char* setting) {
        std::string problem;
        EXPECT_TRUE(apply_setting_text(setting, &problem)) << problem;
        Zel_set_random_state(7);
        int changed = 0;
        for (int k = 0; k < 20; ++k) {
            dna_type parent = zeros;
            for (int g = 0; g < NUM_GENES; ++g) parent.gene[g] = static_cast<uint8_t>(100 + g % 50);
            mate_genes(&parent, &parent, &child);
            for (int g = 0; g < NUM_GENES; ++g) changed += child.gene[g] != parent.gene[g];
        }
        reset_settings();
        return changed / 20.0;
    };
    EXPECT_GT(changed_genes("mutation_rate=0.2"), 5 * changed_genes("mutation_rate=0.02"));
    EXPECT_EQ(changed_genes("mutation_rate=0"), 0.0);
    std::string problem;
    ASSERT_TRUE(apply_setting_text("mutation_rate=1", &problem));
    EXPECT_EQ(changed_genes("mutation_amplitude=1"), 0.0);  // every gene "mutated" by 0
    reset_settings();

    auto switches = [&](const char* setting) {
        std::string problem;
        EXPECT_TRUE(apply_setting_text("mutation_rate=0", &problem));
        EXPECT_TRUE(apply_setting_text(setting, &problem)) << problem;
        Zel_set_random_state(7);
        mate_genes(&zeros, &ones, &child);
        int count = 0;
        for (int g = 1; g < NUM_GENES; ++g) count += child.gene[g] != child.gene[g - 1];
        reset_settings();
        return count;
    };
    EXPECT_EQ(switches("crossover_rate=0"), 0);
    EXPECT_GT(switches("crossover_rate=0.5"), 2 * switches("crossover_rate=0.2"));
}

// Whole pools: each setting against the defaults, after a start-up and some frames.
TEST(Settings, AChangedSettingChangesWhatItSays) {
    const double population = measured_in_new_process({}, 0, paddlets);
    EXPECT_EQ(population, MAX_INITIAL_SWIMMERS);
    EXPECT_EQ(measured_in_new_process({"initial_population=50"}, 0, paddlets), 50.0);

    // 200 paddlets take 10000 of the energy, the food the rest in bits of 50.
    EXPECT_EQ(measured_in_new_process({}, 0, food_bits), 800.0);
    EXPECT_EQ(measured_in_new_process({"pool_energy=80000"}, 0, food_bits), 1400.0);
    EXPECT_EQ(measured_in_new_process({"food_max_bits=300"}, 0, food_bits), 300.0);
    EXPECT_LE(measured_in_new_process({"food_max_bits=300"}, 2000, food_bits), 300.0);

    // More food: a bit every 3 frames instead of every 21.
    EXPECT_GT(measured_in_new_process({"food_sprout_interval=3"}, 2000, food_bits),
              measured_in_new_process({}, 2000, food_bits));

    // A higher mutation rate: more distinct genomes among the living (a froggy pool's genomes
    // differ only in a few genes at first).
    EXPECT_GT(measured_in_new_process({"mutation_rate=0.3"}, 3000, distinct_genomes),
              measured_in_new_process({}, 3000, distinct_genomes));

    // Sight and choosiness.
    EXPECT_GT(measured_in_new_process({}, 500, most_visible_neighbours), 1.0);
    EXPECT_LE(measured_in_new_process({"mate_candidates=1"}, 500, most_visible_neighbours), 1.0);
    EXPECT_GT(measured_in_new_process({"view_distance=1000"}, 500, most_visible_neighbours),
              measured_in_new_process({"view_distance=100"}, 500, most_visible_neighbours));

    // Nobody is sated enough to look for a mate. What the strokes of the first 20 frames cost (the
    // paddlets' energy, less what they ate, against a run where strokes cost nothing) grows with the setting.
    EXPECT_GT(measured_in_new_process({}, 500, paddlets_after_mates), 0.0);
    EXPECT_EQ(measured_in_new_process({"hunger_threshold=100000"}, 500, paddlets_after_mates), 0.0);
    const double unspent = measured_in_new_process({"swim_cost=0"}, 20, paddlet_energy_not_eaten);
    const double spent = unspent - measured_in_new_process({}, 20, paddlet_energy_not_eaten);
    EXPECT_GT(spent, 0.0);
    EXPECT_NEAR(unspent - measured_in_new_process({"swim_cost=0.03"}, 20, paddlet_energy_not_eaten),
                3 * spent, 0.3 * spent);
}

}  // namespace
