// An experiment's figures: for each summarised variable, every condition's mean over time with
// its 95 % confidence band, as figures/<variable>.svg and .png (drawn by gnuplot from
// figures/<variable>.gp, which is kept for restyling).
#pragma once

#include <string>
#include <vector>

#include "analysis/experiment_statistics.h"

// The line colours in the order conditions take them (a ninth condition starts again, dashed).
extern const char* const CONDITION_COLOURS[8];

// Draws every figure into folder/figures; false with the reason when gnuplot is missing or fails.
bool draw_experiment_figures(const std::string& folder, const std::vector<variable_summary_type>& summaries,
                             std::string* problem);
