// brinemere-cli replay: a recorded window session run headless, with its pictures and its pool.
#pragma once

#include <CLI/CLI.hpp>

// Adds the command and its options to the parser.
CLI::App* add_replay_command(CLI::App* app);
// Runs the parsed command: 0; 1 when the session or a file cannot be read or written (one line
// on stderr).
int execute_replay_command();
