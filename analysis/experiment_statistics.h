// An experiment's tables: every run's recorded variables in long form (tidy.csv), their mean
// over the seeds of each condition with a 95 % confidence interval at every sample
// (summary.csv), and the final values compared between conditions (endpoints.csv).
#pragma once

#include <string>
#include <vector>

#include <cstdint>

// One condition's summary of one variable over time.
struct condition_series_type {
    std::string condition;
    std::vector<double> time;
    std::vector<double> mean;
    std::vector<double> ci_low;  // NaN where fewer than two seeds have a value
    std::vector<double> ci_high;
};

struct variable_summary_type {
    std::string variable;
    std::vector<condition_series_type> conditions;
};

// One run: its condition (an index into the conditions), its seed and, for each variable, the CSV
// file (with a `time` column and one named as the variable) that holds it.
struct experiment_run_files_type {
    int condition;
    uint32_t seed;
    std::vector<std::string> files;
};

struct experiment_tables_input_type {
    std::vector<std::string> conditions;
    std::vector<std::string> variables;
    std::vector<experiment_run_files_type> runs;  // condition by condition, seeds in order
};

// Reads every run's CSV files and writes tidy.csv, summary.csv and endpoints.csv into `folder`;
// false with the reason (the file and what is wrong) when a run's file is missing or damaged or
// a table cannot be written. `summaries` gets what the figures draw.
bool summarise_experiment(const std::string& folder, const experiment_tables_input_type& input,
                          std::vector<variable_summary_type>* summaries, std::string* problem);

// The two-sided 95 % quantile of Student's t with `df` degrees of freedom.
double t_quantile_975(double df);
