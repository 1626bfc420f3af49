// brinemere-cli experiment EXP.toml: every condition x seed as its own `brinemere-cli run`
// process, up to --jobs at once, each in runs/<condition>-<seed>/ of the experiment's folder.
// A run counts as done when its manifest names the very command it would be run with and every
// output it lists has the size it lists; anything else is run (again) from an empty folder, so a
// killed experiment goes on where it stopped. Then the tables and figures.
#include "app/cli_experiment.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "analysis/experiment_figures.h"
#include "analysis/experiment_statistics.h"
#include "app/cli_options.h"
#include "app/cli_output.h"
#include "app/cli_progress.h"
#include "app/cli_provenance.h"
#include "app/experiment_file.h"

namespace {

// The copy of the experiment file kept in the output folder; claim_folder compares it byte for
// byte with the file given.
constexpr const char* EXPERIMENT_COPY = "experiment.toml";
// Appended to by log_line: a session line, then a start and an end line per run.
constexpr const char* RUN_LOG = "runs.log";

// Filled by CLI11 through add_experiment_command and read by execute_experiment_command; jobs 0
// means one per online core.
struct experiment_command_state_type {
    std::string file;
    std::string out;
    unsigned jobs = 0;
    bool force = false;
    bool summarise_only = false;
    std::string only_run;
};

experiment_command_state_type command;

// *readable comes from the input stream's state, so a file that cannot be opened gives false with
// an empty string.
std::string file_bytes(const std::string& name, bool* readable) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    *readable = static_cast<bool>(in);
    return bytes.str();
}

// The folder beside the file, named as the file without ".toml".
std::string default_out(const std::string& file) {
    // Example: "exp/a.toml" gives "exp/a"; "a.txt" gives "a.txt.out", and ".toml" alone, being no
    // longer than the suffix, gives ".toml.out".
    const std::string suffix = ".toml";
    if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
        return file.substr(0, file.size() - suffix.size());
    return file + ".out";
}

// The folder keeps a copy of the file it holds the results of; another file (or a changed one)
// is refused unless forced. 0, or the exit status after one line.
int claim_folder(const std::string& out, const std::string& file) {
    bool readable = false;
    const std::string wanted = file_bytes(file, &readable);
    if (!readable) return file_error(file, "cannot be read");
    const std::string copy = out + "/" + EXPERIMENT_COPY;
    bool held = false;
    const std::string kept = file_bytes(copy, &held);
    // The same bytes already held: nothing is written.
    if (held && kept == wanted) return 0;
    if (held && !command.force) {
        std::fprintf(stderr,
                     "%s: %s: holds the results of a different experiment file (%s differs from %s); give "
                     "--force to run this one there (runs whose command changed run again)\n",
                     PROGRAM, out.c_str(), copy.c_str(), file.c_str());
        return EXIT_USAGE;
    }
    // Either no copy is held yet, or --force was given: the folder is made and the copy written
    // over.
    const std::string made = make_folders(out);
    if (!made.empty()) return file_error(out, "cannot be created: " + made);
    // Through a temporary file: workflow jobs may claim the folder at the same moment.
    const std::string temporary = copy + ".writing-" + std::to_string(getpid());
    {
        std::ofstream written(temporary, std::ios::binary | std::ios::trunc);
        written << wanted;
        written.close();
        if (!written) {
            std::remove(temporary.c_str());
            return file_error(copy, "cannot be written");
        }
    }
    if (std::rename(temporary.c_str(), copy.c_str()) != 0) return file_error(copy, "cannot be written");
    return 0;
}

// Gives -1 for a missing file or one that is not regular, so such an output does not match the
// byte count listed for it.
int64_t size_of(const std::string& name) {
    struct stat s;
    return stat(name.c_str(), &s) == 0 && S_ISREG(s.st_mode) ? static_cast<int64_t>(s.st_size) : -1;
}

// Whether a run's manifest says it was made by this very command and its outputs are all there.
bool run_is_complete(const std::string& out, const experiment_type& experiment,
                     const experiment_run_type& run) {
    const std::vector<std::string> arguments = run_arguments(experiment, run);
    std::ifstream in(out + "/" + run_folder(experiment, run) + "/manifest.json");
    if (!in) return false;
    // Parsed with exceptions off: a damaged manifest comes back discarded and the run counts as
    // incomplete.
    const json manifest = json::parse(in, nullptr, false);
    // The recorded command must equal the one the run would get now, so a run whose condition
    // changed in the file is run again.
    if (manifest.is_discarded() || !manifest.is_object() || !manifest.contains("command_line") ||
        manifest["command_line"] != command_text(arguments) || !manifest.contains("outputs") ||
        !manifest["outputs"].is_array())
        return false;
    // Output paths are relative to the experiment's folder; a manifest with an empty outputs list
    // counts as complete.
    for (const json& output : manifest["outputs"]) {
        if (!output.is_object() || !output.contains("file") || !output["file"].is_string() ||
            !output.contains("bytes") || !output["bytes"].is_number_integer())
            return false;
        if (size_of(out + "/" + output["file"].get<std::string>()) != output["bytes"].get<int64_t>())
            return false;
    }
    return true;
}

// Example: condition "warm" with seed 3 is "warm-3", the form --run names and the run log uses.
std::string run_name(const experiment_type& experiment, const experiment_run_type& run) {
    return experiment.conditions[run.condition].name + "-" + std::to_string(run.seed);
}

// One line appended to the run log (which runs started and ended, session by session).
void log_line(const std::string& out, const std::string& line) {
    // A log that cannot be opened is skipped without a message; nothing depends on it.
    std::FILE* log = std::fopen((out + "/" + RUN_LOG).c_str(), "a");
    if (log == nullptr) return;
    std::fprintf(log, "%s\n", line.c_str());
    std::fclose(log);
}

std::string own_program() {
    std::error_code error;
    // The path of the running executable; when it cannot be read, run_all starts nothing and every
    // run is reported as not started.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

// Starts one run from an empty folder, with its output in run.log there; the child dies with the
// runner, so a killed experiment leaves no run behind that writes on. The process id, or -1.
pid_t start_run(const std::string& out, const std::string& program, const experiment_type& experiment,
                const experiment_run_type& run) {
    const std::string folder = out + "/" + run_folder(experiment, run);
    std::error_code error;
    // Leftovers of an earlier, incomplete attempt are removed, so every run starts in an empty
    // folder.
    std::filesystem::remove_all(folder, error);
    if (error || !make_folders(folder).empty()) return -1;
    std::vector<std::string> arguments = run_arguments(experiment, run);
    arguments.insert(arguments.begin(), program);
    // Relative to the experiment's folder, since the child changes into it before opening the log.
    const std::string log = run_folder(experiment, run) + "/run.log";
    // Taken before fork so the child can compare its parent with it.
    const pid_t runner = getpid();
    const pid_t child = fork();
    if (child != 0) return child;
    // The kernel kills the child when its parent dies; the getppid check catches a parent that
    // died before the request took effect.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != runner) _exit(126);
    if (chdir(out.c_str()) != 0) _exit(126);
    std::FILE* messages = std::fopen(log.c_str(), "w");
    if (messages == nullptr) _exit(126);
    // Both the run's output and its messages go to its run.log.
    dup2(fileno(messages), STDOUT_FILENO);
    dup2(fileno(messages), STDERR_FILENO);
    std::vector<char*> argv;
    // The pointers refer to the buffers of `arguments`, which stay alive until execv replaces the
    // process.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails: 127, while the failures before it give 126.
    _exit(127);
}

unsigned default_jobs() {
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    return cores > 0 ? static_cast<unsigned>(cores) : 1;
}

// Runs `pending`, up to --jobs at once; the names of the runs that failed.
std::vector<std::string> run_all(const std::string& out, const experiment_type& experiment,
                                 const std::vector<experiment_run_type>& pending, size_t total) {
    const std::string program = own_program();
    const unsigned jobs = command.jobs > 0 ? command.jobs : default_jobs();
    std::map<pid_t, experiment_run_type> running;
    std::vector<std::string> failed;
    progress_bar_type bar = start_progress_bar("runs");
    // The runs kept as complete count as done from the start: with 10 runs and 4 pending the bar
    // starts at 6.
    const size_t already = total - pending.size();
    size_t next = 0, finished = 0;
    while (next < pending.size() || !running.empty()) {
        // Slots are filled up to jobs; a run that cannot be started is counted finished and failed
        // without holding a slot.
        while (next < pending.size() && running.size() < jobs) {
            const experiment_run_type& run = pending[next++];
            const pid_t child = program.empty() ? -1 : start_run(out, program, experiment, run);
            if (child < 0) {
                failed.push_back(run_name(experiment, run) + " (could not be started)");
                ++finished;
                continue;
            }
            log_line(out, "start " + run_name(experiment, run));
            running[child] = run;
        }
        // Every remaining run failed to start, so there is nothing to wait for.
        if (running.empty()) break;
        int status = 0;
        // Waits for any child; a failed wait is retried and a process that is not one of the runs
        // is ignored.
        const pid_t child = waitpid(-1, &status, 0);
        if (child < 0) continue;
        const auto ended = running.find(child);
        if (ended == running.end()) continue;
        const std::string name = run_name(experiment, ended->second);
        // A run killed by a signal reports 128 plus its number, as shells do: SIGKILL, 9, gives
        // 137.
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        log_line(out, "end " + name + " " + std::to_string(code));
        if (code != 0)
            failed.push_back(name + " (exit status " + std::to_string(code) + ", see " + out + "/" +
                             run_folder(experiment, ended->second) + "/run.log)");
        running.erase(ended);
        ++finished;
        char detail[48];
        std::snprintf(detail, sizeof detail, "%zu running", running.size());
        update_progress_bar(&bar, already + finished, total, detail);
    }
    finish_progress_bar(bar);
    return failed;
}

// What the tables are made of: every run's CSV file of each summarised variable.
experiment_tables_input_type tables_input(const std::string& out, const experiment_type& experiment) {
    experiment_tables_input_type input;
    for (const experiment_condition_type& condition : experiment.conditions)
        input.conditions.push_back(condition.name);
    input.variables = experiment.summarise;
    // Every run of the experiment, including those not chosen with --run, and paths whether the
    // files exist or not.
    for (const experiment_run_type& run : experiment_runs(experiment)) {
        experiment_run_files_type files = {run.condition, run.seed, {}};
        for (const std::string& variable : experiment.summarise)
            files.files.push_back(out + "/" + run_folder(experiment, run) + "/" +
                                  csv_file_of_variable(experiment, variable));
        input.runs.push_back(files);
    }
    return input;
}

int summarise(const std::string& out, const experiment_type& experiment) {
    std::vector<variable_summary_type> summaries;
    std::string problem;
    if (!summarise_experiment(out, tables_input(out, experiment), &summaries, &problem) ||
        !draw_experiment_figures(out, summaries, &problem)) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM, problem.c_str());
        return EXIT_FILE_ERROR;
    }
    return 0;
}

// The runs --run names (one), or all of them.
bool chosen_runs(const experiment_type& experiment, std::vector<experiment_run_type>* runs) {
    *runs = experiment_runs(experiment);
    // No --run: every run of the file is chosen.
    if (command.only_run.empty()) return true;
    for (const experiment_run_type& run : *runs) {
        if (run_name(experiment, run) == command.only_run) {
            *runs = {run};
            return true;
        }
    }
    // No condition-seed name matched --run.
    return false;
}

}  // namespace

CLI::App* add_experiment_command(CLI::App* app) {
    CLI::App* experiment = app->add_subcommand(
        "experiment",
        "Run an experiment file: every condition x seed as its own brinemere-cli run, in parallel and "
        "resumable, then tidy.csv, summary.csv, endpoints.csv and figures/.");
    experiment->add_option("EXP.toml", command.file, "The experiment file")->required()->check(FILE_NAME);
    experiment
        ->add_option("--out", command.out,
                     "The experiment's folder (default: the file's name without .toml, beside it)")
        ->check(FILE_NAME);
    experiment->add_option("--jobs", command.jobs, "Runs at once (default: every core)")
        ->check(CLI::Range(1u, 1024u));
    experiment->add_flag("--force", command.force,
                         "Use a folder that holds the results of a different or changed experiment file "
                         "(runs whose command is unchanged are kept)");
    experiment->add_flag("--summarise", command.summarise_only,
                         "Only the tables and figures, from the runs already in the folder");
    experiment->add_option("--run", command.only_run,
                           "Only this run, CONDITION-SEED, and no tables (one job of a workflow)");
    experiment->footer(
        "A run is skipped when its manifest names the command it would be run with and its outputs have the "
        "sizes the manifest gives; runs.log in the folder says which runs started and ended.");
    return experiment;
}

int execute_experiment_command() {
    experiment_type experiment;
    std::string problem;
    // A path naming a folder or other non-regular file is refused before it is parsed.
    if (exists_but_is_no_regular_file(command.file)) return file_error(command.file, "is not a regular file");
    if (!read_experiment_file(command.file, &experiment, &problem)) {
        std::fprintf(stderr, "%s: %s: %s\n", PROGRAM, command.file.c_str(), problem.c_str());
        return EXIT_USAGE;
    }
    const std::string out = command.out.empty() ? default_out(command.file) : command.out;
    // The folder is claimed even with --summarise, so tables are never made in a folder that holds
    // another file's results.
    const int claimed = claim_folder(out, command.file);
    if (claimed != 0) return claimed;
    if (command.summarise_only) return summarise(out, experiment);

    std::vector<experiment_run_type> runs;
    if (!chosen_runs(experiment, &runs)) {
        std::fprintf(stderr,
                     "%s: --run %s: no such run (CONDITION-SEED of the file's conditions and seeds)\n",
                     PROGRAM, command.only_run.c_str());
        return EXIT_USAGE;
    }
    std::vector<experiment_run_type> pending;
    for (const experiment_run_type& run : runs)
        if (!run_is_complete(out, experiment, run)) pending.push_back(run);
    // The session line records how many runs were chosen and how many of them were not complete.
    log_line(out, "session " + std::to_string(getpid()) + ": " + std::to_string(runs.size()) + " runs, " +
                      std::to_string(pending.size()) + " to run");
    const std::vector<std::string> failed = run_all(out, experiment, pending, runs.size());
    for (const std::string& name : failed) std::fprintf(stderr, "%s: run %s failed\n", PROGRAM, name.c_str());
    // Any failed run stops before the tables, which would otherwise read incomplete outputs.
    if (!failed.empty()) return EXIT_FILE_ERROR;
    // With --run only that one run is made and no tables are written.
    if (command.only_run.empty()) {
        const int summarised = summarise(out, experiment);
        if (summarised != 0) return summarised;
    }
    // The result of print_json_line is the command's exit status.
    return print_json_line({{"experiment", experiment.name},
                            {"folder", out},
                            {"runs", runs.size()},
                            {"ran", pending.size()},
                            {"kept", runs.size() - pending.size()}});
}
