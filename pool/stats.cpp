// Statistics: the sampled population history and the energy balance of the whole system.
// Depends on the population queries, the food count and the pond's energy; whether the Graph
// panel is showing and the window's size come from the layer above, through the sources it sets.
#define ZEL_MODULE "stats"

#include "pool/stats.h"

#include <cstring>

#include "core/Zel_assert.h"
#include "organisms/swimmers.h"
#include "world/food.h"
#include "world/pond.h"

namespace {

statistics_type statistics;
statistics_sources sources = {nullptr, nullptr};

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
    scroll_series(statistics.food_count);
    scroll_series(statistics.swimmer_count);
    scroll_series(statistics.energy_efficiency);
    scroll_series(statistics.food_energy);
    scroll_series(statistics.birth_rate);
    scroll_series(statistics.swimmer_energy);
    scroll_series(statistics.pond_energy);
    scroll_series(statistics.total_energy);
}

}  // namespace

void set_statistics_sources(statistics_sources new_sources) {
    sources = new_sources;
}

void initialize_statistics(unsigned long Time) {
    int width = 0, height = 0;
    if (sources.window_size != nullptr) sources.window_size(&width, &height);
    statistics.graphics = 0;
    statistics.counter = 0;
    statistics.time = static_cast<uint32_t>(Time);
    statistics.frame.width = static_cast<float>(width);
    statistics.frame.height = static_cast<float>(height);
    statistics.margin = static_cast<float>(0.1 * height);
    statistics.frame.left = statistics.margin;
    statistics.frame.bottom = statistics.margin;
    statistics.frame.right = statistics.frame.width - statistics.margin;
    statistics.frame.top = statistics.frame.height - statistics.margin;
    statistics.mate_preference_status = static_cast<int32_t>(get_attraction_criterion() & 0xFF);
}

void compute_statistics(unsigned long Time) {
    statistics.graphics = sources.graph_shown != nullptr && sources.graph_shown() ? 1 : 0;
    if (Time % STATS_SAMPLE_INTERVAL != 0) return;
    // A paused clock stays on its multiple of 100 for many frames; sample it only once.
    // This also leaves the clock value of an initialization unsampled.
    if (static_cast<uint32_t>(Time) == statistics.time) return;
    statistics.time = static_cast<uint32_t>(Time);

    if (statistics.counter < STATS_LAST_SAMPLE) {
        statistics.counter += 1;
    } else {
        scroll_the_data();
    }
    const int i = statistics.counter;
    ZEL_ASSERT(i >= 0 && i < STATS_HISTORY_LENGTH);

    statistics.food_count[i] = number_of_food_bits();
    statistics.swimmer_count[i] = get_number_of_swimmers();
    statistics.swimmer_energy[i] = measure_swimmer_energy();
    // Both averages are 0 in an empty pool.
    statistics.energy_efficiency[i] = get_average_energy_efficiency();
    statistics.birth_rate[i] = get_average_num_offspring();
    statistics.pond_energy[i] = pond_energy_level();
    statistics.food_energy[i] =
        static_cast<float>(statistics.food_count[i] * static_cast<double>(FOOD_BIT_ENERGY));
    statistics.total_energy[i] = static_cast<float>(static_cast<double>(statistics.pond_energy[i]) +
                                                    statistics.food_energy[i] + statistics.swimmer_energy[i]);

    add_to_pond_energy_level(
        static_cast<float>(static_cast<double>(TOTAL_SYSTEM_ENERGY) - statistics.total_energy[i]));
}

void get_stats_data_for_saving_file(statistics_type* out) {
    copy_saved_part(out, &statistics);
}

void set_stats_data(const statistics_type* in) {
    copy_saved_part(&statistics, in);
}

void get_statistics_data(statistics_type* out) {
    *out = statistics;
}

const statistics_type* get_statistics_record() {
    return &statistics;
}
