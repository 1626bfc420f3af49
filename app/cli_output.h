// What every brinemere-cli command shares about its outputs: one line naming a file and what is
// wrong with it, JSON on standard output, and the rule for output files (missing folders are
// created; what stands in their way is refused before any work).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "pool/same_file.h"

constexpr int EXIT_FILE_ERROR = 1;
constexpr int EXIT_USAGE = 2;
constexpr const char* PROGRAM = "brinemere-cli";

using json = nlohmann::ordered_json;

// The file layer's notices, with the program's name.
void print_file_notice(const char* notice);
// One line naming the file and what is wrong with it; the exit status for it.
int file_error(const std::string& name, const std::string& reason);
// A line of JSON on standard output; a full disk or a closed pipe is an error, not success.
int print_json_line(const json& value);
// Nine significant digits read back to the same 32-bit float (null for infinities and NaN).
json json_float(float value);

// Input files are read only when they are regular files: a named pipe would hold the command.
bool exists_but_is_no_regular_file(const std::string& name);
// Creates `folder` and its missing parents; "" when it exists afterwards, else the reason.
std::string make_folders(const std::string& folder);
// The check of an output before any work: 0, or the exit status after one line. "" passes.
int refuse_output(const std::string& name);
// The check before any work that no output is one file with an input or another output: 0, or
// EXIT_USAGE after one line naming the two.
int refuse_same_files(const std::vector<named_file_type>& inputs,
                      const std::vector<named_file_type>& outputs);
// Creates the missing folders of an output; 0, or the exit status after one line.
int make_folders_of(const std::string& name);
// Writes the back buffer as a PNG (its folders made first); 0, or the exit status after one line.
int write_picture(const std::string& name);
// The same into `file`, the line naming `name`, the output it is written for.
int write_picture_as(const std::string& file, const std::string& name);
