// brinemere-cli grow: the body a genome grows, as JSON.
#pragma once

#include <CLI/CLI.hpp>

// Adds the command and its options to the parser.
CLI::App* add_grow_command(CLI::App* app);
// Runs the parsed command; the exit status.
int execute_grow_command();
