// brinemere-cli experiment: the runs of an experiment file, each its own brinemere-cli run, in
// parallel, resumable, then its tables and figures.
#pragma once

#include <CLI/CLI.hpp>

CLI::App* add_experiment_command(CLI::App* app);
int execute_experiment_command();
