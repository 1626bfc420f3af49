// What made an output: the program's version and source revision, the command line, the seed or
// clock, the fresh start, the criterion and the settings. Runs write it into the births
// database, into their pictures' text chunks and, when asked, into a JSON manifest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/cli_output.h"

// The command line as given, kept for the records.
void remember_command_line(int argc, char** argv);
// The command line as one shell-quoted text ("brinemere-cli run --seed 1 --set 'a=b c'").
std::string command_line_text();
// A command as one shell-quoted text: the program's own name, then `arguments`.
std::string command_text(const std::vector<std::string>& arguments);
// "brinemere-cli Brinemere 4.1 (source ...)", the --version line.
std::string program_version_line();

struct run_provenance_type {
    bool seed_given;
    uint32_t seed;   // with seed_given
    uint32_t clock;  // the start-up clock reading otherwise
    std::string scheme;
    std::string criterion;
    uint64_t frames;
    std::string loaded_pool;
};

// The record of a run as a JSON object (program, version, source_revision, command_line, seed or
// clock, scheme, criterion, frames, loaded_pool, settings).
json provenance_json(const run_provenance_type& run);
// Writes `manifest` after a run that succeeded: the provenance and each output with its size in
// bytes, into a temporary file renamed over the target, so a manifest is whole or absent. 0, or
// the exit status after one line.
int write_manifest(const std::string& manifest, const run_provenance_type& run,
                   const std::vector<std::string>& outputs);
