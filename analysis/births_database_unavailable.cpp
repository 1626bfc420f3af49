// The births database where brinemere-cli is built without SQLite (the Windows build: there is
// no SQLite for the cross compiler). --births-db and the family tree are refused with a reason instead of
// running without the record that was asked for.
#include "analysis/births_database.h"

namespace {

constexpr const char* NO_SQLITE =
    "this build of brinemere-cli has no SQLite; record births with the Linux build";

}  // namespace

bool open_births_database(const std::string&, bool, const births_run_type&, std::string* problem) {
    *problem = NO_SQLITE;
    return false;
}

bool commit_births_sample() {
    return false;
}

bool close_births_database() {
    return false;
}

bool read_recorded_genome(const std::string&, int64_t, uint64_t, uint8_t*, std::string* problem) {
    *problem = NO_SQLITE;
    return false;
}

bool read_recorded_run(const std::string&, int64_t, recorded_run_type*, read_progress_type,
                       std::string* problem) {
    *problem = NO_SQLITE;
    return false;
}

std::string births_database_input_problem(const std::string&) {
    return NO_SQLITE;
}

std::string births_database_problem() {
    return NO_SQLITE;
}
