// The option checks and name tables the brinemere-cli commands share.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "organisms/attraction.h"
#include "organisms/swimmers.h"

// Digits only, leading zeros dropped (decimal, never octal), at most 19 digits.
extern const CLI::Validator WHOLE_NUMBER;
// A file name; an empty one would silently mean "no file".
extern const CLI::Validator FILE_NAME;
// A whole number up to 9223372036854775807 (a run of a births database).
extern const CLI::Validator RUN_NUMBER;
// "WxH" with both sides 1..8192.
extern const CLI::Validator PICTURE_SIZE;

// The sides of a checked "WxH"; an empty text leaves them as they are.
void read_picture_size(const std::string& text, int* width, int* height);

// The criteria and fresh starts by the names the options take.
std::vector<std::string> criterion_names();
std::vector<std::string> scheme_names();
// The criterion named `name`, or NUM_ATTRACTIONS when none is.
Attraction_criterion criterion_of_name(const std::string& name);
// The fresh start named `name`, or SWIMMER_INITIALIZATION_NULL when none is.
SwimmerInitialization scheme_of_name(const std::string& name);
// The name of a criterion, or its number when it has none.
std::string criterion_name(Attraction_criterion criterion);

// --frames-dir DIR with --every K, each needing the other; `unit` says what K counts.
void add_frames_dir_options(CLI::App* command, std::string* frames_dir, uint64_t* every,
                            const std::string& help, const std::string& unit);
