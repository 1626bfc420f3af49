// brinemere-cli tree: reads one run of a births database (through the same SQLite layer that
// records it), then writes what was asked for. Time and memory grow with the run's births.
#include "app/cli_tree.h"

#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "analysis/births_database.h"
#include "analysis/family_shares.h"
#include "analysis/genealogy.h"
#include "analysis/muller_plot.h"
#include "analysis/species_tree.h"
#include "app/cli_options.h"
#include "app/cli_output.h"
#include "app/cli_progress.h"

namespace {

// Default Muller plot size in pixels. execute_tree_command lets read_picture_size replace width
// and height from --size before refuse_small_picture checks them against MULLER_MIN_WIDTH and
// MULLER_MIN_HEIGHT.
constexpr int DEFAULT_MULLER_WIDTH = 800;
constexpr int DEFAULT_MULLER_HEIGHT = 400;

// CLI11 writes the parsed values straight into these fields. An empty file name means that output
// was not asked for, and prepare_outputs and execute_tree_command both test for that.
struct tree_options_type {
    std::string database;
    int64_t run = 0;  // 0: the last run
    std::string newick;
    bool living = false;
    // The parser only accepts --serial values from 1 to UINT64_MAX, so 0 can only mean the option
    // was left out.
    uint64_t serial = 0;  // 0: not asked for
    std::string muller;
    std::string picture_size;
    int width = DEFAULT_MULLER_WIDTH;
    int height = DEFAULT_MULLER_HEIGHT;
    std::string muller_csv;
    std::string by = "family";  // what the Muller plot and its CSV files count the living by
    std::string species_newick;
};

// The options, the run read, what is made of it, and the progress bar of the step under way.
struct tree_command_state_type {
    tree_options_type options;
    recorded_run_type run;
    genealogy_type genealogy;
    family_shares_type shares;
    family_shares_type species_shares;
    progress_bar_type bar;
    // Set by write_tree_file just before writing, so report_nodes_written has the total to measure
    // against. It holds no meaningful value before that.
    uint64_t nodes_to_write;
};

// A single file-scope instance, because the parser keeps the addresses of its option fields and
// the progress callbacks receive no context to find the bar through.
tree_command_state_type tree_state;

// Passed to read_recorded_run, which supplies the rows read so far and the total.
void report_rows_read(uint64_t rows_read, uint64_t rows) {
    update_progress_bar(&tree_state.bar, rows_read, rows, "");
}

void report_nodes_written(uint64_t written) {
    update_progress_bar(&tree_state.bar, written, tree_state.nodes_to_write, "");
}

// The stat check comes first so that a missing database gets its own short message before any
// reading starts. The bar is finished whether or not the read succeeded.
int read_run(const tree_options_type& options) {
    struct stat existing;
    if (stat(options.database.c_str(), &existing) != 0) return file_error(options.database, "no such file");
    tree_state.bar = start_progress_bar("rows");
    std::string problem;
    const bool read =
        read_recorded_run(options.database, options.run, &tree_state.run, report_rows_read, &problem);
    finish_progress_bar(tree_state.bar);
    return read ? 0 : file_error(options.database, problem);
}

// The tree asked for; 0, or the exit status after one line when it would be empty.
int choose_tree(const tree_options_type& options) {
    genealogy_type& genealogy = tree_state.genealogy;
    const std::string run = "run " + std::to_string(tree_state.run.run_id);
    // --serial is checked first. The parser already refuses it together with --living, so at most
    // one of those two branches can apply.
    if (options.serial != 0) {
        if (choose_ancestry_of(&genealogy, options.serial)) return 0;
        return file_error(options.database,
                          "holds no birth of serial " + std::to_string(options.serial) + " in " + run);
    }
    if (!options.living) {
        choose_every_birth(&genealogy);
        // Every birth is chosen even when the run has none, and the empty run is only reported
        // after choosing.
        return tree_state.run.births.empty() ? file_error(options.database, run + " has no births") : 0;
    }
    choose_the_living(&genealogy);
    // With --living, the tree is empty when no birth survives to the end. For example, a run whose
    // births all died has 0 tips and gets this one-line error.
    return chosen_tree_size(genealogy).tips > 0
               ? 0
               : file_error(options.database, "no paddlet is alive at the end of " + run);
}

// Written beside the target and renamed over it once whole, so a failed write leaves no half tree.
int write_tree_file(const std::string& name) {
    // For example, tree.nwk is written as tree.nwk.writing and only takes the real name once it is
    // complete.
    const std::string writing = name + ".writing";
    std::FILE* file = std::fopen(writing.c_str(), "wb");
    if (file == nullptr) return file_error(name, std::string("cannot be written: ") + std::strerror(errno));
    const genealogy_size_type size = chosen_tree_size(tree_state.genealogy);
    // The progress total counts both kinds of node the Newick writer emits.
    tree_state.nodes_to_write = size.tips + size.inner_nodes;
    tree_state.bar = start_progress_bar("nodes");
    // Cleared so that when write_newick fails without setting errno, the fallback below reports
    // EIO instead of some older errno value.
    errno = 0;
    const bool whole = write_newick(tree_state.genealogy, file, report_nodes_written);
    finish_progress_bar(tree_state.bar);
    // Closing flushes the buffered output, so a late write error shows up here and is checked
    // separately from the writing itself.
    const bool closed = std::fclose(file) == 0;
    std::error_code renamed;
    // The rename is only tried after a complete write, so when it is skipped, renamed stays clear
    // and the reason is taken from errno.
    if (whole && closed) std::filesystem::rename(writing, name, renamed);
    if (whole && closed && !renamed) return 0;
    const std::string reason = renamed ? renamed.message() : std::strerror(errno != 0 ? errno : EIO);
    // The temporary file is removed on every failure path, so no partial tree is left behind.
    std::remove(writing.c_str());
    return file_error(name, "could not be written: " + reason);
}

int write_newick_tree(const tree_options_type& options, json* summary) {
    // The genealogy is built from the whole run before choose_tree picks the part to write.
    build_genealogy(&tree_state.run, &tree_state.genealogy);
    const int chosen = choose_tree(options);
    if (chosen != 0) return chosen;
    const int written = write_tree_file(options.newick);
    if (written != 0) return written;
    // The size of the chosen tree goes into the summary line under "newick".
    const genealogy_size_type size = chosen_tree_size(tree_state.genealogy);
    (*summary)["newick"] = {{"file", options.newick}, {"tips", size.tips}, {"inner_nodes", size.inner_nodes}};
    return 0;
}

// The families the Muller plot labelled, with each label's box in pixels from the top left.
json muller_labels_json() {
    json labels = json::array();
    // The JSON key follows --by, so a label's founder is listed as a species or as a family.
    const char* const key = tree_state.options.by == "species" ? "species" : "family";
    for (const muller_label_type& label : muller_plot_labels())
        labels.push_back({{key, label.founder},
                          {"left", label.left},
                          {"top", label.top},
                          {"width", label.width},
                          {"height", label.height}});
    return labels;
}

int write_family_shares(const tree_options_type& options) {
    // The shares are counted from the run's samples, so a run without samples cannot give a plot
    // or CSV files.
    if (tree_state.run.samples.empty())
        return file_error(options.database,
                          "run " + std::to_string(tree_state.run.run_id) + " has no samples");
    // Counting by species needs the species table, which runs written by an older program do not
    // have.
    if (options.by == "species" && tree_state.run.species.empty())
        return file_error(options.database, "run " + std::to_string(tree_state.run.run_id) +
                                                " recorded no species (an older program wrote it)");
    count_family_shares(&tree_state.run, &tree_state.shares,
                        options.by == "species" ? SHARES_BY_SPECIES : SHARES_BY_FAMILY);
    if (!options.muller.empty()) {
        // The plot is drawn first, then write_picture saves it to the --muller file.
        draw_muller_plot(tree_state.shares, tree_state.run.run_id, options.width, options.height);
        const int drawn = write_picture(options.muller);
        if (drawn != 0) return drawn;
    }
    if (options.muller_csv.empty()) return 0;
    std::string failed_file, problem;
    // write_muller_csv writes two files and names the one that failed, so the error line points at
    // that file.
    return write_muller_csv(tree_state.shares, options.muller_csv, &failed_file, &problem)
               ? 0
               : file_error(failed_file, problem);
}

// The species tree, written beside the target and renamed over it once whole.
int write_species_tree(const tree_options_type& options, json* summary) {
    const recorded_run_type& run = tree_state.run;
    if (run.species.empty())
        return file_error(options.database, "run " + std::to_string(run.run_id) +
                                                " recorded no species (an older program wrote it)");
    // Counted into species_shares rather than shares, so the --by counts that the summary reports
    // stay untouched.
    count_family_shares(&run, &tree_state.species_shares, SHARES_BY_SPECIES);
    const std::string& name = options.species_newick;
    // Uses the same temporary-file pattern as write_tree_file, without a progress bar.
    const std::string writing = name + ".writing";
    std::FILE* file = std::fopen(writing.c_str(), "wb");
    if (file == nullptr) return file_error(name, std::string("cannot be written: ") + std::strerror(errno));
    errno = 0;
    const bool whole = write_species_newick(run, tree_state.species_shares, file);
    const bool closed = std::fclose(file) == 0;
    std::error_code renamed;
    if (whole && closed) std::filesystem::rename(writing, name, renamed);
    if (!whole || !closed || renamed) {
        const std::string reason = renamed ? renamed.message() : std::strerror(errno != 0 ? errno : EIO);
        std::remove(writing.c_str());
        return file_error(name, "could not be written: " + reason);
    }
    (*summary)["species_newick"] = {{"file", name}, {"species", run.species.size()}};
    return 0;
}

// Every output is checked, and its folders made, before the database is read.
int prepare_outputs(const tree_options_type& options) {
    // A --muller-csv prefix gives two file names, PREFIX_population.csv and PREFIX_adjacency.csv,
    // and each one is checked like any other output.
    const std::string population =
        options.muller_csv.empty() ? "" : muller_population_file(options.muller_csv);
    const std::string adjacency = options.muller_csv.empty() ? "" : muller_adjacency_file(options.muller_csv);
    for (const std::string& output :
         {options.newick, options.muller, population, adjacency, options.species_newick}) {
        const int refused = refuse_output(output);
        if (refused != 0) return refused;
    }
    // Folders are only made for names that were actually given.
    for (const std::string& output : {options.newick, options.muller, population, options.species_newick}) {
        const int made = output.empty() ? 0 : make_folders_of(output);
        if (made != 0) return made;
    }
    return 0;
}

int refuse_small_picture(const tree_options_type& options) {
    // The default of 800x400 passes this check whenever it meets the minimums. A smaller --size
    // gets one line and the usage exit status.
    if (options.width >= MULLER_MIN_WIDTH && options.height >= MULLER_MIN_HEIGHT) return 0;
    std::fprintf(stderr, "%s: --size %s is too small for a Muller plot (at least %dx%d)\n", PROGRAM,
                 options.picture_size.c_str(), MULLER_MIN_WIDTH, MULLER_MIN_HEIGHT);
    return EXIT_USAGE;
}

uint64_t living_at_end(const recorded_run_type& run) {
    uint64_t living = 0;
    // Counts the births whose died field still holds STILL_ALIVE.
    for (const recorded_birth_type& b : run.births) living += b.died == STILL_ALIVE;
    return living;
}

}  // namespace

CLI::App* add_tree_command(CLI::App* app) {
    tree_options_type& options = tree_state.options;
    CLI::App* tree = app->add_subcommand(
        "tree",
        "The family tree of a run recorded with 'run --births-db' (Newick), and its families "
        "over time (a Muller plot, and CSV files for ggmuller).");
    // The database is the only required argument. Every output is opt-in through its own option.
    tree->add_option("BIRTHS", options.database, "Births database (.sqlite)")->required()->check(FILE_NAME);
    tree->add_option("--run", options.run, "The run (default: the last one)")->transform(WHOLE_NUMBER);
    CLI::Option* newick =
        tree->add_option("--newick", options.newick, "Write the family tree in the Newick format")
            ->check(FILE_NAME);
    CLI::Option* living = tree->add_flag("--living", options.living,
                                         "The tree of the paddlets alive at the end and their ancestors only")
                              ->needs(newick);
    // The range check keeps 0 free to mean "not given". A serial makes sense only with a Newick
    // file and conflicts with --living.
    tree->add_option("--serial", options.serial, "The tree of this paddlet's ancestors back to its founder")
        ->transform(WHOLE_NUMBER)
        ->check(CLI::Range(uint64_t{1}, UINT64_MAX))
        ->needs(newick)
        ->excludes(living);
    CLI::Option* muller =
        tree->add_option("--muller", options.muller, "Draw a Muller plot of the families as PNG")
            ->check(FILE_NAME);
    // --size is accepted only together with --muller, because it only affects the plot.
    tree->add_option("--size", options.picture_size, "Size of the Muller plot in pixels (default 800x400)")
        ->check(PICTURE_SIZE)
        ->needs(muller);
    tree->add_option("--muller-csv", options.muller_csv,
                     "Write PREFIX_population.csv and PREFIX_adjacency.csv for ggmuller")
        ->check(FILE_NAME);
    tree->add_option("--by", options.by,
                     "What the Muller plot and its CSV files count the living by (default family)")
        ->check(CLI::IsMember({"family", "species"}));
    tree->add_option("--species-newick", options.species_newick,
                     "Write the species tree in the Newick format (a species under the one it split from)")
        ->check(FILE_NAME);
    return tree;
}

// The order is: picture size, output checks, database read, then each output. Problems with the
// arguments or the output paths are therefore reported before the database is read.
int execute_tree_command() {
    tree_options_type& options = tree_state.options;
    // The size is read first so that refuse_small_picture sees the final width and height.
    read_picture_size(options.picture_size, &options.width, &options.height);
    const int small = options.muller.empty() ? 0 : refuse_small_picture(options);
    if (small != 0) return small;
    const int prepared = prepare_outputs(options);
    if (prepared != 0) return prepared;
    const int read = read_run(options);
    if (read != 0) return read;
    // The summary starts with facts about the run, and each output step adds its own key.
    json summary = {{"run", tree_state.run.run_id},
                    {"births", tree_state.run.births.size()},
                    {"living", living_at_end(tree_state.run)},
                    {"samples", tree_state.run.samples.size()}};
    if (!options.newick.empty()) {
        const int written = write_newick_tree(options, &summary);
        if (written != 0) return written;
    }
    if (!options.muller.empty() || !options.muller_csv.empty()) {
        const int written = write_family_shares(options);
        if (written != 0) return written;
        // The summary records how many families or species the shares were counted over, under a
        // key that follows --by.
        summary[options.by == "species" ? "species" : "families"] = tree_state.shares.families.size();
    }
    if (!options.species_newick.empty()) {
        const int written = write_species_tree(options, &summary);
        if (written != 0) return written;
    }
    // The labels come from the plot drawn in write_family_shares, so they are only added when
    // --muller was given.
    if (!options.muller.empty()) summary["muller_labels"] = muller_labels_json();
    return print_json_line(summary);
}
