// brinemere-cli: the simulation without a window. Runs pools headless for experiments (sweeps
// over criteria and seeds, statistics to plot), grows a genome's body and summarises pool files.
// It drives the same modules as the app through the driver and the panel commands.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "app/births_database.h"
#include "app/cli_replay.h"
#include "driver/control.h"
#include "graphics/Zel_png.h"
#include "graphics/Zel_window.h"
#include "organisms/embryology.h"
#include "organisms/families.h"
#include "organisms/swimmers.h"
#include "organisms/traits.h"
#include "pool/microscope.h"
#include "pool/save_load.h"
#include "pool/stats.h"
#include "ui/commands.h"
#include "ui/control_input.h"
#include "ui/interface.h"
#include "ui/run_state.h"
#include "ui/window_size.h"
#include "world/food.h"
#include "world/pond.h"

#ifdef _WIN32
// mingw's C library has no lstat (nor links for it to tell apart), and its mkdir takes no mode.
#define lstat stat
#define mkdir(path, mode) mkdir(path)
#endif

namespace {

using json = nlohmann::ordered_json;

constexpr int EXIT_FILE_ERROR = 1;
constexpr int EXIT_USAGE = 2;
constexpr const char* PROGRAM = "brinemere-cli";

void print_file_notice(const char* notice) {
    std::fprintf(stderr, "%s: %s\n", PROGRAM, notice);
}
// Pictures default to the app's first client size.
constexpr int DEFAULT_PICTURE_WIDTH = FIRST_CLIENT_WIDTH;
constexpr int DEFAULT_PICTURE_HEIGHT = FIRST_CLIENT_HEIGHT;
constexpr int MAX_PICTURE_SIDE = 8192;
constexpr int GRAPH_OPENING_FRAMES = 7;
// The longest CSV row (traits) is well below this.
constexpr size_t ROW_CAPACITY = 4096;

// What the commands keep beside the stack: a clock reading the driver asks for later, the CSV row
// being put together, and large records and tables that live here rather than in stack frames.
struct cli_state_type {
    // The start-up clock reading of --clock, or of the clock when neither --seed nor --clock is given.
    uint32_t chosen_clock;
    char row_text[ROW_CAPACITY];  // the CSV row being put together
    size_t row_length;
    statistics_type latest_statistics;
    swimmer_type grown_body;
    swimmer_type extracted;  // the paddlet extract writes out
    dna_type recorded_genome;
    population_traits_type traits;
    // The families found among the living, in the order found, and their living paddlets.
    uint64_t family_of[MAX_SWIMMERS];
    int members[MAX_SWIMMERS];
};

cli_state_type cli = {};

struct criterion_name_type {
    const char* name;
    Attraction_criterion value;
};

constexpr criterion_name_type CRITERION_NAMES[] = {
    {"normal", NORMAL_ATTRACTION},
    {"similar", SIMILAR_COLOR_ATTRACTION},
    {"opposite", OPPOSITE_COLOR_ATTRACTION},
    {"big", BIG_ATTRACTION},
    {"small", SMALL_ATTRACTION},
    {"hyper", HYPER_ATTRACTION},
    {"still", STILL_ATTRACTION},
    {"long", LONG_ATTRACTION},
    {"short", SHORT_ATTRACTION},
    {"straight", STRAIGHT_ATTRACTION},
    {"crooked", CROOKED_ATTRACTION},
    {"none", NO_ATTRACTION},
};

struct scheme_name_type {
    const char* name;
    SwimmerInitialization value;
};

constexpr scheme_name_type SCHEME_NAMES[] = {
    {"primordial", SWIMMER_INITIALIZATION_RANDOM},
    {"neighborhoods", SWIMMER_INITIALIZATION_SNAKE},
    {"froggies", SWIMMER_INITIALIZATION_FROGGY},
};

struct run_options_type {
    uint32_t seed = 0;
    bool seed_given = false;
    uint32_t clock = 0;
    bool clock_given = false;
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
    uint64_t every = 0;
    int width = DEFAULT_PICTURE_WIDTH;
    int height = DEFAULT_PICTURE_HEIGHT;
    std::string view = "pool";
    std::string births_db;
    bool append = false;
};

// The value named `name` in a table of {name, value} entries, or `none` when it is not there.
template <typename Entry, size_t N, typename Value>
Value value_of_name(const Entry (&table)[N], const std::string& name, Value none) {
    for (const Entry& entry : table)
        if (name == entry.name) return entry.value;
    return none;
}

template <typename Entry, size_t N>
std::vector<std::string> names_of(const Entry (&table)[N]) {
    std::vector<std::string> names;
    for (const Entry& entry : table) names.emplace_back(entry.name);
    return names;
}

// One line naming the file and what is wrong with it.
int file_error(const std::string& name, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s\n", PROGRAM, name.c_str(), reason.c_str());
    return EXIT_FILE_ERROR;
}

// Nine significant digits read back to the same 32-bit float; the JSON writer keeps them.
json json_float(float value) {
    if (!std::isfinite(value)) return nullptr;
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return std::strtod(text, nullptr);
}

// The start-up clock source of a run with a chosen clock reading.
uint32_t chosen_clock_reading() {
    return cli.chosen_clock;
}

// Headless: no frame pacing. --seed N discards N draws at start-up; --clock R starts as the app
// does at clock reading R; with neither, the real clock is read and the --clock that repeats the
// run is printed.
void choose_start(const run_options_type& options) {
    control_clock_sources sources = default_clock_sources();
    sources.millisecond_tick = nullptr;
    set_startup_random_draws(options.seed_given ? static_cast<int64_t>(options.seed) : -1);
    if (!options.seed_given) {
        cli.chosen_clock =
            options.clock_given ? options.clock : static_cast<uint32_t>(sources.startup_clock_reading());
        sources.startup_clock_reading = chosen_clock_reading;
    }
    set_control_clock_sources(sources);
}

// The folder part of a file name, or "" for a file in the working folder.
std::string folder_of(const std::string& name) {
    const size_t slash = name.find_last_of(PATH_SEPARATORS);
    return slash == std::string::npos ? "" : (slash == 0 ? name.substr(0, 1) : name.substr(0, slash));
}

// A prefix that names no folder to make: empty, or a drive ("C:") on Windows.
bool names_no_folder(const std::string& prefix) {
    return prefix.empty() || (prefix.size() == 2 && prefix[1] == ':');
}

// Creates `folder` and its missing parents; "" when it exists afterwards, else the reason.
std::string make_folders(const std::string& folder) {
    for (size_t slash = folder.find_first_of(PATH_SEPARATORS, 1);;
         slash = folder.find_first_of(PATH_SEPARATORS, slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        if (!names_no_folder(prefix) && mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return std::strerror(errno);
        if (slash == std::string::npos) break;
    }
    struct stat made;
    if (stat(folder.c_str(), &made) != 0 || !S_ISDIR(made.st_mode)) return "not a folder";
    return "";
}

// Every output (--save, the CSV files, --births-db, the pictures, extract's --out) follows one
// rule: its missing folders are created just before it is written, and what stands in their
// way is refused before the run. Why an output cannot be written at `name`, with the file or
// folder it concerns in *subject, or "" when it can. Saves replace the target by renaming a
// finished file over it, so only a regular file (or nothing) may sit there: a folder, a device,
// a pipe or a link would be replaced or would fail only after the whole run.
std::string output_problem(const std::string& name, std::string* subject) {
    *subject = name;
    struct stat existing;
    if (lstat(name.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return "cannot be written: not a regular file";
    // The nearest folder on the way that exists must be a folder we may write into.
    std::string folder = folder_of(name);
    std::string missing;
    while (!folder.empty() && stat(folder.c_str(), &existing) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        missing = folder;
        folder = folder_of(folder);
    }
    if (folder.empty()) folder = ".";
    if (stat(folder.c_str(), &existing) == 0 && !S_ISDIR(existing.st_mode)) {
        *subject = folder;
        return "cannot be created: not a folder";
    }
    if (access(folder.c_str(), W_OK) != 0) {
        *subject = missing.empty() ? name : missing;
        return std::string(missing.empty() ? "cannot be written: " : "cannot be created: ") +
               std::strerror(errno);
    }
    return "";
}

// The check of output_problem as the exit code after one line, or 0.
int refuse_output(const std::string& name) {
    if (name.empty()) return 0;
    std::string subject;
    const std::string problem = output_problem(name, &subject);
    return problem.empty() ? 0 : file_error(subject, problem);
}

// Creates the missing folders of an output; 0, or the exit code after one line.
int make_folders_of(const std::string& name) {
    const std::string folder = folder_of(name);
    if (folder.empty()) return 0;
    const std::string problem = make_folders(folder);
    return problem.empty() ? 0 : file_error(folder, "cannot be created: " + problem);
}

// JSON goes to standard output; a full disk or a closed pipe must not pass as success.
int print_json_line(const json& value) {
    std::printf("%s\n", value.dump().c_str());
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: standard output: could not be written\n", PROGRAM);
        return EXIT_FILE_ERROR;
    }
    return 0;
}

// Input files are read only when they are regular files: a named pipe would hold the run.
bool exists_but_is_no_regular_file(const std::string& name) {
    struct stat existing;
    return stat(name.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode);
}

// What a failed load says about the file.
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

// Start-up as the app does it, with `pool_file` (if any) loaded where the app loads the
// autosave; the autosave itself is neither read nor written. 0, or the exit code of a refused file.
int start_pool(const std::string& pool_file) {
    if (!pool_file.empty()) {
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
    set_startup_pool_file_name(nullptr);
    if (pool_file.empty() || startup_pool_file_result() == FileResultOK) return 0;
    return file_error(pool_file, reason_for(startup_pool_file_result(), pool_file));
}

// --- CSV files ------------------------------------------------------------------------------

// A CSV file written a whole row at a time. A row that cannot be written (a full disk) is cut
// off again, so the file holds only whole rows, and the run stops at once.
struct row_file_type {
    std::string name;
    int fd = -1;
    off_t whole = 0;  // bytes of the rows written whole
    int error = 0;
};

__attribute__((format(printf, 1, 2))) void add_to_row(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int added = std::vsnprintf(cli.row_text + cli.row_length, sizeof cli.row_text - cli.row_length,
                                     format, arguments);
    va_end(arguments);
    if (added > 0)
        cli.row_length = std::min(cli.row_length + static_cast<size_t>(added), sizeof cli.row_text - 1);
}

int open_row_file(row_file_type* file, const std::string& name) {
    file->name = name;
#ifdef _WIN32
    file->fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0666);
#else
    file->fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
#endif
    if (file->fd < 0) return file_error(name, std::string("cannot be written: ") + std::strerror(errno));
    return 0;
}

// Writes the row put together so far; false (and the file back at its whole rows) when it failed.
bool write_row(row_file_type* file) {
    const char* at = cli.row_text;
    size_t left = cli.row_length;
    cli.row_length = 0;
    while (left > 0) {
        const ssize_t written = write(file->fd, at, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            file->error = written < 0 ? errno : ENOSPC;
            if (ftruncate(file->fd, file->whole) != 0) {
                // Not a file that can be cut (a device): nothing of the row is kept in it anyway.
            }
            return false;
        }
        at += written;
        left -= static_cast<size_t>(written);
    }
    file->whole += static_cast<off_t>(at - cli.row_text);
    return true;
}

// One line naming the file and why its last row could not be written.
int row_file_error(const row_file_type& file) {
    return file_error(file.name, std::string("could not be written (the rows before are whole): ") +
                                     std::strerror(file.error));
}

// Closes the file; 0, or the exit code after one line.
int close_row_file(row_file_type* file) {
    if (file->fd < 0) return 0;
    const int closed = close(file->fd);
    file->fd = -1;
    if (closed == 0) return 0;
    file->error = errno;
    return row_file_error(*file);
}

// --- statistics export ---------------------------------------------------------------------

constexpr const char* STATS_CSV_HEADER =
    "time,paddlets,food_bits,pond_energy,food_energy,paddlet_energy,total_energy,mean_efficiency,"
    "mean_offspring\n";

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
static_assert(sizeof TRAIT_NAMES / sizeof TRAIT_NAMES[0] == NUM_POPULATION_TRAITS);
constexpr const char* STATE_NAMES[] = {"resting",          "looking_for_mate", "pursuing_mate",
                                       "looking_for_food", "pursuing_food",    "fleeing"};
static_assert(sizeof STATE_NAMES / sizeof STATE_NAMES[0] == NUM_SWIMMER_STATES);

void add_traits_header() {
    add_to_row("time,paddlets");
    for (const char* trait : TRAIT_NAMES) add_to_row(",mean_%s,sd_%s", trait, trait);
    for (const char* state : STATE_NAMES) add_to_row(",share_%s", state);
    add_to_row(",mean_offspring\n");
}

// A number, or an empty field when there is nothing to average.
void add_field(bool defined, double value) {
    if (defined)
        add_to_row(",%.9g", value);
    else
        add_to_row(",");
}

void add_traits_row() {
    population_traits_type& traits = cli.traits;
    measure_population_traits(&traits);
    const bool any = traits.paddlets > 0;
    add_to_row("%" PRIu32 ",%d", get_time(), traits.paddlets);
    for (int k = 0; k < NUM_POPULATION_TRAITS; ++k) {
        add_field(any, traits.mean[k]);
        add_field(any, traits.standard_deviation[k]);
    }
    for (int state = 0; state < NUM_SWIMMER_STATES; ++state) add_field(any, traits.state_share[state]);
    add_field(any, traits.mean_offspring);
    add_to_row("\n");
}

// --- progress bar --------------------------------------------------------------------------

using progress_clock = std::chrono::steady_clock;

struct progress_bar_type {
    bool enabled;  // stderr is a terminal
    bool shown;
    progress_clock::time_point start;
    progress_clock::time_point last_drawn;
};

progress_bar_type start_progress_bar() {
    const progress_clock::time_point now = progress_clock::now();
    return {isatty(STDERR_FILENO) != 0, false, now, now};
}

void format_duration(double seconds, char* text, size_t size) {
    const long s = static_cast<long>(seconds);
    if (s >= 3600) {
        std::snprintf(text, size, "%ldh%02ldm", s / 3600, s / 60 % 60);
    } else if (s >= 60) {
        std::snprintf(text, size, "%ldm%02lds", s / 60, s % 60);
    } else {
        std::snprintf(text, size, "%lds", s);
    }
}

// Redrawn at most four times a second, and only once the run has lasted a second.
void update_progress_bar(progress_bar_type* bar, uint64_t done, uint64_t total) {
    if (!bar->enabled) return;
    const progress_clock::time_point now = progress_clock::now();
    const double elapsed = std::chrono::duration<double>(now - bar->start).count();
    if (elapsed < 1.0) return;
    if (bar->shown && now - bar->last_drawn < std::chrono::milliseconds(250) && done < total) return;
    bar->shown = true;
    bar->last_drawn = now;
    constexpr int WIDTH = 30;
    const int filled = static_cast<int>(WIDTH * static_cast<double>(done) / static_cast<double>(total));
    char bar_text[WIDTH + 1];
    for (int i = 0; i < WIDTH; ++i) bar_text[i] = i < filled ? '#' : '.';
    bar_text[WIDTH] = '\0';
    const double rate = static_cast<double>(done) / elapsed;
    char left[32];
    format_duration(rate > 0.0 ? static_cast<double>(total - done) / rate : 0.0, left, sizeof left);
    std::fprintf(stderr, "\r[%s] %" PRIu64 "/%" PRIu64 " frames  %.0f fps  %d paddlets  %s left ", bar_text,
                 done, total, rate, get_number_of_swimmers(), left);
    std::fflush(stderr);
}

void finish_progress_bar(const progress_bar_type& bar) {
    if (bar.shown) std::fputc('\n', stderr);
}

// --- pictures ------------------------------------------------------------------------------

// Writes the back buffer; 0, or the exit code after one line naming the file and the reason.
int write_picture(const std::string& name) {
    const int folders = make_folders_of(name);
    if (folders != 0) return folders;
    errno = 0;
    if (Zel_write_back_buffer_png(name.c_str())) return 0;
    return file_error(name,
                      std::string("cannot be written: ") + (errno != 0 ? std::strerror(errno) : "PNG error"));
}

// The window the pictures are drawn in takes the requested size (buffer, view shape, panels).
void use_picture_size(const run_options_type& options) {
    Zel_window* window = headless_window();
    window->client_width = options.width;
    window->client_height = options.height;
    resize_screen(window);
    microscope_type view;
    get_microscope_data_for_saving_file(&view);
    set_microscope_data(&view);  // projected again for the new shape
}

// Draws one frame as the app would, with the title off and, for --view pool, the whole pool as
// "View the Whole Pool" shows it. The microscope is left as it was.
void draw_picture(const run_options_type& options) {
    switch_title(0);
    microscope_type kept;
    get_microscope_data_for_saving_file(&kept);
    if (options.view == "pool") {
        microscope_type whole = kept;
        const float half = get_maximum_microscope_size() * 1.1f / 2.0f;
        whole.size = 2.0f * half;
        whole.center = {0.0f, 0.0f};
        whole.left = -half;
        whole.bottom = -half;
        whole.right = half;
        whole.top = half;
        set_microscope_data(&whole);
    }
    show_graphics(headless_window());
    set_microscope_data(&kept);
}

// The Graph panel opened to completion over the pool, as the app shows it after its menu button.
void draw_graph_picture(const run_options_type& options) {
    switch_off_every_panel();
    switch_panel(GraphPanel, true);
    for (int frame = 0; frame < GRAPH_OPENING_FRAMES; ++frame) compute_interface();
    compute_statistics(get_time());  // the graph shows from the frame the panel is fully open
    draw_picture(options);
}

// Snapshot and graph of the finished run.
int write_final_pictures(const run_options_type& options) {
    if (options.snapshot.empty() && options.graph.empty()) return 0;
    use_picture_size(options);
    if (!options.snapshot.empty()) {
        draw_picture(options);
        const int written = write_picture(options.snapshot);
        if (written != 0) return written;
    }
    if (!options.graph.empty()) {
        draw_graph_picture(options);
        return write_picture(options.graph);
    }
    return 0;
}

std::string time_lapse_frame_name(const run_options_type& options, uint64_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%06" PRIu64 ".png", number);
    return options.frames_dir + name;
}

// The first picture of --frames-dir stands for them all in the check before the run.
std::string first_time_lapse_frame(const run_options_type& options) {
    return options.frames_dir.empty() ? "" : time_lapse_frame_name(options, 1);
}

int write_time_lapse_frame(const run_options_type& options, uint64_t number) {
    draw_picture(options);
    return write_picture(time_lapse_frame_name(options, number));
}

// --- commands ------------------------------------------------------------------------------

// Says once, on stderr, when the pool has no paddlet left; returns whether it has none.
bool report_extinction(bool reported) {
    const bool extinct = get_number_of_swimmers() == 0;
    if (extinct && !reported)
        std::fprintf(stderr, "%s: no paddlet is alive at time %" PRIu32 "\n", PROGRAM, get_time());
    return extinct;
}

// The frames of a run, with what is written during it; 0 or the exit code of the first write
// that failed, which ends the run at once.
int run_frames_of(const run_options_type& options, row_file_type* csv, row_file_type* traits_csv) {
    progress_bar_type bar = start_progress_bar();
    bool extinct = report_extinction(false);
    for (uint64_t frame = 1; frame <= options.frames && !(extinct && options.stop_when_extinct); ++frame) {
        compute();
        const bool sample = get_time() % STATS_SAMPLE_INTERVAL == 0;
        if (traits_csv->fd >= 0 && sample) {
            add_traits_row();
            if (!write_row(traits_csv)) return row_file_error(*traits_csv);
        }
        extinct = report_extinction(extinct);
        if (!options.frames_dir.empty() && frame % options.every == 0) {
            const int written = write_time_lapse_frame(options, frame / options.every);
            if (written != 0) return written;
        }
        if (csv->fd >= 0 && sample) {
            get_statistics_data(&cli.latest_statistics);
            add_stats_row(cli.latest_statistics);
            if (!write_row(csv)) return row_file_error(*csv);
        }
        if (!options.births_db.empty() && sample && !commit_births_sample())
            return file_error(options.births_db, births_database_problem());
        update_progress_bar(&bar, frame, options.frames);
    }
    finish_progress_bar(bar);
    return 0;
}

// The name of the criterion in force, or its number when it has none.
std::string current_criterion_name() {
    const Attraction_criterion criterion = get_attraction_criterion();
    for (const criterion_name_type& c : CRITERION_NAMES)
        if (c.value == criterion) return c.name;
    return std::to_string(static_cast<int>(criterion));
}

// Starts recording births and deaths into --births-db; 0 or the exit code of a refusal.
int start_births_database(const run_options_type& options) {
    const births_run_type run = {options.seed_given ? static_cast<int64_t>(options.seed) : -1,
                                 options.seed_given ? -1 : static_cast<int64_t>(cli.chosen_clock),
                                 options.scheme,
                                 current_criterion_name(),
                                 options.frames,
                                 options.load};
    std::string problem;
    if (!open_births_database(options.births_db, options.append, run, &problem))
        return file_error(options.births_db, problem);
    return 0;
}

// initialize as at start-up, then the fresh start, the criterion and the frames.
int run_command(const run_options_type& options) {
    struct stat existing;
    if (!options.births_db.empty() && !options.append && exists_but_is_no_regular_file(options.births_db))
        return file_error(options.births_db, "cannot be written: not a regular file");
    if (!options.births_db.empty() && !options.append && stat(options.births_db.c_str(), &existing) == 0) {
        std::fprintf(stderr, "%s: %s: exists already (give --append to add this run to it)\n", PROGRAM,
                     options.births_db.c_str());
        return EXIT_USAGE;
    }
    if (!options.births_db.empty() && options.append) {
        const std::string problem = births_database_input_problem(options.births_db);
        if (!problem.empty()) return file_error(options.births_db, problem);
    }
    for (const std::string& output : {options.save, options.stats_csv, options.traits_csv, options.births_db,
                                      options.snapshot, options.graph, first_time_lapse_frame(options)}) {
        const int refused = refuse_output(output);
        if (refused != 0) return refused;
    }

    choose_start(options);
    const int started = start_pool(options.load);
    if (started != 0) return started;
    for (const std::string& output :
         {options.save, options.stats_csv, options.traits_csv, options.births_db}) {
        const int made = make_folders_of(output);
        if (made != 0) return made;
    }
    if (!options.seed_given && !options.clock_given)
        std::fprintf(stderr, "%s: started at --clock %" PRIu32 " (give it to repeat this run)\n", PROGRAM,
                     cli.chosen_clock);

    if (!options.scheme.empty())
        fresh_start(value_of_name(SCHEME_NAMES, options.scheme, SWIMMER_INITIALIZATION_NULL));
    if (!options.criterion.empty()) {
        choose_attraction_criterion(value_of_name(CRITERION_NAMES, options.criterion, NUM_ATTRACTIONS));
    }

    row_file_type csv, traits_csv;
    if (!options.stats_csv.empty()) {
        const int opened = open_row_file(&csv, options.stats_csv);
        if (opened != 0) return opened;
        add_to_row("%s", STATS_CSV_HEADER);
        if (!write_row(&csv)) return row_file_error(csv);
    }
    if (!options.traits_csv.empty()) {
        const int opened = open_row_file(&traits_csv, options.traits_csv);
        if (opened != 0) return opened;
        add_traits_header();
        if (!write_row(&traits_csv)) return row_file_error(traits_csv);
    }

    if (!options.frames_dir.empty()) {
        const std::string problem = make_folders(options.frames_dir);
        if (!problem.empty()) return file_error(options.frames_dir, "cannot be created: " + problem);
        use_picture_size(options);
    }

    if (!options.births_db.empty()) {
        const int opened = start_births_database(options);
        if (opened != 0) return opened;
    }
    const int ran = run_frames_of(options, &csv, &traits_csv);
    if (!options.births_db.empty() && !close_births_database() && ran == 0)
        return file_error(options.births_db, "could not be written completely");
    if (ran != 0) return ran;

    const int closed = close_row_file(&csv);
    if (closed != 0) return closed;
    const int traits_closed = close_row_file(&traits_csv);
    if (traits_closed != 0) return traits_closed;
    if (!options.save.empty()) {
        const pool_save_outcome saved = save_pool_file(get_time(), options.save.c_str());
        if (!saved.ok())
            return file_error(options.save, "cannot be written: " + pool_save_failure_reason(saved));
        // The pool is saved, but without its families: the line on stderr said why.
        if (!saved.families_kept) return EXIT_FILE_ERROR;
    }
    const int pictures = write_final_pictures(options);
    terminate();
    return pictures;
}

json grown_body_json(const swimmer_type& body) {
    json parts = json::array();
    for (int p = 1; p <= body.num_parts; ++p) {
        const part_type& part = body.part[p];
        parts.push_back({{"root", part.root},
                         {"color", part.color},
                         {"resting_angle", json_float(part.resting_angle)},
                         {"length", json_float(part.length)},
                         {"thickness", json_float(part.thickness)},
                         {"frequency", json_float(part.muscle.frequency)},
                         {"amp", json_float(part.muscle.amp)},
                         {"phase", json_float(part.muscle.phase)},
                         {"turn_amp_affector", json_float(part.muscle.turn_amp_affector)},
                         {"turn_phase_affector", json_float(part.muscle.turn_phase_affector)}});
    }
    return {{"num_parts", body.num_parts},
            {"mouth", body.mouth},
            {"genital", body.genital},
            {"ideal_mate_color", body.brain.ideal_mate_color},
            {"ideal_food_color", body.brain.ideal_food_color},
            {"ideal_num_sexy_parts_in_mate", body.brain.ideal_num_sexy_parts_in_mate},
            {"attraction_criteria", body.brain.attraction_criteria},
            {"parts", parts}};
}

int grow_command(const std::string& name) {
    const FileResult result = load_swimmer_file(&cli.grown_body.dna, name.c_str());
    if (result != FileResultOK) {
        return file_error(name, result == FileResultNotThatKind
                                    ? "not a Brinemere paddlet file (a paddlet file holds exactly 1000 genes)"
                                    : reason_for(result, name));
    }
    generate_phenotype_from_genotype(&cli.grown_body, PHENOTYPE_SCHEME_GROWTH);
    return print_json_line(grown_body_json(cli.grown_body));
}

// Digits only: a sign or a fraction is refused before conversion could wrap it. Leading zeros
// are dropped so that "010" reads as ten, not as an octal eight; more than 19 digits would not fit.
const CLI::Validator WHOLE_NUMBER(
    [](std::string& text) {
        const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        if (!digits) return "must be a whole number, 0 or more: " + text;
        const size_t first_significant = text.find_first_not_of('0');
        text = first_significant == std::string::npos ? "0" : text.substr(first_significant);
        if (text.size() > 19) return "is too large: " + text;
        return std::string();
    },
    "N");

// File names: an empty one would silently mean "no file".
const CLI::Validator FILE_NAME(
    [](std::string& text) {
        return text.empty() ? std::string("a file name cannot be empty") : std::string();
    },
    "FILE");

// The statistics sample at index i as a JSON object.
json sample_json(const statistics_type& stats, int i) {
    return {{"paddlets", stats.swimmer_count[i]},
            {"food_bits", stats.food_count[i]},
            {"pond_energy", json_float(stats.pond_energy[i])},
            {"food_energy", json_float(stats.food_energy[i])},
            {"paddlet_energy", json_float(stats.swimmer_energy[i])},
            {"total_energy", json_float(stats.total_energy[i])},
            {"mean_efficiency", json_float(stats.energy_efficiency[i])},
            {"mean_offspring", json_float(stats.birth_rate[i])}};
}

// Families of the living paddlets when the pool file has its families file, else null.
json families_json() {
    if (startup_families_file_result() != FamiliesFileMatches) return nullptr;
    uint64_t* const family_of = cli.family_of;
    int* const members = cli.members;
    int distinct = 0;
    uint32_t highest_generation = 0;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        if (!get_swimmer_alive(s)) continue;
        const lineage_type l = get_swimmer_lineage(s);
        highest_generation = std::max(highest_generation, l.generation);
        int k = 0;
        while (k < distinct && family_of[k] != l.family) ++k;
        if (k == distinct) {
            family_of[distinct] = l.family;
            members[distinct++] = 0;
        }
        ++members[k];
    }
    int largest = -1;
    for (int k = 0; k < distinct; ++k)
        if (largest < 0 || members[k] > members[largest]) largest = k;
    return {
        {"count", distinct},
        {"largest_family",
         largest < 0 ? json(nullptr) : json{{"family", family_of[largest]}, {"paddlets", members[largest]}}},
        {"highest_generation", highest_generation},
        {"births", get_next_birth_serial() - 1}};
}

// Loads the pool as start-up would and summarises it; the file is only read.
int inspect_command(const std::string& name) {
    run_options_type fixed_seed;
    fixed_seed.seed_given = true;
    choose_start(fixed_seed);
    const int started = start_pool(name);
    if (started != 0) return started;

    get_statistics_data(&cli.latest_statistics);
    json latest = nullptr;
    if (cli.latest_statistics.counter > 0) {
        latest = {{"time", cli.latest_statistics.time}};
        latest.update(sample_json(cli.latest_statistics, cli.latest_statistics.counter));
    }
    microscope_type view;
    get_microscope_data_for_saving_file(&view);
    const Attraction_criterion criterion = get_attraction_criterion();
    json criterion_name = static_cast<int>(criterion);
    for (const criterion_name_type& c : CRITERION_NAMES)
        if (c.value == criterion) criterion_name = c.name;

    const json summary = {
        {"version", CURRENT_VERSION_NUMBER},
        {"time", get_time()},
        {"criterion", criterion_name},
        {"paddlets", get_number_of_swimmers()},
        {"extinct", get_number_of_swimmers() == 0},
        {"food_bits", number_of_food_bits()},
        {"pond_energy", json_float(pond_energy_level())},
        {"paddlet_energy", json_float(measure_swimmer_energy())},
        {"statistics", {{"counter", cli.latest_statistics.counter}, {"latest_sample", latest}}},
        {"microscope",
         {{"center", {{"x", json_float(view.center.x)}, {"y", json_float(view.center.y)}}},
          {"size", json_float(view.size)}}},
        {"families", families_json()}};
    terminate();
    return print_json_line(summary);
}

struct extract_options_type {
    std::string pool;
    int slot = -1;
    bool slot_given = false;
    std::string best;
    std::string out;
    std::string births_db;
    uint64_t serial = 0;
    int64_t run = 0;
};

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
    const int s = options.best == "prolific"    ? best_mate_pursuer()
                  : options.best == "efficient" ? most_efficient()
                                                : biggest_eater();
    if (s < 0) std::fprintf(stderr, "%s: %s: no paddlet is alive\n", PROGRAM, options.pool.c_str());
    return s;
}

// Writes the genome of a birth recorded in a births database as a paddlet file.
int extract_recorded_command(const extract_options_type& options) {
    dna_type& genome = cli.recorded_genome;
    std::string problem;
    if (!read_recorded_genome(options.births_db, options.run, options.serial, genome.gene, &problem))
        return file_error(options.births_db, problem);
    const int made = make_folders_of(options.out);
    if (made != 0) return made;
    if (save_swimmer_file(&genome, options.out.c_str()) != FileResultOK)
        return file_error(options.out, "cannot be written");
    return print_json_line({{"serial", options.serial}, {"out", options.out}});
}

// Writes one paddlet's genome from a pool file as a paddlet file; the pool file is only read.
int extract_command(const extract_options_type& options) {
    const int refused = refuse_output(options.out);
    if (refused != 0) return refused;
    if (!options.births_db.empty()) return extract_recorded_command(options);
    run_options_type fixed_seed;
    fixed_seed.seed_given = true;
    choose_start(fixed_seed);
    const int started = start_pool(options.pool);
    if (started != 0) return started;
    const int s = chosen_slot(options);
    if (s < 0) return EXIT_FILE_ERROR;
    const int made = make_folders_of(options.out);
    if (made != 0) return made;
    swimmer_type& sw = cli.extracted;
    get_swimmer_data(s, &sw);
    if (save_swimmer_file(&sw.dna, options.out.c_str()) != FileResultOK)
        return file_error(options.out, "cannot be written");
    terminate();
    return print_json_line({{"slot", s}, {"num_parts", sw.num_parts}, {"out", options.out}});
}

const char* const RUN_FOOTER =
    "Order: start-up (with --load), --scheme, --criterion, the frames, --save, then --snapshot and\n"
    "--graph, so those two never change the saved pool. --frames-dir draws during the run, and\n"
    "drawing takes random numbers (the water's sparkles), so such a run differs from the same run\n"
    "without pictures. The app's autosave file is never read or written.";

// "WxH" with both sides 1..8192.
const CLI::Validator PICTURE_SIZE(
    [](std::string& text) {
        int w = 0, h = 0;
        char rest = 0;
        if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &rest) != 2)
            return "must be WIDTHxHEIGHT, for example 484x461: " + text;
        if (w < 1 || h < 1 || w > MAX_PICTURE_SIDE || h > MAX_PICTURE_SIDE)
            return "each side must be 1 to " + std::to_string(MAX_PICTURE_SIDE) + ": " + text;
        return std::string();
    },
    "WxH");

}  // namespace

int main(int argc, char** argv) {
    set_file_notice_reporter(print_file_notice);
    CLI::App app{"Brinemere on the command line: headless runs, genome growth and pool summaries.", PROGRAM};
    app.require_subcommand(1);
    app.failure_message(CLI::FailureMessage::help);

    run_options_type run_options;
    CLI::App* run = app.add_subcommand("run", "Run a pool headless, as fast as the machine allows.");
    run->footer(RUN_FOOTER);
    CLI::Option* seed = run->add_option("--seed", run_options.seed,
                                        "Start-up discards N random draws (0 to 4294967295): every seed is a "
                                        "different pool; seed N is the app's start at clock reading 10 N")
                            ->transform(WHOLE_NUMBER);
    CLI::Option* clock =
        run->add_option("--clock", run_options.clock,
                        "Start exactly as the app does at this start-up clock reading (default: "
                        "the clock, printed on stderr)")
            ->transform(WHOLE_NUMBER)
            ->excludes(seed);
    run->add_option("--scheme", run_options.scheme, "Fresh start as the Pool panel's buttons do")
        ->check(CLI::IsMember(names_of(SCHEME_NAMES)));
    run->add_option("--criterion", run_options.criterion,
                    "Attraction criterion, set as the Love panel's OK does")
        ->check(CLI::IsMember(names_of(CRITERION_NAMES)));
    run->add_option("--frames", run_options.frames, "Frames to compute (default 0)")->transform(WHOLE_NUMBER);
    run->add_option("--load", run_options.load,
                    "Start from this pool file, loaded where the app loads its autosave (a file that fails "
                    "to load is an error)")
        ->check(FILE_NAME);
    run->add_option("--save", run_options.save, "Write the final pool to this file")->check(FILE_NAME);
    run->add_option("--births-db", run_options.births_db,
                    "Record every birth and death into this SQLite file (refused if it exists)")
        ->check(FILE_NAME);
    run->add_flag("--append", run_options.append, "Add this run to an existing --births-db file");
    run->add_option("--stats-csv", run_options.stats_csv,
                    "Write one CSV row per statistics sample taken during the run (every 100 frames)")
        ->check(FILE_NAME);
    run->add_option(
           "--traits-csv", run_options.traits_csv,
           "Write one CSV row per statistics sample with the mean and standard deviation of what the "
           "criteria measure, the share of paddlets in each brain state and the mean offspring")
        ->check(FILE_NAME);
    run->add_flag("--stop-when-extinct", run_options.stop_when_extinct,
                  "End the run when no paddlet is left (the pool is still saved)");
    run->add_option("--snapshot", run_options.snapshot,
                    "After the run, draw the pool once and write it as PNG")
        ->check(FILE_NAME);
    run->add_option("--graph", run_options.graph,
                    "After the run, write the population graph as the Graph panel shows it, as PNG")
        ->check(FILE_NAME);
    std::string picture_size;
    run->add_option("--size", picture_size, "Picture size in pixels (default 484x461)")->check(PICTURE_SIZE);
    run->add_option("--view", run_options.view,
                    "What the pictures show: pool (the whole pool, default) or microscope (the view the run "
                    "left)")
        ->check(CLI::IsMember({"pool", "microscope"}));
    CLI::Option* frames_dir =
        run->add_option("--frames-dir", run_options.frames_dir,
                        "Write a numbered PNG (frame_000001.png, ...) every --every frames into this folder")
            ->check(FILE_NAME);
    run->add_option("--every", run_options.every, "Frames between two pictures of --frames-dir")
        ->transform(WHOLE_NUMBER)
        ->check(CLI::Range(uint64_t{1}, UINT64_MAX))
        ->needs(frames_dir);
    frames_dir->needs("--every");

    std::string genome_file;
    CLI::App* grow = app.add_subcommand("grow", "Grow a genome's body and print it as one JSON object.");
    grow->add_option("FILE", genome_file, "Paddlet file (.dna, 1000 genes)")->required()->check(FILE_NAME);

    extract_options_type extract_options;
    CLI::App* extract = app.add_subcommand(
        "extract", "Write one paddlet of a pool file as a paddlet file (.dna, 1000 genes).");
    CLI::Option* pool =
        extract->add_option("POOL", extract_options.pool, "Pool file (.brm)")->check(FILE_NAME);
    CLI::Option* slot =
        extract->add_option("--slot", extract_options.slot, "The paddlet in this slot (0 to 1999)");
    CLI::Option* best =
        extract
            ->add_option("--best", extract_options.best, "The most prolific, most efficient or biggest eater")
            ->check(CLI::IsMember({"prolific", "efficient", "eater"}))
            ->excludes(slot);
    CLI::Option* serial =
        extract->add_option("--serial", extract_options.serial, "With --births-db: the birth of this serial")
            ->transform(WHOLE_NUMBER);
    extract
        ->add_option("--births-db", extract_options.births_db,
                     "Take the genome from a births database of 'run --births-db' instead of a pool file")
        ->check(FILE_NAME)
        ->excludes(pool)
        ->excludes(slot)
        ->excludes(best)
        ->needs(serial);
    extract->add_option("--run", extract_options.run, "With --births-db: the run (default: the last one)")
        ->transform(WHOLE_NUMBER);
    extract->add_option("--out", extract_options.out, "Paddlet file to write")->required()->check(FILE_NAME);

    std::string pool_file;
    CLI::App* inspect = app.add_subcommand("inspect", "Print a JSON summary of a pool file.");
    inspect->add_option("FILE", pool_file, "Pool file (.brm)")->required()->check(FILE_NAME);

    replay_options_type replay_options;
    CLI::App* replay = app.add_subcommand(
        "replay", "Replay a session recorded with 'brinemere --record': the same frames, inputs and pool.");
    replay->add_option("SESSION", replay_options.session, "Session file")->required()->check(FILE_NAME);
    CLI::Option* replay_frames_dir =
        replay
            ->add_option(
                "--frames-dir", replay_options.frames_dir,
                "Write the window as it was after every --every drawn frames (frame_000001.png, ...)")
            ->check(FILE_NAME);
    replay->add_option("--every", replay_options.every, "Drawn frames between two pictures of --frames-dir")
        ->transform(WHOLE_NUMBER)
        ->check(CLI::Range(uint64_t{1}, UINT64_MAX))
        ->needs(replay_frames_dir);
    replay_frames_dir->needs("--every");
    CLI::Option* replay_snapshot =
        replay
            ->add_option(
                "--snapshot", replay_options.snapshot,
                "Write the window as it was after the last drawn frame (or --snapshot-at-frame N) as PNG")
            ->check(FILE_NAME);
    CLI::Option* snapshot_frame =
        replay
            ->add_option("--snapshot-at-frame", replay_options.snapshot_at_frame,
                         "The snapshot after this many drawn frames, as the app's screenshot then")
            ->check(CLI::Range(0L, LONG_MAX))
            ->needs(replay_snapshot);
    std::string replay_size;
    replay
        ->add_option("--size", replay_size,
                     "Draw the snapshot afresh at this size after the replay and --save (default: the "
                     "window's own last frame)")
        ->check(PICTURE_SIZE)
        ->needs(replay_snapshot)
        ->excludes(snapshot_frame);
    replay->add_option("--save", replay_options.save, "Write the pool the session ends with")
        ->check(FILE_NAME);

    // The parser would only say that a command is required.
    if (argc > 1 && argv[1][0] != '-' &&
        app.get_subcommands([&](const CLI::App* command) { return command->get_name() == argv[1]; })
            .empty()) {
        std::fprintf(stderr,
                     "%s: unknown command '%s' (the commands are run, grow, extract, inspect and replay)\n%s",
                     PROGRAM, argv[1], app.help().c_str());
        return EXIT_USAGE;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : EXIT_USAGE;
    }

    if (*run) {
        run_options.seed_given = seed->count() > 0;
        run_options.clock_given = clock->count() > 0;
        if (!picture_size.empty())
            std::sscanf(picture_size.c_str(), "%dx%d", &run_options.width, &run_options.height);
        return run_command(run_options);
    }
    if (*replay) {
        if (!replay_size.empty())
            std::sscanf(replay_size.c_str(), "%dx%d", &replay_options.width, &replay_options.height);
        return replay_command(replay_options);
    }
    if (*grow) return grow_command(genome_file);
    if (*extract) {
        extract_options.slot_given = slot->count() > 0;
        const bool from_database = !extract_options.births_db.empty();
        if (!from_database && extract_options.pool.empty()) {
            std::fprintf(stderr, "%s: extract needs a POOL file or --births-db FILE --serial N\n%s", PROGRAM,
                         extract->help().c_str());
            return EXIT_USAGE;
        }
        if (!from_database && !extract_options.slot_given && extract_options.best.empty()) {
            std::fprintf(stderr, "%s: extract needs --slot N or --best prolific|efficient|eater\n%s", PROGRAM,
                         extract->help().c_str());
            return EXIT_USAGE;
        }
        return extract_command(extract_options);
    }
    return inspect_command(pool_file);
}
