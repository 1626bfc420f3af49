// brinemere-cli tree: a recorded run's family tree in the Newick format, and its families over
// time as a Muller plot and as the CSV files the R package ggmuller reads.
#pragma once

#include <CLI/CLI.hpp>

// Adds the command and its options to the parser.
CLI::App* add_tree_command(CLI::App* app);
// Runs the parsed command; the exit status.
int execute_tree_command();
