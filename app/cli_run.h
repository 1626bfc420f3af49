// brinemere-cli run: a pool run headless, as fast as the machine allows, with its statistics,
// traits, births database, pictures and saved pool.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

// Adds the command and its options to the parser.
CLI::App* add_run_command(CLI::App* app);
// Runs the parsed command; the exit status.
int execute_run_command();

// The column names of --stats-csv and of --traits-csv, in their order.
std::vector<std::string> stats_csv_columns();
std::vector<std::string> traits_csv_columns();
