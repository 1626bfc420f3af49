// Statistics: the sampled population history and the energy balance of the whole system.
// Depends on the population queries, the food count and the pond's energy; whether the Graph
// panel is showing and the window's size come from the layer above, through the sources it sets.
#define ZEL_MODULE "stats"

#include "pool/stats.h"

#include <cstring>

#include "core/Zel_assert.h"
#include "core/settings.h"
#include "organisms/swimmers.h"
#include "world/food.h"
#include "world/pond.h"

namespace {

// The statistics record (part of it travels in a pool file) and where the layer above answers
// the module's questions.
struct stats_state_type {
    statistics_type record;
    statistics_sources sources;
};

stats_state_type stats = {.record = {}, .sources = {nullptr, nullptr}};

// Copies the header and series that travel in a pool file from one record to another.
void copy_saved_part(statistics_type* to, const statistics_type* from) {
    to->time = from->time;
    to->mate_preference_status = from->mate_preference_status;
    to->counter = from->counter;
    std::memcpy(to->food_count, from->food_count, sizeof to->food_count);
    std::memcpy(to->swimmer_count, from->swimmer_count, sizeof to->swimmer_count);
    std::memcpy(to->energy_efficiency, from->energy_efficiency, sizeof to->energy_efficiency);
    std::memcpy(to->food_energy, from->food_energy, sizeof to->food_energy);
    std::memcpy(to->birth_rate, from->birth_rate, sizeof to->birth_rate);
    std::memcpy(to->swimmer_energy, from->swimmer_energy, sizeof to->swimmer_energy);
    std::memcpy(to->pond_energy, from->pond_energy, sizeof to->pond_energy);
    std::memcpy(to->total_energy, from->total_energy, sizeof to->total_energy);
}

template <typename T>
void scroll_series(T (&series)[STATS_HISTORY_LENGTH]) {
    for (int i = 0; i < STATS_LAST_SAMPLE; ++i) series[i] = series[i + 1];
}

// Drops the oldest sample of every series; the last slot is then free for the new one.
void scroll_the_data() {
    scroll_series(stats.record.food_count);
    scroll_series(stats.record.swimmer_count);
    scroll_series(stats.record.energy_efficiency);
    scroll_series(stats.record.food_energy);
    scroll_series(stats.record.birth_rate);
    scroll_series(stats.record.swimmer_energy);
    scroll_series(stats.record.pond_energy);
    scroll_series(stats.record.total_energy);
}

}  // namespace

void set_statistics_sources(statistics_sources new_sources) {
    stats.sources = new_sources;
}

void initialize_statistics(unsigned long Time) {
    int width = 0, height = 0;
    if (stats.sources.window_size != nullptr) stats.sources.window_size(&width, &height);
    stats.record.graphics = 0;
    stats.record.counter = 0;
    stats.record.time = static_cast<uint32_t>(Time);
    stats.record.frame.width = static_cast<float>(width);
    stats.record.frame.height = static_cast<float>(height);
    stats.record.margin = static_cast<float>(0.1 * height);
    stats.record.frame.left = stats.record.margin;
    stats.record.frame.bottom = stats.record.margin;
    stats.record.frame.right = stats.record.frame.width - stats.record.margin;
    stats.record.frame.top = stats.record.frame.height - stats.record.margin;
    stats.record.mate_preference_status = static_cast<int32_t>(get_attraction_criterion() & 0xFF);
}

void compute_statistics(unsigned long Time) {
    stats.record.graphics = stats.sources.graph_shown != nullptr && stats.sources.graph_shown() ? 1 : 0;
    if (Time % STATS_SAMPLE_INTERVAL != 0) return;
    // A paused clock stays on its multiple of 100 for many frames; sample it only once.
    // This also leaves the clock value of an initialization unsampled.
    if (static_cast<uint32_t>(Time) == stats.record.time) return;
    stats.record.time = static_cast<uint32_t>(Time);

    if (stats.record.counter < STATS_LAST_SAMPLE) {
        stats.record.counter += 1;
    } else {
        scroll_the_data();
    }
    const int i = stats.record.counter;
    ZEL_ASSERT(i >= 0 && i < STATS_HISTORY_LENGTH);

    stats.record.food_count[i] = number_of_food_bits();
    stats.record.swimmer_count[i] = get_number_of_swimmers();
    stats.record.swimmer_energy[i] = measure_swimmer_energy();
    // Both averages are 0 in an empty pool.
    stats.record.energy_efficiency[i] = get_average_energy_efficiency();
    stats.record.birth_rate[i] = get_average_num_offspring();
    stats.record.pond_energy[i] = pond_energy_level();
    stats.record.food_energy[i] =
        static_cast<float>(stats.record.food_count[i] * static_cast<double>(FOOD_BIT_ENERGY));
    stats.record.total_energy[i] =
        static_cast<float>(static_cast<double>(stats.record.pond_energy[i]) + stats.record.food_energy[i] +
                           stats.record.swimmer_energy[i]);

    add_to_pond_energy_level(static_cast<float>(static_cast<double>(current_settings().pool_energy) -
                                                stats.record.total_energy[i]));
}

void get_stats_data_for_saving_file(statistics_type* out) {
    copy_saved_part(out, &stats.record);
}

void set_stats_data(const statistics_type* in) {
    copy_saved_part(&stats.record, in);
}

void get_statistics_data(statistics_type* out) {
    *out = stats.record;
}

const statistics_type* get_statistics_record() {
    return &stats.record;
}
