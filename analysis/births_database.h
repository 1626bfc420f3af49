// The births database of brinemere-cli: an SQLite file with one row per birth and per death of
// a headless run and one row per run. Rows of a statistics sample are written in one
// transaction, so a run stopped at any moment leaves every sample before it complete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct births_run_type {
    int64_t seed;  // -1 when the run started from a clock reading instead
    int64_t clock;
    std::string scheme;     // empty: the start-up pool (or the loaded one)
    std::string criterion;  // the criterion in force when recording began
    uint64_t frames;
    std::string loaded_pool;
    std::string version = {};       // the program and the source revision it was built from
    std::string command_line = {};  // as given, shell-quoted
    std::string settings = {};      // JSON: every setting's value by name
};

// How long a write waits, by default, while another program (another run appending to the
// same file) holds the database's lock.
constexpr int BIRTHS_DATABASE_WAIT_SECONDS = 60;

// Opens (creates) the database and records the run; the paddlets alive now are recorded as
// present at the start. An existing file is refused unless `append`. False with *problem set.
bool open_births_database(const std::string& name, bool append, const births_run_type& run,
                          std::string* problem);
// Why an existing file cannot be a births database to read (not a regular file), or "".
std::string births_database_input_problem(const std::string& name);
// Why the open database failed ("the disk is full" when it is), for the line that reports it.
std::string births_database_problem();
// How long the writes of the next opening wait for another program's lock.
void set_births_database_wait(int seconds);
// Writes the rows of the sample just ended, all of them or none. False when the database failed;
// recording has then stopped, and the file holds every sample before.
bool commit_births_sample();
// Whether the failure was another program's lock held for longer than the wait.
bool births_database_locked();
// Writes the rows since the last sample and closes; the observers are removed. False when the
// database failed.
bool close_births_database();

// A genome recorded in the database: the birth `serial` of run `run_id` (0: the last run).
// False with *problem set when there is none or when the recorded genome is damaged.
bool read_recorded_genome(const std::string& name, int64_t run_id, uint64_t serial, uint8_t* genome,
                          std::string* problem);

// One birth of a recorded run as the family tree reads it.
constexpr uint32_t STILL_ALIVE = UINT32_MAX;  // `died` of a paddlet with no recorded death
struct recorded_birth_type {
    uint64_t serial;
    uint64_t first_parent;   // 0: none
    uint64_t second_parent;  // 0: none
    uint64_t family;
    uint32_t clock;  // the clock when recording began, for the paddlets alive then
    uint32_t generation;
    uint32_t died;     // STILL_ALIVE when no death is recorded
    uint64_t species;  // 0: not recorded (a database of an older program)
};

// One species of a recorded run: its id, the species it split from (0 none) and the clock when
// it arose (for the species alive when recording began, the clock it arose in the pool).
struct recorded_species_type {
    uint64_t species;
    uint64_t parent;
    uint32_t clock;
};

struct recorded_sample_type {
    uint32_t clock;
    uint32_t paddlets;
};

// A run's births (in serial order, with their deaths) and samples (in clock order).
struct recorded_run_type {
    int64_t run_id;
    std::vector<recorded_birth_type> births;
    std::vector<recorded_sample_type> samples;
    std::vector<recorded_species_type> species;  // in order of arising; empty for an older database
};

// Called now and then while a run is read: rows read so far of all there are.
using read_progress_type = void (*)(uint64_t rows_read, uint64_t rows);

// Reads run `run_id` (0: the last run) of a births database. False with *problem set when the
// file is no births database, holds no such run, cannot be read, or holds a run that could not
// have happened (a serial twice, a parent cycle or self-parent, a birth before its parent's, a
// death before its birth or without one, a clock outside 0 to 2^32 - 1): the first one is named.
bool read_recorded_run(const std::string& name, int64_t run_id, recorded_run_type* run,
                       read_progress_type progress, std::string* problem);
