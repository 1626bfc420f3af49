// Statistics: the population history plotted by the Graph panel (one sample every 100 ticks,
// 1000 samples per series) and the energy balance that holds pond + food + paddlets at 50000.
#pragma once

#include <cstdint>

#include "core/Zel_types.h"

constexpr int STATS_HISTORY_LENGTH = 1000;
constexpr int STATS_LAST_SAMPLE = STATS_HISTORY_LENGTH - 1;
constexpr unsigned long STATS_SAMPLE_INTERVAL = 100;
constexpr float TOTAL_SYSTEM_ENERGY = 50000.0f;

struct statistics_type {
    int32_t graphics;                // 1 while the Graph panel is fully open
    int32_t mate_preference_status;  // attraction criterion at initialization
    rectangle_type frame;            // window frame at initialization, in pixels
    uint32_t time;                   // clock of the latest sample
    int32_t counter;                 // index of the latest sample
    int32_t food_count[STATS_HISTORY_LENGTH];
    int32_t swimmer_count[STATS_HISTORY_LENGTH];
    float energy_efficiency[STATS_HISTORY_LENGTH];
    float food_energy[STATS_HISTORY_LENGTH];
    float birth_rate[STATS_HISTORY_LENGTH];
    float swimmer_energy[STATS_HISTORY_LENGTH];
    float pond_energy[STATS_HISTORY_LENGTH];
    float total_energy[STATS_HISTORY_LENGTH];  // before the balance correction of the same sample
    float margin;                              // 0.1 x window height at initialization
};

// What the statistics learn from the window: whether the Graph panel is showing (its flag is
// refreshed every frame and saved with the pool) and the window's client size (the frame is
// taken from it at initialization). Without a source the graph counts as hidden and the size as 0.
struct statistics_sources {
    bool (*graph_shown)();
    void (*window_size)(int* width, int* height);
};
void set_statistics_sources(statistics_sources sources);

// Resets the history header; the series are overwritten from index 1 on.
void initialize_statistics(unsigned long Time);
// Once per frame: refreshes the Graph flag; on a new multiple of 100 ticks takes a sample
// and corrects the pond's energy so that the system total is 50000 again.
void compute_statistics(unsigned long Time);
// Read-only access to the whole record, for drawing the graph.
const statistics_type* get_statistics_record();
// Copies time, criterion, counter and the eight series out (the other fields are not written).
void get_stats_data_for_saving_file(statistics_type* out);
// Copies time, criterion, counter and the eight series in; graphics, frame and margin stay.
// The caller hands in a counter of 0..999 (the pool loader checks it before).
void set_stats_data(const statistics_type* in);
// A copy of the whole record (for the graph and for tools that inspect a pool).
void get_statistics_data(statistics_type* out);
