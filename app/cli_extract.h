// brinemere-cli extract: one paddlet of a pool file, or one birth of a births database, as a
// paddlet file.
#pragma once

#include <CLI/CLI.hpp>

// Adds the command and its options to the parser.
CLI::App* add_extract_command(CLI::App* app);
// Runs the parsed command; the exit status.
int execute_extract_command();
