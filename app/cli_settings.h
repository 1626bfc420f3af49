// brinemere-cli settings: the list of settings, the --set option the run command takes, and the
// settings as JSON for the records a run leaves (manifest, births database, PNG text).
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "app/cli_output.h"

CLI::App* add_settings_command(CLI::App* app);
int execute_settings_command();

// --set NAME=VALUE (repeatable) into `assignments`.
void add_set_option(CLI::App* command, std::vector<std::string>* assignments);
// Applies the assignments in order; 0, or EXIT_USAGE after one line naming the refused one.
int apply_set_options(const std::vector<std::string>& assignments);
// Every setting's current value by name, in the table's order.
json settings_json();
// The same as one line of JSON text.
std::string settings_json_text();
