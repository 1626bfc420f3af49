// brinemere-cli extract: a paddlet's genome written as a paddlet file, which the app's paddlet
// panel loads and `grow` reads. The pool file or database is only read.
#include "app/cli_extract.h"

#include <cstdio>
#include <string>

#include "analysis/births_database.h"
#include "app/cli_options.h"
#include "app/cli_output.h"
#include "app/cli_start.h"
#include "driver/control.h"
#include "organisms/swimmers.h"
#include "pool/save_load.h"

namespace {

// Options as CLI11 fills them. The slot's -1 and the empty strings are only defaults. slot_given,
// not the slot's value, tells whether --slot was on the command line.
struct extract_options_type {
    std::string pool;
    int slot = -1;
    // Set by execute_extract_command from the option's count. An explicit --slot -1 therefore
    // counts as given and is refused by the range check instead of falling through to --best.
    bool slot_given = false;
    std::string best;
    std::string out;
    std::string births_db;
    uint64_t serial = 0;
    int64_t run = 0;
};

// Holds the parser handles that the execute step reads back and the buffers a run fills.
struct extract_command_state_type {
    extract_options_type options;
    CLI::App* command;
    CLI::Option* slot;
    swimmer_type extracted;  // large: kept out of the stack
    dna_type recorded_genome;
};

// At file scope so add_extract_command and execute_extract_command share the options CLI11 writes
// into. add must run before parsing, and execute after it.
extract_command_state_type extract_state;

// The slot of the paddlet asked for, or -1 after one line saying why there is none.
int chosen_slot(const extract_options_type& options) {
    if (options.slot_given) {
        if (options.slot < 0 || options.slot >= MAX_SWIMMERS) {
            std::fprintf(stderr, "%s: slot %d is out of range (0 to %d)\n", PROGRAM, options.slot,
                         MAX_SWIMMERS - 1);
            return -1;
        }
        if (!get_swimmer_alive(options.slot)) {
            std::fprintf(stderr, "%s: %s: slot %d holds no living paddlet\n", PROGRAM, options.pool.c_str(),
                         options.slot);
            return -1;
        }
        return options.slot;
    }
    // Without --slot, --best chooses. Any value other than prolific or efficient, including
    // "eater", goes to biggest_eater. A negative result means no paddlet was found.
    const int s = options.best == "prolific"    ? best_mate_pursuer()
                  : options.best == "efficient" ? most_efficient()
                                                : biggest_eater();
    if (s < 0) std::fprintf(stderr, "%s: %s: no paddlet is alive\n", PROGRAM, options.pool.c_str());
    return s;
}

// Writes the genome of a birth recorded in a births database as a paddlet file.
int extract_recorded(const extract_options_type& options) {
    dna_type& genome = extract_state.recorded_genome;
    std::string problem;
    // Fails with the database's reason when the run and serial name no recorded birth, and nothing
    // is written then.
    if (!read_recorded_genome(options.births_db, options.run, options.serial, genome.gene, &problem))
        return file_error(options.births_db, problem);
    // Folders are made only after the genome has been read, so a failed lookup leaves no empty
    // folders behind.
    const int made = make_folders_of(options.out);
    if (made != 0) return made;
    if (save_swimmer_file(&genome, options.out.c_str()) != FileResultOK)
        return file_error(options.out, "cannot be written");
    return print_json_line({{"serial", options.serial}, {"out", options.out}});
}

// Writes one paddlet's genome from a pool file as a paddlet file.
int extract_from_pool(const extract_options_type& options) {
    // The fixed start is chosen before the pool is loaded. The pool file itself is only read.
    choose_fixed_start();
    const int started = start_pool(options.pool);
    if (started != 0) return started;
    const int s = chosen_slot(options);
    // chosen_slot has already printed why, so only the exit status remains.
    if (s < 0) return EXIT_FILE_ERROR;
    const int made = make_folders_of(options.out);
    if (made != 0) return made;
    swimmer_type& sw = extract_state.extracted;
    // Copies the slot's whole swimmer into the static buffer. Only its genome is saved, and
    // num_parts goes into the report.
    get_swimmer_data(s, &sw);
    if (save_swimmer_file(&sw.dna, options.out.c_str()) != FileResultOK)
        return file_error(options.out, "cannot be written");
    // Reached only after a successful save. The JSON line names the slot actually used, which with
    // --best is the one that was chosen.
    terminate();
    return print_json_line({{"slot", s}, {"num_parts", sw.num_parts}, {"out", options.out}});
}

// A command that names no paddlet prints why with its usage.
int usage_error(const char* why) {
    // Prints the subcommand's help after the reason so the user sees the options that would name a
    // paddlet.
    std::fprintf(stderr, "%s: %s\n%s", PROGRAM, why, extract_state.command->help().c_str());
    return EXIT_USAGE;
}

}  // namespace

CLI::App* add_extract_command(CLI::App* app) {
    extract_options_type& options = extract_state.options;
    CLI::App* extract = app->add_subcommand(
        "extract", "Write one paddlet of a pool file as a paddlet file (.dna, 1000 genes).");
    extract_state.command = extract;
    CLI::Option* pool = extract->add_option("POOL", options.pool, "Pool file (.brm)")->check(FILE_NAME);
    // The handle is kept so that --best and --births-db can exclude it and execute can read its
    // count.
    extract_state.slot = extract->add_option("--slot", options.slot, "The paddlet in this slot (0 to 1999)");
    CLI::Option* best =
        extract->add_option("--best", options.best, "The most prolific, most efficient or biggest eater")
            ->check(CLI::IsMember({"prolific", "efficient", "eater"}))
            ->excludes(extract_state.slot);
    CLI::Option* serial =
        extract->add_option("--serial", options.serial, "With --births-db: the birth of this serial")
            ->transform(WHOLE_NUMBER);
    // A database source rules out the pool and both ways of naming a slot, and it cannot be used
    // without --serial.
    extract
        ->add_option("--births-db", options.births_db,
                     "Take the genome from a births database of 'run --births-db' instead of a pool file")
        ->check(FILE_NAME)
        ->excludes(pool)
        ->excludes(extract_state.slot)
        ->excludes(best)
        ->needs(serial);
    extract->add_option("--run", options.run, "With --births-db: the run (default: the last one)")
        ->transform(WHOLE_NUMBER);
    extract->add_option("--out", options.out, "Paddlet file to write")->required()->check(FILE_NAME);
    return extract;
}

// Checks run in order: a source, then a way to name a paddlet for a pool, then the output's place.
// All of them come before any file is read, so a usage mistake never loads a pool.
int execute_extract_command() {
    extract_options_type& options = extract_state.options;
    options.slot_given = extract_state.slot->count() > 0;
    const bool from_database = !options.births_db.empty();
    if (!from_database && options.pool.empty())
        return usage_error("extract needs a POOL file or --births-db FILE --serial N");
    if (!from_database && !options.slot_given && options.best.empty())
        return usage_error("extract needs --slot N or --best prolific|efficient|eater");
    // An unwritable output is refused here, before a pool is started or a database opened.
    const int refused = refuse_output(options.out);
    if (refused != 0) return refused;
    return from_database ? extract_recorded(options) : extract_from_pool(options);
}
