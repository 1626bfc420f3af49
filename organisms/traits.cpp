// Population traits: every living paddlet measured with the attraction module's own measures.
#include "organisms/traits.h"

#include <cmath>

namespace {

struct traits_state_type {
    swimmer_type record;  // the paddlet being measured: large, so kept out of the stack frame
};

traits_state_type survey = {};

void trait_values(const attraction_traits_type& t, double* values) {
    values[TRAIT_PARTS] = t.num_parts;
    values[TRAIT_LENGTH] = t.total_length;
    values[TRAIT_MASS] = t.mass;
    values[TRAIT_EXTENT] = t.extent;
    for (int c = 0; c < NUM_PART_COLORS; ++c) values[TRAIT_FIRST_COLOR_SHARE + c] = t.color_share[c];
    values[TRAIT_STRAIGHTNESS] = t.straightness;
    values[TRAIT_HYPERNESS] = t.hyperness;
}

}  // namespace

// Means and deviations by Welford's running update, which stays exact enough without a second pass.
void measure_population_traits(population_traits_type* out) {
    *out = population_traits_type{};
    double squares[NUM_POPULATION_TRAITS] = {};
    int in_state[NUM_SWIMMER_STATES] = {};
    double offspring = 0.0;
    int n = 0;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        if (!get_swimmer_alive(s)) continue;
        get_swimmer_data(s, &survey.record);
        attraction_traits_type traits;
        measure_attraction_traits(&survey.record, &traits);
        double values[NUM_POPULATION_TRAITS];
        trait_values(traits, values);
        ++n;
        for (int k = 0; k < NUM_POPULATION_TRAITS; ++k) {
            const double delta = values[k] - out->mean[k];
            out->mean[k] += delta / n;
            squares[k] += delta * (values[k] - out->mean[k]);
        }
        if (survey.record.brain.state >= 0 && survey.record.brain.state < NUM_SWIMMER_STATES)
            ++in_state[survey.record.brain.state];
        offspring += static_cast<double>(survey.record.num_offspring_as_pursuer) +
                     survey.record.num_offspring_as_pursued;
    }
    out->paddlets = n;
    if (n == 0) return;
    for (int k = 0; k < NUM_POPULATION_TRAITS; ++k) out->standard_deviation[k] = std::sqrt(squares[k] / n);
    for (int state = 0; state < NUM_SWIMMER_STATES; ++state)
        out->state_share[state] = static_cast<double>(in_state[state]) / n;
    out->mean_offspring = offspring / n;
}
