// brinemere-cli inspect: a JSON summary of a pool file.
#pragma once

#include <CLI/CLI.hpp>

// Adds the command and its options to the parser.
CLI::App* add_inspect_command(CLI::App* app);
// Runs the parsed command; the exit status.
int execute_inspect_command();
