// A progress bar on stderr for the long commands, drawn only when stderr is a terminal and the
// work has lasted a second: a bar, the count done of the total, the rate, what the command adds
// and the time left.
#pragma once

#include <chrono>
#include <cstdint>

using progress_clock = std::chrono::steady_clock;

struct progress_bar_type {
    bool enabled;  // stderr is a terminal
    bool shown;
    const char* unit;  // what is counted: "frames", "births"
    progress_clock::time_point start;
    progress_clock::time_point last_drawn;
};

progress_bar_type start_progress_bar(const char* unit);
// Redrawn at most four times a second; `detail` (may be empty) stands after the rate.
void update_progress_bar(progress_bar_type* bar, uint64_t done, uint64_t total, const char* detail);
// Ends the bar's line when it was drawn.
void finish_progress_bar(const progress_bar_type& bar);
