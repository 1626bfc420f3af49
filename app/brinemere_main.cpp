// brinemere: the pool in its window. Without a display it says so and points to
// brinemere-cli, the headless tool. Its options: --record or --replay a session, --set a setting,
// --version and --help.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/settings.h"
#include "core/version.h"
#include "platform/window_shell.h"

namespace {

constexpr const char* USAGE =
    "usage: brinemere [--record SESSION | --replay SESSION] [--set NAME=VALUE]... | --version | --help\n"
    "  --set NAME=VALUE  change a setting (brinemere-cli settings lists them); a session replays\n"
    "                    to the same pool only under the same settings\n";

bool is_option(const char* argument, const char* name) {
    return std::strcmp(argument, name) == 0;
}

// Reads the options into `options`; 0 to go on, else the exit status (after the usage or the line
// that says which --set was refused).
int read_options(int argc, char** argv, window_shell_options* options) {
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc && argv[i + 1][0] != '\0';
        if (is_option(argv[i], "--record") && has_value && options->record_session == nullptr &&
            options->replay_session == nullptr) {
            options->record_session = argv[++i];
        } else if (is_option(argv[i], "--replay") && has_value && options->record_session == nullptr &&
                   options->replay_session == nullptr) {
            options->replay_session = argv[++i];
        } else if (is_option(argv[i], "--set") && has_value) {
            std::string problem;
            if (!apply_setting_text(argv[++i], &problem)) {
                std::fprintf(stderr, "brinemere: --set %s\n", problem.c_str());
                return 2;
            }
        } else {
            std::fputs(USAGE, stderr);
            return 2;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    window_shell_options options = {nullptr, nullptr};
    if (argc == 2 && (is_option(argv[1], "--help") || is_option(argv[1], "-h"))) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc == 2 && is_option(argv[1], "--version")) {
        std::printf("brinemere %s\n", brinemere_version_line());
        return 0;
    }
    const int refused = read_options(argc, argv, &options);
    if (refused != 0) return refused;
    return run_window_shell(options);
}
