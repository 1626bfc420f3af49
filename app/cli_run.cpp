// brinemere-cli run: start-up as the app does it (or a loaded pool), then the fresh start, the
// criterion and the frames, then the save and the pictures. It drives the same modules as the
// app through the driver and the panel commands.
#include "app/cli_run.h"

#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "analysis/births_database.h"
#include "app/cli_link.h"
#include "app/cli_options.h"
#include "app/cli_output.h"
#include "app/cli_progress.h"
#include "app/cli_provenance.h"
#include "app/cli_row_file.h"
#include "app/cli_settings.h"
#include "app/cli_start.h"
#include "app/cli_video.h"
#include "core/settings.h"
#include "driver/control.h"
#include "graphics/Zel_png.h"
#include "graphics/Zel_window.h"
#include "organisms/species.h"
#include "organisms/swimmers.h"
#include "organisms/traits.h"
#include "pool/microscope.h"
#include "pool/save_load.h"
#include "pool/stats.h"
#include "ui/commands.h"
#include "ui/interface.h"
#include "ui/run_state.h"
#include "ui/window_size.h"

namespace {

// The number of interface steps the Graph panel is given to open before it is drawn.
// draw_graph_picture relies on it being fully open after them.
constexpr int GRAPH_OPENING_FRAMES = 7;

// Filled by CLI11 through add_run_command. execute_run_command adds the given-flags and the
// picture size before run_pool reads it. An empty string means an output that was not asked for.
struct run_options_type {
    start_choice_type start;
    std::string traits_csv;
    bool stop_when_extinct = false;
    std::string scheme;
    std::string criterion;
    uint64_t frames = 0;
    std::string load;
    std::string save;
    std::string stats_csv;
    std::string snapshot;
    std::string graph;
    std::string frames_dir;
    std::string video;
    // Frames between two time-lapse pictures. The parse callback requires it exactly when
    // --frames-dir or --video is given.
    uint64_t every = 0;
    // Pictures default to the app's first client size.
    int width = FIRST_CLIENT_WIDTH;
    int height = FIRST_CLIENT_HEIGHT;
    // Either pool or microscope, as the option's check allows; draw_picture tests only for pool.
    std::string view = "pool";
    bool clean = false;
    std::string births_db;
    bool append = false;
    std::vector<std::string> settings;
    std::string manifest;
    bool link = false;
    std::string link_base = DEFAULT_LINK_BASE;
    int births_db_wait = BIRTHS_DATABASE_WAIT_SECONDS;
};

// The options as parsed, and the records that live here rather than in stack frames.
struct run_command_state_type {
    run_options_type options;
    // Kept so execute_run_command can tell a given --seed 0 or --clock 0 from one left at its
    // default; count() answers that and the values cannot.
    CLI::Option* seed;
    CLI::Option* clock;
    std::string picture_size;
    statistics_type latest_statistics;
    population_traits_type traits;
    bool recording;             // births and deaths still go into --births-db
    bool recording_locked_out;  // another program held --births-db's lock for longer than the wait
    uint32_t recorded_until;    // the clock of the last sample in --births-db
};

// One record for the whole command. run_pool reads its recording flags after the frames to choose
// the exit status.
run_command_state_type run_state;

// --- statistics export ---------------------------------------------------------------------

constexpr const char* STATS_CSV_HEADER =
    "time,paddlets,food_bits,pond_energy,food_energy,paddlet_energy,total_energy,mean_efficiency,"
    "mean_offspring\n";

// counter indexes the sample just taken in each statistics array. %.9g writes each float with
// enough digits to read back the same value, and the fields follow STATS_CSV_HEADER's order.
void add_stats_row(const statistics_type& stats) {
    const int i = stats.counter;
    add_to_row("%" PRIu32 ",%d,%d,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g\n", stats.time, stats.swimmer_count[i],
               stats.food_count[i], static_cast<double>(stats.pond_energy[i]),
               static_cast<double>(stats.food_energy[i]), static_cast<double>(stats.swimmer_energy[i]),
               static_cast<double>(stats.total_energy[i]), static_cast<double>(stats.energy_efficiency[i]),
               static_cast<double>(stats.birth_rate[i]));
}

// --- traits export --------------------------------------------------------------------------

constexpr const char* TRAIT_NAMES[] = {"parts",  "length", "mass", "extent", "red",      "orange",
                                       "yellow", "green",  "blue", "violet", "straight", "hyper"};
// These asserts keep the column names in step with the trait and state arrays that add_traits_row
// walks.
static_assert(sizeof TRAIT_NAMES / sizeof TRAIT_NAMES[0] == NUM_POPULATION_TRAITS);
constexpr const char* STATE_NAMES[] = {"resting",          "looking_for_mate", "pursuing_mate",
                                       "looking_for_food", "pursuing_food",    "fleeing"};
static_assert(sizeof STATE_NAMES / sizeof STATE_NAMES[0] == NUM_SWIMMER_STATES);

// Writes 2 + 12 * 2 + 6 + 2 = 34 column names, in the order add_traits_row fills them.
void add_traits_header() {
    add_to_row("time,paddlets");
    for (const char* trait : TRAIT_NAMES) add_to_row(",mean_%s,sd_%s", trait, trait);
    for (const char* state : STATE_NAMES) add_to_row(",share_%s", state);
    add_to_row(",mean_offspring,species\n");
}

// A number, or an empty field when there is nothing to average.
void add_field(bool defined, double value) {
    // The leading comma is written in both branches, so an undefined value still keeps its column.
    if (defined)
        add_to_row(",%.9g", value);
    else
        add_to_row(",");
}

void add_traits_row() {
    population_traits_type& traits = run_state.traits;
    measure_population_traits(&traits);
    // With no paddlets, the means, deviations, shares and mean offspring are left as empty fields
    // rather than numbers; the time, count and species are still written.
    const bool any = traits.paddlets > 0;
    add_to_row("%" PRIu32 ",%d", get_time(), traits.paddlets);
    for (int k = 0; k < NUM_POPULATION_TRAITS; ++k) {
        add_field(any, traits.mean[k]);
        add_field(any, traits.standard_deviation[k]);
    }
    for (int state = 0; state < NUM_SWIMMER_STATES; ++state) add_field(any, traits.state_share[state]);
    add_field(any, traits.mean_offspring);
    add_to_row(",%d\n", get_number_of_species_alive());
}

// --- pictures ------------------------------------------------------------------------------

// The window the pictures are drawn in takes the requested size (buffer, view shape, panels).
void use_picture_size(const run_options_type& options) {
    Zel_window* window = headless_window();
    window->client_width = options.width;
    window->client_height = options.height;
    resize_screen(window);
    // resize_screen takes the new client size. The microscope is then read and set again, so its
    // projection follows the new shape.
    microscope_type view;
    get_microscope_data_for_saving_file(&view);
    set_microscope_data(&view);  // projected again for the new shape
}

// Draws one frame as the app would, with the title off and, for --view pool, the whole pool as
// "View the Whole Pool" shows it; `clean`: the pool alone. The microscope is left as it was.
void draw_picture(const run_options_type& options, bool clean) {
    // The title is switched off for every picture, the snapshot, the graph and each time-lapse
    // frame alike.
    switch_title(0);
    microscope_type kept;
    get_microscope_data_for_saving_file(&kept);
    if (options.view == "pool") {
        microscope_type whole = kept;
        // The whole-pool view is a square 10% wider than the largest microscope size, centred on
        // the origin: with a maximum of 100, its sides run from -55 to 55.
        const float half = get_maximum_microscope_size() * 1.1f / 2.0f;
        whole.size = 2.0f * half;
        whole.center = {0.0f, 0.0f};
        whole.left = -half;
        whole.bottom = -half;
        whole.right = half;
        whole.top = half;
        set_microscope_data(&whole);
    }
    if (clean)
        show_pool_graphics(headless_window());
    else
        show_graphics(headless_window());
    set_microscope_data(&kept);
}

// The Graph panel opened to completion over the pool, as the app shows it after its menu button.
void draw_graph_picture(const run_options_type& options) {
    // Every other panel is closed first, so the Graph panel is the only one in the picture.
    switch_off_every_panel();
    switch_panel(GraphPanel, true);
    for (int frame = 0; frame < GRAPH_OPENING_FRAMES; ++frame) compute_interface();
    compute_statistics(get_time());  // the graph shows from the frame the panel is fully open
    draw_picture(options, false);
}

// Snapshot and graph of the finished run.
int write_final_pictures(const run_options_type& options) {
    // With neither picture asked for, the window is not resized at all.
    if (options.snapshot.empty() && options.graph.empty()) return 0;
    // One resize serves both pictures.
    use_picture_size(options);
    if (!options.snapshot.empty()) {
        draw_picture(options, options.clean);
        const int written = write_picture(options.snapshot);
        if (written != 0) return written;
    }
    if (!options.graph.empty()) {
        // The graph comes after the snapshot because it closes every other panel and opens the
        // Graph panel, which the snapshot would otherwise show.
        draw_graph_picture(options);
        return write_picture(options.graph);
    }
    return 0;
}

std::string time_lapse_frame_name(const run_options_type& options, uint64_t number) {
    char name[32];
    // %06 pads to six digits, so picture 7 is frame_000007.png. Past 999999 the number just grows
    // wider.
    std::snprintf(name, sizeof name, "/frame_%06" PRIu64 ".png", number);
    return options.frames_dir + name;
}

// The first picture of --frames-dir stands for them all in the check before the run.
std::string first_time_lapse_frame(const run_options_type& options) {
    // Picture 1 is the first name the run writes into the folder, so refusing it before the run
    // checks the folder's first output.
    return options.frames_dir.empty() ? "" : time_lapse_frame_name(options, 1);
}

// One drawing for the picture of --frames-dir and the frame of --video.
int write_time_lapse_frame(const run_options_type& options, uint64_t number) {
    // One drawing serves both outputs, so the video frame and the PNG show the same image.
    draw_picture(options, options.clean);
    if (!options.video.empty()) {
        const int written = write_video_frame();
        if (written != 0) return written;
    }
    return options.frames_dir.empty() ? 0 : write_picture(time_lapse_frame_name(options, number));
}

// --- the run -------------------------------------------------------------------------------

// Says once, on stderr, when the pool has no paddlet left; returns whether it has none.
bool report_extinction(bool reported) {
    // reported holds the previous result, so the line is printed only when the pool turns extinct
    // after a call that found paddlets.
    const bool extinct = get_number_of_swimmers() == 0;
    if (extinct && !reported)
        std::fprintf(stderr, "%s: no paddlet is alive at time %" PRIu32 "\n", PROGRAM, get_time());
    return extinct;
}

void update_run_progress(progress_bar_type* bar, uint64_t frame, uint64_t frames) {
    char paddlets[32];
    // The live count goes after the rate as the bar's detail.
    std::snprintf(paddlets, sizeof paddlets, "%d paddlets", get_number_of_swimmers());
    update_progress_bar(bar, frame, frames, paddlets);
}

// Another program's lock held past the wait stops the recording, not the run: one line says so,
// and the pool is still saved (the exit status is 1 all the same).
void stop_recording_locked_out(const run_options_type& options, bool run_goes_on) {
    run_state.recording = false;
    run_state.recording_locked_out = true;
    // UINT32_MAX is set by start_births_database before opening and replaced only when a sample is
    // committed, so it means nothing was recorded.
    const std::string record =
        run_state.recorded_until == UINT32_MAX
            ? "this run is not recorded"
            : "the record of this run ends at clock " + std::to_string(run_state.recorded_until);
    std::fprintf(stderr, "%s: %s: %s; %s%s\n", PROGRAM, options.births_db.c_str(),
                 births_database_problem().c_str(), record.c_str(), run_goes_on ? ", the run goes on" : "");
}

// The sample's rows into --births-db; 0, or the exit status of a failed write.
int commit_recorded_sample(const run_options_type& options) {
    // Success moves the end of the record to this sample's clock.
    if (commit_births_sample()) {
        run_state.recorded_until = get_time();
        return 0;
    }
    // A failure that is not another program's lock is a write error, and it ends the run.
    if (!births_database_locked()) return file_error(options.births_db, births_database_problem());
    // A lockout stops only the recording, so the frames go on and 0 is returned.
    stop_recording_locked_out(options, true);
    return 0;
}

// The frames of a run, with what is written during it; 0 or the exit status of the first write
// that failed, which ends the run at once.
int run_frames_of(const run_options_type& options, row_file_type* csv, row_file_type* traits_csv) {
    progress_bar_type bar = start_progress_bar("frames");
    // Checked before the first frame too, so with --stop-when-extinct a pool that starts with no
    // paddlet runs no frame at all.
    bool extinct = report_extinction(false);
    // frame counts from 1, so frame % every is first 0 at frame every: with --every 50, pictures
    // 1, 2, ... follow frames 50, 100, ...
    for (uint64_t frame = 1; frame <= options.frames && !(extinct && options.stop_when_extinct); ++frame) {
        compute();
        // Sampling follows the pool's clock after compute, not the loop's frame number. Every
        // sampled output (traits, stats, database) uses this one test.
        const bool sample = get_time() % STATS_SAMPLE_INTERVAL == 0;
        // fd >= 0 only when open_run_outputs opened the file for --traits-csv.
        if (traits_csv->fd >= 0 && sample) {
            add_traits_row();
            if (!write_row(traits_csv)) return row_file_error(*traits_csv);
        }
        extinct = report_extinction(extinct);
        // Both --frames-dir and --video are driven by --every, so one test serves them.
        if ((!options.frames_dir.empty() || !options.video.empty()) && frame % options.every == 0) {
            const int written = write_time_lapse_frame(options, frame / options.every);
            if (written != 0) return written;
        }
        if (csv->fd >= 0 && sample) {
            get_statistics_data(&run_state.latest_statistics);
            add_stats_row(run_state.latest_statistics);
            if (!write_row(csv)) return row_file_error(*csv);
        }
        // recording turns false after a lockout, so later samples skip the database.
        if (run_state.recording && sample) {
            const int committed = commit_recorded_sample(options);
            if (committed != 0) return committed;
        }
        update_run_progress(&bar, frame, options.frames);
    }
    // A return from inside the loop skips this call, so a bar left mid-line then gets no newline.
    finish_progress_bar(bar);
    return 0;
}

// What made this run, once its start and criterion are set.
run_provenance_type run_provenance(const run_options_type& options) {
    // The clock is passed even when a seed was given; provenance_json keeps only the one that was
    // used.
    return {options.start.seed_given,
            options.start.seed,
            chosen_clock(),
            options.scheme,
            criterion_name(get_attraction_criterion()),
            options.frames,
            options.load};
}

// Every picture of the run says what made it.
void label_pictures(const run_options_type& options) {
    // Called after the scheme and criterion are set and before any picture, so time-lapse pictures
    // made during the frames carry the same record as the final ones.
    Zel_set_png_texts({{"Software", program_version_line()},
                       {"Brinemere run", provenance_json(run_provenance(options)).dump()}});
}

// Starts recording births and deaths into --births-db; 0 or the exit status of a refusal.
int start_births_database(const run_options_type& options) {
    // -1 marks the field that does not apply: a seeded run stores its seed and -1 for the clock, a
    // clock run the reverse.
    const births_run_type run = {options.start.seed_given ? static_cast<int64_t>(options.start.seed) : -1,
                                 options.start.seed_given ? -1 : static_cast<int64_t>(chosen_clock()),
                                 options.scheme,
                                 criterion_name(get_attraction_criterion()),
                                 options.frames,
                                 options.load,
                                 program_version_line(),
                                 command_line_text(),
                                 settings_json_text()};
    std::string problem;
    set_births_database_wait(options.births_db_wait);
    // It stays UINT32_MAX unless the open succeeds, so a lockout at opening reports that this run
    // is not recorded.
    run_state.recorded_until = UINT32_MAX;
    if (open_births_database(options.births_db, options.append, run, &problem)) {
        run_state.recording = true;
        run_state.recorded_until = get_time();
        return 0;
    }
    // A lockout at opening also returns 0: the run goes on unrecorded and run_pool later returns
    // 1.
    if (!births_database_locked()) return file_error(options.births_db, problem);
    stop_recording_locked_out(options, true);
    return 0;
}

// A births database that exists is refused without --append; with it, it must be a file.
int refuse_births_database(const run_options_type& options) {
    // No --births-db means nothing to check.
    if (options.births_db.empty()) return 0;
    // Without --append, something that is not a regular file is refused, and any path that already
    // exists is a usage error before any work, so an existing database is never started over.
    if (!options.append) {
        if (exists_but_is_no_regular_file(options.births_db))
            return file_error(options.births_db, "cannot be written: not a regular file");
        struct stat existing;
        if (stat(options.births_db.c_str(), &existing) == 0) {
            std::fprintf(stderr, "%s: %s: exists already (give --append to add this run to it)\n", PROGRAM,
                         options.births_db.c_str());
            return EXIT_USAGE;
        }
        return 0;
    }
    // With --append, the existing file must pass births_database_input_problem before the pool
    // starts.
    const std::string problem = births_database_input_problem(options.births_db);
    return problem.empty() ? 0 : file_error(options.births_db, problem);
}

// The outputs written during the run: CSV headers, the time-lapse folder and the database.
int open_run_outputs(const run_options_type& options, row_file_type* csv, row_file_type* traits_csv) {
    // Each header goes through the same whole-row path as the rows, so if the disk is full at the
    // start, the file is cut back to nothing rather than holding part of a line.
    if (!options.stats_csv.empty()) {
        const int opened = open_row_file(csv, options.stats_csv);
        if (opened != 0) return opened;
        add_to_row("%s", STATS_CSV_HEADER);
        if (!write_row(csv)) return row_file_error(*csv);
    }
    if (!options.traits_csv.empty()) {
        const int opened = open_row_file(traits_csv, options.traits_csv);
        if (opened != 0) return opened;
        add_traits_header();
        if (!write_row(traits_csv)) return row_file_error(*traits_csv);
    }
    // The folder is made here, after the check before the run looked only at its first picture.
    // The window takes the picture size before any frame is drawn.
    if (!options.frames_dir.empty()) {
        const std::string problem = make_folders(options.frames_dir);
        if (!problem.empty()) return file_error(options.frames_dir, "cannot be created: " + problem);
        use_picture_size(options);
    }
    if (!options.video.empty()) {
        // The window is resized before the video opens, so the size the encoder gets matches every
        // frame drawn into it.
        use_picture_size(options);
        const int opened = open_video(options.video, options.width, options.height);
        if (opened != 0) return opened;
    }
    // The database opens last, after every file has opened, so a file that fails to open leaves no
    // run in the database.
    return options.births_db.empty() ? 0 : start_births_database(options);
}

// The CSV files closed, the pool saved, then the pictures of the finished run.
int finish_run(const run_options_type& options, row_file_type* csv, row_file_type* traits_csv) {
    // The video and the CSV files are closed before the pool is saved; the first failure returns,
    // so neither the save nor the pictures are then made.
    const int video_closed = close_video();
    if (video_closed != 0) return video_closed;
    const int closed = close_row_file(csv);
    if (closed != 0) return closed;
    const int traits_closed = close_row_file(traits_csv);
    if (traits_closed != 0) return traits_closed;
    if (!options.save.empty()) {
        const pool_save_outcome saved = save_pool_file(get_time(), options.save.c_str());
        if (!saved.ok())
            return file_error(options.save, "cannot be written: " + pool_save_failure_reason(saved));
        // The pool is saved, but its families are not under their own name: the line said why.
        if (!saved.families_kept) return EXIT_FILE_ERROR;
    }
    // The pictures follow the save, so drawing cannot change the saved pool. terminate comes last,
    // and the pictures' status is returned.
    const int pictures = write_final_pictures(options);
    terminate();
    return pictures;
}

// The run's recipe link on standard output, before its frames (a page computes them itself).
int print_recipe_link(const run_options_type& options) {
    // Only what the page recomputes goes in: the seed or clock, scheme, criterion and frames.
    // Settings cannot, so refuse_link_with_settings has already refused any setting that differs
    // from its default.
    run_recipe_type recipe;
    recipe.seed_given = options.start.seed_given;
    recipe.seed = options.start.seed;
    recipe.clock = chosen_clock();
    recipe.scheme = options.scheme;
    recipe.criterion = options.criterion;
    recipe.frames = options.frames;
    const std::string link = recipe_link(options.link_base, recipe) + "\n";
    // A failed write or flush of the link, such as a closed pipe, is a file error like any other
    // output.
    if (std::fputs(link.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
        return file_error("standard output", "cannot be written");
    return 0;
}

// A --video file must be a video by its name (the same-file check keeps it off the --load pool).
int refuse_video(const run_options_type& options) {
    if (options.video.empty()) return 0;
    const std::string problem = video_name_problem(options.video);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: --video %s\n", PROGRAM, problem.c_str());
        return EXIT_USAGE;
    }
    return 0;
}

// No output may land on the loaded pool or on another output.
int refuse_run_same_files(const run_options_type& options) {
    // --load is the only input. Each output is checked against it and against every other output.
    return refuse_same_files({{"--load", options.load, file_kind::pool}},
                             {{"--births-db", options.births_db, file_kind::database},
                              {"--save", options.save, file_kind::pool},
                              {"--stats-csv", options.stats_csv, file_kind::plain},
                              {"--traits-csv", options.traits_csv, file_kind::plain},
                              {"--snapshot", options.snapshot, file_kind::plain},
                              {"--graph", options.graph, file_kind::plain},
                              {"--frames-dir", options.frames_dir, file_kind::frames_folder},
                              {"--video", options.video, file_kind::plain},
                              {"--manifest", options.manifest, file_kind::plain}});
}

// initialize as at start-up, then the fresh start, the criterion and the frames.
// A recipe link holds no settings yet, so the page would compute another run than this one.
int refuse_link_with_settings(const run_options_type& options) {
    if (!options.link) return 0;
    // Any setting that differs from its default refuses --link; the line names the first such
    // setting by index.
    for (int k = 0; k < number_of_settings(); ++k) {
        const setting_description_type setting = describe_setting(k);
        if (setting.value == setting.default_value) continue;
        std::fprintf(
            stderr,
            "%s: --link: a link cannot hold settings yet (%s is set), so it would rebuild another run\n",
            PROGRAM, setting.name);
        return EXIT_USAGE;
    }
    return 0;
}

int run_pool(const run_options_type& options) {
    // Refusals in order: the link, same files, the births database, each output's own check, then
    // the video's name. All of them come before choose_start and the pool's start-up, so a refused
    // command does no work.
    const int link_refused = refuse_link_with_settings(options);
    if (link_refused != 0) return link_refused;
    const int same = refuse_run_same_files(options);
    if (same != 0) return same;
    const int refused_database = refuse_births_database(options);
    if (refused_database != 0) return refused_database;
    // first_time_lapse_frame stands for the folder. Empty names are outputs not asked for and pass
    // refuse_output.
    for (const std::string& output :
         {options.save, options.stats_csv, options.traits_csv, options.births_db, options.snapshot,
          options.graph, first_time_lapse_frame(options), options.video, options.manifest}) {
        const int refused = refuse_output(output);
        if (refused != 0) return refused;
    }

    const int refused_video = refuse_video(options);
    if (refused_video != 0) return refused_video;
    // The seed or clock is fixed before start_pool, which starts from it or from the --load file.
    choose_start(options.start);
    const int started = start_pool(options.load);
    if (started != 0) return started;
    // Folders are made only after the pool has started, so a failed --load creates none. The
    // snapshot, graph and manifest get theirs when they are written.
    for (const std::string& output :
         {options.save, options.stats_csv, options.traits_csv, options.births_db, options.video}) {
        const int made = make_folders_of(output);
        if (made != 0) return made;
    }
    // Neither --seed nor --clock: the clock reading is printed so the same run can be repeated.
    if (!options.start.seed_given && !options.start.clock_given)
        std::fprintf(stderr, "%s: started at --clock %" PRIu32 " (give it to repeat this run)\n", PROGRAM,
                     chosen_clock());

    // The link comes before the scheme, criterion and frames, so a closed standard output stops
    // the command before any frame.
    if (options.link) {
        const int printed = print_recipe_link(options);
        if (printed != 0) return printed;
    }
    // The scheme and criterion are applied after start-up, the order the footer states.
    if (!options.scheme.empty()) fresh_start(scheme_of_name(options.scheme));
    if (!options.criterion.empty()) choose_attraction_criterion(criterion_of_name(options.criterion));
    label_pictures(options);

    row_file_type csv, traits_csv;
    const int opened = open_run_outputs(options, &csv, &traits_csv);
    if (opened != 0) return opened;
    // A failed write during the frames skips finish_run, so the video is closed here. The database
    // is closed whether or not the frames succeeded.
    const int ran = run_frames_of(options, &csv, &traits_csv);
    if (ran != 0) close_video();
    if (!options.births_db.empty()) {
        const bool was_recording = run_state.recording;
        const bool closed = close_births_database();
        // A lockout at closing says so without "the run goes on". A failed close that is not a
        // lock is reported only when the frames succeeded, so their failure's line is the only
        // one.
        if (was_recording && !closed && births_database_locked()) stop_recording_locked_out(options, false);
        if (was_recording && !closed && !births_database_locked() && ran == 0)
            return file_error(options.births_db, "could not be written completely");
    }
    if (ran != 0) return ran;
    const int finished = finish_run(options, &csv, &traits_csv);
    // After a lockout the pool and pictures are written, yet the status is 1 and no manifest is
    // written.
    if (finished == 0 && run_state.recording_locked_out) return EXIT_FILE_ERROR;
    if (finished != 0 || options.manifest.empty()) return finished;
    // The families file beside the save is listed as an output. Any listed file that cannot be
    // stat-ed gets -1 bytes.
    const std::string families = options.save.empty() ? "" : options.save + FAMILIES_FILE_SUFFIX;
    return write_manifest(options.manifest, run_provenance(options),
                          {options.save, families, options.stats_csv, options.traits_csv, options.births_db,
                           options.snapshot, options.graph});
}

// The order this footer states is the order run_pool and finish_run follow.
const char* const RUN_FOOTER =
    "Order: start-up (with --load), --scheme, --criterion, the frames, --save, then --snapshot and\n"
    "--graph, so those two never change the saved pool. --frames-dir draws during the run, and\n"
    "drawing takes random numbers (the water's sparkles), so such a run differs from the same run\n"
    "without pictures. The app's autosave file is never read or written.";

// --video FILE takes a picture every --every frames as --frames-dir does, so --every goes with
// either of them.
void add_video_option(CLI::App* run, run_options_type* options) {
    CLI::Option* video =
        run->add_option("--video", options->video,
                        "Pipe a picture every --every frames to ffmpeg, which writes this .mp4 or .webm file "
                        "(30 pictures a second, padded to even sides)")
            ->check(FILE_NAME);
    CLI::Option* folder = run->get_option("--frames-dir");
    CLI::Option* every = run->get_option("--every");
    every->description("Frames between two pictures of --frames-dir or --video");
    // The needs between --frames-dir and --every are dropped; the callback below takes their place
    // and accepts --video as well.
    every->remove_needs(folder);
    folder->remove_needs(every);
    // Runs once parsing is complete: --every is required exactly when there is a picture output,
    // so --video out.mp4 without --every throws a RequiresError.
    run->parse_complete_callback([video, folder, every]() {
        const bool pictures = folder->count() > 0 || video->count() > 0;
        if (pictures && every->count() == 0) throw CLI::RequiresError("--frames-dir and --video", "--every");
        if (!pictures && every->count() > 0) throw CLI::RequiresError("--every", "--frames-dir or --video");
    });
}

void add_picture_options(CLI::App* run, run_options_type* options) {
    run->add_option("--snapshot", options->snapshot, "After the run, draw the pool once and write it as PNG")
        ->check(FILE_NAME);
    run->add_option("--graph", options->graph,
                    "After the run, write the population graph as the Graph panel shows it, as PNG")
        ->check(FILE_NAME);
    // Read as text here; execute_run_command turns it into width and height with
    // read_picture_size.
    run->add_option("--size", run_state.picture_size, "Picture size in pixels (default 484x461)")
        ->check(PICTURE_SIZE);
    run->add_option("--view", options->view,
                    "What the pictures show: pool (the whole pool, default) or microscope (the view the run "
                    "left)")
        ->check(CLI::IsMember({"pool", "microscope"}));
    run->add_flag(
        "--clean", options->clean,
        "--snapshot, --frames-dir and --video show the pool alone: no menu buttons, microscope controls, "
        "title or panels");
    add_frames_dir_options(
        run, &options->frames_dir, &options->every,
        "Write a numbered PNG (frame_000001.png, ...) every --every frames into this folder", "Frames");
    add_video_option(run, options);
}

// --link prints the run's recipe as a link to the page; a pool loaded from a file is no recipe.
void add_link_options(CLI::App* run, run_options_type* options) {
    // A loaded pool is no recipe, so --link cannot be given with --load.
    CLI::Option* link =
        run->add_flag("--link", options->link,
                      "Print a link to the page that computes this very run (seed or clock, --scheme, "
                      "--criterion, --frames) and shows its pool")
            ->excludes("--load");
    // --link-base without --link is refused by the parser.
    run->add_option("--link-base", options->link_base,
                    std::string("The page's address in --link (default ") + DEFAULT_LINK_BASE +
                        ", index.html beside whoever opens it; give the hosted page's address, e.g. "
                        "https://example.org/brinemere/)")
        ->needs(link);
}

void add_output_options(CLI::App* run, run_options_type* options) {
    run->add_option("--save", options->save, "Write the final pool to this file")->check(FILE_NAME);
    run->add_option("--births-db", options->births_db,
                    "Record every birth and death into this SQLite file (refused if it exists)")
        ->check(FILE_NAME);
    run->add_flag("--append", options->append, "Add this run to an existing --births-db file");
    // CLI11 limits the wait to 0 to 3600 seconds, so the database never waits longer than an hour
    // for a lock.
    run->add_option("--births-db-wait", options->births_db_wait,
                    "Seconds a write to --births-db waits while another program (another run appending to "
                    "it) holds its lock (default " +
                        std::to_string(BIRTHS_DATABASE_WAIT_SECONDS) +
                        "); past that the run goes on unrecorded and its pool is still saved")
        ->check(CLI::Range(0, 3600));
    run->add_option("--manifest", options->manifest,
                    "After a run that succeeded, write what made it (version, command line, seed or clock, "
                    "scheme, criterion, settings) and its outputs with their sizes to this JSON file")
        ->check(FILE_NAME);
    run->add_option("--stats-csv", options->stats_csv,
                    "Write one CSV row per statistics sample taken during the run (every 100 frames)")
        ->check(FILE_NAME);
    run->add_option(
           "--traits-csv", options->traits_csv,
           "Write one CSV row per statistics sample with the mean and standard deviation of what the "
           "criteria measure, the share of paddlets in each brain state and the mean offspring")
        ->check(FILE_NAME);
}

}  // namespace

CLI::App* add_run_command(CLI::App* app) {
    run_options_type& options = run_state.options;
    CLI::App* run = app->add_subcommand("run", "Run a pool headless, as fast as the machine allows.");
    run->footer(RUN_FOOTER);
    // The option is kept in run_state so execute_run_command can ask whether it was given.
    run_state.seed = run->add_option("--seed", options.start.seed,
                                     "Start-up discards N random draws (0 to 4294967295): every seed is a "
                                     "different pool; seed N is the app's start at clock reading 10 N")
                         ->transform(WHOLE_NUMBER);
    // --seed and --clock both choose the start, so only one of them may be given.
    run_state.clock =
        run->add_option("--clock", options.start.clock,
                        "Start exactly as the app does at this start-up clock reading (default: "
                        "the clock, printed on stderr)")
            ->transform(WHOLE_NUMBER)
            ->excludes(run_state.seed);
    run->add_option("--scheme", options.scheme, "Fresh start as the Pool panel's buttons do")
        ->check(CLI::IsMember(scheme_names()));
    run->add_option("--criterion", options.criterion, "Attraction criterion, set as the Love panel's OK does")
        ->check(CLI::IsMember(criterion_names()));
    // A run of 0 frames still starts the pool, saves it and draws its pictures.
    run->add_option("--frames", options.frames, "Frames to compute (default 0)")->transform(WHOLE_NUMBER);
    run->add_option("--load", options.load,
                    "Start from this pool file, loaded where the app loads its autosave (a file that fails "
                    "to load is an error)")
        ->check(FILE_NAME);
    add_output_options(run, &options);
    run->add_flag("--stop-when-extinct", options.stop_when_extinct,
                  "End the run when no paddlet is left (the pool is still saved)");
    add_picture_options(run, &options);
    add_link_options(run, &options);
    add_set_option(run, &options.settings);
    return run;
}

int execute_run_command() {
    run_options_type& options = run_state.options;

    // The given-flags come from the options' counts, since a given 0 and the default read the
    // same.
    options.start.seed_given = run_state.seed->count() > 0;
    options.start.clock_given = run_state.clock->count() > 0;
    read_picture_size(run_state.picture_size, &options.width, &options.height);
    // Settings are applied before run_pool, so refuse_link_with_settings sees them and start-up
    // runs under them.
    const int refused = apply_set_options(options.settings);
    if (refused != 0) return refused;
    return run_pool(options);
}

// Splits the header at commas. The last piece comes when find returns npos, and substr then takes
// the rest: "a,b" gives "a" then "b".
std::vector<std::string> stats_csv_columns() {
    std::vector<std::string> columns;
    std::string header = STATS_CSV_HEADER;
    header.pop_back();  // the newline
    for (size_t from = 0;;) {
        const size_t comma = header.find(',', from);
        columns.push_back(header.substr(from, comma - from));
        if (comma == std::string::npos) return columns;
        from = comma + 1;
    }
}

// Built from the same name tables as add_traits_header and in the same order.
std::vector<std::string> traits_csv_columns() {
    std::vector<std::string> columns = {"time", "paddlets"};
    for (const char* trait : TRAIT_NAMES) {
        columns.push_back(std::string("mean_") + trait);
        columns.push_back(std::string("sd_") + trait);
    }
    for (const char* state : STATE_NAMES) columns.push_back(std::string("share_") + state);
    columns.push_back("mean_offspring");
    return columns;
}
