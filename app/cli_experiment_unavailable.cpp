// brinemere-cli experiment where it cannot be built (the Windows build has no toml++ and starts
// no child processes the way the runner does): the command is listed and refuses with one line.
#include <cstdio>

#include "app/cli_experiment.h"
#include "app/cli_output.h"

CLI::App* add_experiment_command(CLI::App* app) {
    CLI::App* command = app->add_subcommand(
        "experiment", "Not in this build: run experiment files with the Linux brinemere-cli.");
    command->allow_extras();
    return command;
}

int execute_experiment_command() {
    std::fprintf(stderr,
                 "%s: experiment: not in this build (the Linux brinemere-cli runs experiment files)\n",
                 PROGRAM);
    return EXIT_FILE_ERROR;
}
