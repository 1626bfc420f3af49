// Experiment files: a TOML description of conditions x seeds, each run one brinemere-cli run,
// and what to record and summarise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct experiment_condition_type {
    std::string name;                   // letters, digits, '_', '.', '-'; names its runs' folders
    std::string scheme;                 // "" : the start-up pool
    std::string criterion;              // "" : the start-up criterion (normal)
    std::vector<std::string> settings;  // "NAME=VALUE", as --set takes them
};

struct experiment_type {
    std::string name;
    uint64_t frames = 0;
    std::vector<uint32_t> seeds;
    std::vector<std::string> record;     // "stats", "traits", "births"
    std::vector<std::string> summarise;  // columns of the stats or traits CSV
    std::vector<experiment_condition_type> conditions;
};

// One run of an experiment: a condition and a seed.
struct experiment_run_type {
    int condition;  // index into conditions
    uint32_t seed;
};

// Reads and checks an experiment file; false with the reason (file, key and what is wrong).
bool read_experiment_file(const std::string& file, experiment_type* experiment, std::string* problem);
// Every condition x seed, conditions in the file's order, seeds in theirs.
std::vector<experiment_run_type> experiment_runs(const experiment_type& experiment);
// "runs/<condition>-<seed>": a run's folder inside the experiment's folder.
std::string run_folder(const experiment_type& experiment, const experiment_run_type& run);
// The arguments after the program's name of the brinemere-cli run that makes a run's outputs,
// with paths relative to the experiment's folder.
std::vector<std::string> run_arguments(const experiment_type& experiment, const experiment_run_type& run);
// The CSV file of a run that holds `variable` ("stats.csv" or "traits.csv"), "" for none.
std::string csv_file_of_variable(const experiment_type& experiment, const std::string& variable);
