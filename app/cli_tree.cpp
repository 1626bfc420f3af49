// brinemere-cli tree: reads one run of a births database (through the same SQLite layer that
// records it), then writes what was asked for. Time and memory grow with the run's births.
#include "app/cli_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "analysis/alife_phylogeny.h"
#include "analysis/births_database.h"
#include "analysis/family_shares.h"
#include "analysis/genealogy.h"
#include "analysis/muller_plot.h"
#include "analysis/species_tree.h"
#include "analysis/tree_metrics.h"
#include "app/cli_options.h"
#include "app/cli_output.h"
#include "app/cli_progress.h"

namespace {

constexpr int DEFAULT_MULLER_WIDTH = 800;
constexpr int DEFAULT_MULLER_HEIGHT = 400;

struct tree_options_type {
    std::string database;
    int64_t run = 0;  // 0: the last run
    std::string newick;
    bool living = false;
    uint64_t serial = 0;  // 0: not asked for
    std::string muller;
    std::string picture_size;
    int width = DEFAULT_MULLER_WIDTH;
    int height = DEFAULT_MULLER_HEIGHT;
    std::string muller_csv;
    std::string by = "family";  // what the Muller plot and its CSV files count the living by
    std::string species_newick;
    std::string alife_csv;
    bool metrics = false;
    std::string metrics_csv;
};

// An output written under a temporary name beside it, renamed once every output is whole.
struct staged_output_type {
    std::string name;
    std::string temporary;
};

// The options, the run read, what is made of it, the outputs written so far and the progress bar
// of the step under way.
struct tree_command_state_type {
    tree_options_type options;
    std::vector<staged_output_type> staged;
    recorded_run_type run;
    genealogy_type genealogy;
    family_shares_type shares;
    family_shares_type species_shares;
    progress_bar_type bar;
    uint64_t nodes_to_write;
};

tree_command_state_type tree_state;

void report_rows_read(uint64_t rows_read, uint64_t rows) {
    update_progress_bar(&tree_state.bar, rows_read, rows, "");
}

void report_nodes_written(uint64_t written) {
    update_progress_bar(&tree_state.bar, written, tree_state.nodes_to_write, "");
}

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
    if (options.serial != 0) {
        if (choose_ancestry_of(&genealogy, options.serial)) return 0;
        return file_error(options.database,
                          "holds no birth of serial " + std::to_string(options.serial) + " in " + run);
    }
    if (!options.living) {
        choose_every_birth(&genealogy);
        return tree_state.run.births.empty() ? file_error(options.database, run + " has no births") : 0;
    }
    choose_the_living(&genealogy);
    return chosen_tree_size(genealogy).tips > 0
               ? 0
               : file_error(options.database, "no paddlet is alive at the end of " + run);
}

// The temporary name `name` is written under until every output is whole.
std::string staged_name(const std::string& name) {
    const std::string temporary = name + ".writing-" + std::to_string(::getpid());
    tree_state.staged.push_back({name, temporary});
    return temporary;
}

// The output a temporary name stands for.
std::string output_of(const std::string& temporary) {
    for (const staged_output_type& output : tree_state.staged)
        if (output.temporary == temporary) return output.name;
    return temporary;
}

// A failed command leaves every earlier file of its outputs as it was.
void discard_staged_outputs() {
    for (const staged_output_type& output : tree_state.staged) std::remove(output.temporary.c_str());
    tree_state.staged.clear();
}

// Every output takes its name once all are whole; 0, or the exit status after one line.
int rename_staged_outputs() {
    for (size_t k = 0; k < tree_state.staged.size(); ++k) {
        const staged_output_type& output = tree_state.staged[k];
        std::error_code renamed;
        std::filesystem::rename(output.temporary, output.name, renamed);
        if (renamed) {
            const std::string name = output.name;
            tree_state.staged.erase(tree_state.staged.begin(),
                                    tree_state.staged.begin() + static_cast<long>(k));
            discard_staged_outputs();
            return file_error(name, "could not be written: " + renamed.message());
        }
    }
    tree_state.staged.clear();
    return 0;
}

// Written under its temporary name; a failed write leaves no half tree.
int write_tree_file(const std::string& name) {
    const std::string writing = staged_name(name);
    std::FILE* file = std::fopen(writing.c_str(), "wb");
    if (file == nullptr) return file_error(name, std::string("cannot be written: ") + std::strerror(errno));
    const genealogy_size_type size = chosen_tree_size(tree_state.genealogy);
    tree_state.nodes_to_write = size.tips + size.inner_nodes;
    tree_state.bar = start_progress_bar("nodes");
    errno = 0;
    const bool whole = write_newick(tree_state.genealogy, file, report_nodes_written);
    finish_progress_bar(tree_state.bar);
    const bool closed = std::fclose(file) == 0;
    if (whole && closed) return 0;
    return file_error(name, std::string("could not be written: ") + std::strerror(errno != 0 ? errno : EIO));
}

int write_newick_tree(const tree_options_type& options, json* summary) {
    build_genealogy(&tree_state.run, &tree_state.genealogy);
    const int chosen = choose_tree(options);
    if (chosen != 0) return chosen;
    const int written = write_tree_file(options.newick);
    if (written != 0) return written;
    const genealogy_size_type size = chosen_tree_size(tree_state.genealogy);
    (*summary)["newick"] = {{"file", options.newick}, {"tips", size.tips}, {"inner_nodes", size.inner_nodes}};
    return 0;
}

// The families the Muller plot labelled, with each label's box in pixels from the top left.
json muller_labels_json() {
    json labels = json::array();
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
    if (tree_state.run.samples.empty())
        return file_error(options.database,
                          "run " + std::to_string(tree_state.run.run_id) + " has no samples");
    if (options.by == "species" && tree_state.run.species.empty())
        return file_error(options.database, "run " + std::to_string(tree_state.run.run_id) +
                                                " recorded no species (an older program wrote it)");
    count_family_shares(&tree_state.run, &tree_state.shares,
                        options.by == "species" ? SHARES_BY_SPECIES : SHARES_BY_FAMILY);
    if (!options.muller.empty()) {
        draw_muller_plot(tree_state.shares, tree_state.run.run_id, options.width, options.height);
        const int drawn = write_picture_as(staged_name(options.muller), options.muller);
        if (drawn != 0) return drawn;
    }
    if (options.muller_csv.empty()) return 0;
    const std::string prefix = options.muller_csv + ".writing-" + std::to_string(::getpid());
    tree_state.staged.push_back({muller_population_file(options.muller_csv), muller_population_file(prefix)});
    tree_state.staged.push_back({muller_adjacency_file(options.muller_csv), muller_adjacency_file(prefix)});
    std::string failed_file, problem;
    return write_muller_csv(tree_state.shares, prefix, &failed_file, &problem)
               ? 0
               : file_error(output_of(failed_file), problem);
}

// The species tree, under its temporary name like every other output.
int write_species_tree(const tree_options_type& options, json* summary) {
    const recorded_run_type& run = tree_state.run;
    if (run.species.empty())
        return file_error(options.database, "run " + std::to_string(run.run_id) +
                                                " recorded no species (an older program wrote it)");
    count_family_shares(&run, &tree_state.species_shares, SHARES_BY_SPECIES);
    const std::string& name = options.species_newick;
    const std::string writing = staged_name(name);
    std::FILE* file = std::fopen(writing.c_str(), "wb");
    if (file == nullptr) return file_error(name, std::string("cannot be written: ") + std::strerror(errno));
    errno = 0;
    const bool whole = write_species_newick(run, tree_state.species_shares, file);
    const bool closed = std::fclose(file) == 0;
    if (!whole || !closed)
        return file_error(name,
                          std::string("could not be written: ") + std::strerror(errno != 0 ? errno : EIO));
    (*summary)["species_newick"] = {{"file", name}, {"species", run.species.size()}};
    return 0;
}

// Written under its temporary name, renamed with the other outputs once every one is whole.
int write_staged(const std::string& name, const std::function<bool(std::FILE*)>& write) {
    const std::string writing = staged_name(name);
    std::FILE* file = std::fopen(writing.c_str(), "wb");
    if (file == nullptr) return file_error(name, std::string("cannot be written: ") + std::strerror(errno));
    errno = 0;
    const bool whole = write(file);
    const bool closed = std::fclose(file) == 0;
    if (whole && closed) return 0;
    return file_error(name, std::string("could not be written: ") + std::strerror(errno != 0 ? errno : EIO));
}

json metrics_json(const tree_metrics_type& m) {
    return {{"clock", m.clock},
            {"living", m.tips},
            {"diversity", m.diversity},
            {"mean_pairwise_distance",
             std::isfinite(m.mean_pairwise_distance) ? json(m.mean_pairwise_distance) : json(nullptr)},
            {"common_ancestor", m.common_ancestor},
            {"time_to_common_ancestor", m.time_to_common_ancestor},
            {"sackin", m.sackin},
            {"colless", m.colless}};
}

// The measures of the living at the end of the record.
int measure_the_living(const tree_options_type& options, json* summary) {
    build_genealogy(&tree_state.run, &tree_state.genealogy);
    choose_the_living(&tree_state.genealogy);
    if (chosen_tree_size(tree_state.genealogy).tips == 0)
        return file_error(options.database,
                          "no paddlet is alive at the end of run " + std::to_string(tree_state.run.run_id));
    (*summary)["metrics"] =
        metrics_json(measure_chosen_tree(tree_state.genealogy, end_of_record(tree_state.run)));
    return 0;
}

// One row per sample: the measures of the living at its clock (empty fields with none alive).
bool write_metrics_rows(std::FILE* file) {
    genealogy_type& genealogy = tree_state.genealogy;
    build_genealogy(&tree_state.run, &genealogy);
    std::fputs(
        "clock,living,diversity,mean_pairwise_distance,common_ancestor,time_to_common_ancestor,sackin,"
        "colless\n",
        file);
    for (const recorded_sample_type& sample : tree_state.run.samples) {
        choose_the_living_at(&genealogy, sample.clock);
        if (chosen_tree_size(genealogy).tips == 0) {
            std::fprintf(file, "%" PRIu32 ",0,,,,,,\n", sample.clock);
            continue;
        }
        const tree_metrics_type m = measure_chosen_tree(genealogy, sample.clock);
        std::fprintf(file, "%" PRIu32 ",%" PRIu64 ",%" PRIu64 ",", m.clock, m.tips, m.diversity);
        if (std::isfinite(m.mean_pairwise_distance)) std::fprintf(file, "%.6f", m.mean_pairwise_distance);
        std::fprintf(file, ",%" PRIu64 ",%" PRIu32 ",%" PRIu64 ",%" PRIu64 "\n", m.common_ancestor,
                     m.time_to_common_ancestor, m.sackin, m.colless);
    }
    return std::ferror(file) == 0;
}

// The phylogeny table and the measures asked for.
int write_phylogeny_outputs(const tree_options_type& options, json* summary) {
    if (!options.alife_csv.empty()) {
        const int written = write_staged(
            options.alife_csv, [](std::FILE* file) { return write_alife_phylogeny(tree_state.run, file); });
        if (written != 0) return written;
    }
    if (!options.metrics_csv.empty()) {
        const int written = write_staged(options.metrics_csv, write_metrics_rows);
        if (written != 0) return written;
    }
    return options.metrics ? measure_the_living(options, summary) : 0;
}

// Every output is checked, and its folders made, before the database is read.
int prepare_outputs(const tree_options_type& options) {
    const std::string population =
        options.muller_csv.empty() ? "" : muller_population_file(options.muller_csv);
    const std::string adjacency = options.muller_csv.empty() ? "" : muller_adjacency_file(options.muller_csv);
    const int same = refuse_same_files({{"tree", options.database, file_kind::database}},
                                       {{"--newick", options.newick, file_kind::plain},
                                        {"--muller", options.muller, file_kind::plain},
                                        {"--muller-csv", population, file_kind::plain},
                                        {"--muller-csv", adjacency, file_kind::plain},
                                        {"--species-newick", options.species_newick, file_kind::plain},
                                        {"--alife-csv", options.alife_csv, file_kind::plain},
                                        {"--metrics-csv", options.metrics_csv, file_kind::plain}});
    if (same != 0) return same;
    for (const std::string& output : {options.newick, options.muller, population, adjacency,
                                      options.species_newick, options.alife_csv, options.metrics_csv}) {
        const int refused = refuse_output(output);
        if (refused != 0) return refused;
    }
    for (const std::string& output : {options.newick, options.muller, population, options.species_newick,
                                      options.alife_csv, options.metrics_csv}) {
        const int made = output.empty() ? 0 : make_folders_of(output);
        if (made != 0) return made;
    }
    return 0;
}

int refuse_small_picture(const tree_options_type& options) {
    if (options.width >= MULLER_MIN_WIDTH && options.height >= MULLER_MIN_HEIGHT) return 0;
    std::fprintf(stderr, "%s: --size %s is too small for a Muller plot (at least %dx%d)\n", PROGRAM,
                 options.picture_size.c_str(), MULLER_MIN_WIDTH, MULLER_MIN_HEIGHT);
    return EXIT_USAGE;
}

uint64_t living_at_end(const recorded_run_type& run) {
    uint64_t living = 0;
    for (const recorded_birth_type& b : run.births) living += b.died == STILL_ALIVE;
    return living;
}

// Every output under its temporary name; 0, or the exit status of the first that failed.
int write_outputs(const tree_options_type& options, json* summary) {
    if (!options.newick.empty()) {
        const int written = write_newick_tree(options, summary);
        if (written != 0) return written;
    }
    if (!options.muller.empty() || !options.muller_csv.empty()) {
        const int written = write_family_shares(options);
        if (written != 0) return written;
        (*summary)[options.by == "species" ? "species" : "families"] = tree_state.shares.families.size();
    }
    if (!options.species_newick.empty()) {
        const int written = write_species_tree(options, summary);
        if (written != 0) return written;
    }
    return write_phylogeny_outputs(options, summary);
}

}  // namespace

CLI::App* add_tree_command(CLI::App* app) {
    tree_options_type& options = tree_state.options;
    CLI::App* tree = app->add_subcommand(
        "tree",
        "The family tree of a run recorded with 'run --births-db' (Newick), and its families "
        "over time (a Muller plot, and CSV files for ggmuller).");
    tree->add_option("BIRTHS", options.database, "Births database (.sqlite)")->required()->check(FILE_NAME);
    tree->add_option("--run", options.run, "The run (default: the last one)")->transform(RUN_NUMBER);
    CLI::Option* newick =
        tree->add_option("--newick", options.newick, "Write the family tree in the Newick format")
            ->check(FILE_NAME);
    CLI::Option* living = tree->add_flag("--living", options.living,
                                         "The tree of the paddlets alive at the end and their ancestors only")
                              ->needs(newick);
    tree->add_option("--serial", options.serial, "The tree of this paddlet's ancestors back to its founder")
        ->transform(WHOLE_NUMBER)
        ->check(CLI::Range(uint64_t{1}, UINT64_MAX))
        ->needs(newick)
        ->excludes(living);
    CLI::Option* muller =
        tree->add_option("--muller", options.muller, "Draw a Muller plot of the families as PNG")
            ->check(FILE_NAME);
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
    tree->add_option("--alife-csv", options.alife_csv,
                     "Write every birth as the ALife data standard's phylogeny table (CSV)")
        ->check(FILE_NAME);
    tree->add_flag("--metrics", options.metrics,
                   "Measure the tree of the living at the end: phylogenetic diversity, mean pairwise "
                   "distance, time to their common ancestor, Sackin and Colless indices");
    tree->add_option("--metrics-csv", options.metrics_csv,
                     "Write the same measures of the living at every sample")
        ->check(FILE_NAME);
    return tree;
}

int execute_tree_command() {
    tree_options_type& options = tree_state.options;
    read_picture_size(options.picture_size, &options.width, &options.height);
    const int small = options.muller.empty() ? 0 : refuse_small_picture(options);
    if (small != 0) return small;
    const int prepared = prepare_outputs(options);
    if (prepared != 0) return prepared;
    const int read = read_run(options);
    if (read != 0) return read;
    json summary = {{"run", tree_state.run.run_id},
                    {"births", tree_state.run.births.size()},
                    {"living", living_at_end(tree_state.run)},
                    {"samples", tree_state.run.samples.size()}};
    const int written = write_outputs(options, &summary);
    if (written != 0) {
        discard_staged_outputs();
        return written;
    }
    const int renamed = rename_staged_outputs();
    if (renamed != 0) return renamed;
    if (!options.muller.empty()) summary["muller_labels"] = muller_labels_json();
    return print_json_line(summary);
}
