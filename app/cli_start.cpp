// Start-up of brinemere-cli's pools.
#include "app/cli_start.h"

#include "app/cli_output.h"
#include "driver/control.h"

namespace {

struct cli_start_state_type {
    // The start-up clock reading of --clock, or of the clock when neither --seed nor --clock is given.
    uint32_t chosen_clock;
};

// The state is zero-initialised, and choose_start only writes the clock when no seed is given, so
// with a seed chosen_clock() keeps whatever was stored before.
cli_start_state_type cli_start = {};

// The start-up clock source of a run with a chosen clock reading.
uint32_t chosen_clock_reading() {
    return cli_start.chosen_clock;
}

}  // namespace

void choose_start(const start_choice_type& choice) {
    control_clock_sources sources = default_clock_sources();
    sources.millisecond_tick = nullptr;
    // When a seed is given, it is widened to int64_t so that every uint32_t seed stays
    // non-negative; -1 marks "no seed".
    set_startup_random_draws(choice.seed_given ? static_cast<int64_t>(choice.seed) : -1);
    if (!choice.seed_given) {
        cli_start.chosen_clock =
            choice.clock_given ? choice.clock : static_cast<uint32_t>(sources.startup_clock_reading());
        sources.startup_clock_reading = chosen_clock_reading;
    }
    set_control_clock_sources(sources);
}

uint32_t chosen_clock() {
    return cli_start.chosen_clock;
}

void choose_fixed_start() {
    // The default seed of 0, marked as given, asks for 0 discarded draws and leaves the clock
    // untouched.
    start_choice_type fixed_seed;
    fixed_seed.seed_given = true;
    choose_start(fixed_seed);
}

std::string reason_for(FileResult result, const std::string& name) {
    switch (result) {
        case FileResultMissing:
            return "no such file";
        case FileResultUnreadable:
            return exists_but_is_no_regular_file(name) ? "cannot be read: not a regular file"
                                                       : "cannot be read";
        case FileResultWrongVersion:
            return "another file format version (this program reads version " +
                   std::to_string(CURRENT_VERSION_NUMBER) + ")";
        case FileResultDamaged:
            return "damaged (wrong length or a value out of range)";
        case FileResultNotThatKind:
            return "not a Brinemere pool file";
        default:
            return "cannot be loaded";
    }
}

int start_pool(const std::string& pool_file) {
    if (!pool_file.empty()) {
        // The pool file and its two companion files are checked before start-up, so a non-regular
        // file is reported under its own name.
        if (exists_but_is_no_regular_file(pool_file))
            return file_error(pool_file, "cannot be read: not a regular file");
        for (const char* suffix : {FAMILIES_FILE_SUFFIX, FAMILIES_PENDING_SUFFIX}) {
            const std::string families = pool_file + suffix;
            if (exists_but_is_no_regular_file(families))
                return file_error(families, "cannot be read: not a regular file");
        }
    }
    set_autosave_file_name(nullptr);
    set_startup_pool_file_name(pool_file.empty() ? nullptr : pool_file.c_str());
    start_without_window();
    // The name is cleared straight after start-up, because it points into pool_file's text.
    set_startup_pool_file_name(nullptr);
    // With no pool file, 0 is returned whatever the load result says.
    if (pool_file.empty() || startup_pool_file_result() == FileResultOK) return 0;
    return file_error(pool_file, reason_for(startup_pool_file_result(), pool_file));
}
