// The births database of brinemere-cli: an SQLite file with one row per birth and per death of
// a headless run and one row per run. Rows of a statistics sample are written in one
// transaction, so a run stopped at any moment leaves every sample before it complete.
#pragma once

#include <cstdint>
#include <string>

struct births_run_type {
    int64_t seed;  // -1 when the run started from a clock reading instead
    int64_t clock;
    std::string scheme;     // empty: the start-up pool (or the loaded one)
    std::string criterion;  // the criterion in force when recording began
    uint64_t frames;
    std::string loaded_pool;
};

// Opens (creates) the database and records the run; the paddlets alive now are recorded as
// present at the start. An existing file is refused unless `append`. False with *problem set.
bool open_births_database(const std::string& name, bool append, const births_run_type& run,
                          std::string* problem);
// Why an existing file cannot be a births database to read (not a regular file), or "".
std::string births_database_input_problem(const std::string& name);
// Why the open database failed ("the disk is full" when it is), for the line that reports it.
std::string births_database_problem();
// Ends the current sample's transaction and begins the next. False when the database failed.
bool commit_births_sample();
// Commits what is left and closes; the observers are removed. False when the database failed.
bool close_births_database();

// A genome recorded in the database: the birth `serial` of run `run_id` (0: the last run).
// False with *problem set when there is none or when the recorded genome is damaged.
bool read_recorded_genome(const std::string& name, int64_t run_id, uint64_t serial, uint8_t* genome,
                          std::string* problem);
