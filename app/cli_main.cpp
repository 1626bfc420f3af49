// brinemere-cli: the simulation without a window. Runs pools headless for experiments (sweeps
// over criteria and seeds, statistics to plot), grows a genome's body, summarises pool files,
// replays recorded sessions and draws a run's family tree. Each command lives in a module of
// its own; this table is all that main knows of them.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "app/cli_experiment.h"
#include "app/cli_extract.h"
#include "app/cli_grow.h"
#include "app/cli_output.h"
#include "app/cli_provenance.h"
#include "app/cli_replay.h"
#include "app/cli_run.h"
#include "app/cli_settings.h"
#include "app/cli_summary.h"
#include "app/cli_tree.h"
#include "pool/save_load.h"

namespace {

struct cli_command_type {
    CLI::App* (*add)(CLI::App* app);
    int (*execute)();
};

constexpr cli_command_type COMMANDS[] = {
    {add_run_command, execute_run_command},           {add_grow_command, execute_grow_command},
    {add_extract_command, execute_extract_command},   {add_inspect_command, execute_inspect_command},
    {add_replay_command, execute_replay_command},     {add_tree_command, execute_tree_command},
    {add_settings_command, execute_settings_command}, {add_experiment_command, execute_experiment_command},
};
constexpr int NUM_COMMANDS = sizeof COMMANDS / sizeof COMMANDS[0];

// "run, grow, ... and tree", for the line that names an unknown command.
std::string command_names(CLI::App* const* parsers) {
    std::string names;
    for (int c = 0; c < NUM_COMMANDS; ++c) {
        if (c > 0) names += c == NUM_COMMANDS - 1 ? " and " : ", ";
        names += parsers[c]->get_name();
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    set_file_notice_reporter(print_file_notice);
    remember_command_line(argc, argv);
    CLI::App app{
        "Brinemere on the command line: headless runs, genome growth, pool summaries and family trees.",
        PROGRAM};
    app.set_version_flag("--version", program_version_line(), "Print the version and the source revision");
    app.require_subcommand(1);
    app.failure_message(CLI::FailureMessage::help);
    CLI::App* parsers[NUM_COMMANDS];
    for (int c = 0; c < NUM_COMMANDS; ++c) parsers[c] = COMMANDS[c].add(&app);

    // The parser would only say that a command is required.
    if (argc > 1 && argv[1][0] != '-' &&
        app.get_subcommands([&](const CLI::App* command) { return command->get_name() == argv[1]; })
            .empty()) {
        std::fprintf(stderr, "%s: unknown command '%s' (the commands are %s)\n%s", PROGRAM, argv[1],
                     command_names(parsers).c_str(), app.help().c_str());
        return EXIT_USAGE;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : EXIT_USAGE;
    }
    for (int c = 0; c < NUM_COMMANDS; ++c)
        if (parsers[c]->parsed()) return COMMANDS[c].execute();
    return EXIT_USAGE;
}
