// brinemere: the pool in its window. Without a display it says so and points to
// brinemere-cli, the headless tool. It works in the folder it was started in, or with
// --data-folder (as the desktop entry starts it) in a folder of its own. --set changes a setting.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/settings.h"
#include "core/version.h"
#include "driver/control.h"
#include "platform/window_shell.h"
#include "pool/save_load.h"
#include "session/recording_name.h"
#include "ui/file_status.h"
#include "ui/interface_buttons.h"

namespace {

// Printed to stderr for any argument the loop does not accept, with exit status 2.
constexpr const char* USAGE =
    "usage: brinemere [--data-folder] [--record SESSION | --replay SESSION] [--set NAME=VALUE]... | "
    "--version\n";
constexpr const char* HELP =
    "Usage: brinemere [OPTIONS]\n"
    "The Brinemere pool in a window: paddlets grow bodies from byte genomes, swim, eat and choose\n"
    "mates, so evolution runs while you watch. The pool is saved to recent_pool_version_4.brm in\n"
    "the working folder when the window closes, and the next start goes on from it.\n"
    "\n"
    "Options:\n"
    "  -h,--help          Print this help message and exit\n"
    "  --data-folder      Work in the program's own folder instead of the working folder:\n"
    "                     $XDG_DATA_HOME/brinemere (~/.local/share/brinemere), or\n"
    "                     %LOCALAPPDATA%\\Brinemere on Windows; made when missing\n"
    "  --record SESSION   Record every input of this run into the session file SESSION\n"
    "  --replay SESSION   Replay a recorded session in the window: the same frames, inputs and pool\n"
    "                     (under the settings it was recorded with)\n"
    "  --set NAME=VALUE   Change a setting (repeatable; brinemere-cli settings lists them)\n"
    "  --version          Print the version and the source revision, and exit\n";

// The program's own folder, as the desktop's conventions place a program's data; "" when the
// environment names no home.
std::filesystem::path data_folder() {
#ifdef _WIN32
    // An unset or empty LOCALAPPDATA gives the empty path, which enter_data_folder reports as no
    // home folder.
    const char* local = std::getenv("LOCALAPPDATA");
    return local != nullptr && local[0] != '\0' ? std::filesystem::path(local) / "Brinemere"
                                                : std::filesystem::path();
#else
    const char* data_home = std::getenv("XDG_DATA_HOME");
    // XDG_DATA_HOME counts only when absolute (it begins with '/'); an empty or relative value
    // falls back to HOME.
    if (data_home != nullptr && data_home[0] == '/') return std::filesystem::path(data_home) / "brinemere";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return {};
    return std::filesystem::path(home) / ".local" / "share" / "brinemere";
#endif
}

// Moves into the program's own folder, making it when missing; false after one line.
bool enter_data_folder() {
    const std::filesystem::path folder = data_folder();
    if (folder.empty()) {
        std::fputs("brinemere: --data-folder: no home folder is set (HOME)\n", stderr);
        return false;
    }
    std::error_code error;
    // create_directories does not fail when the folder already exists; current_path runs only when
    // creation succeeded, and the one error_code reports whichever step failed.
    std::filesystem::create_directories(folder, error);
    if (!error) std::filesystem::current_path(folder, error);
    if (error) {
        std::fprintf(stderr, "brinemere: cannot work in %s: %s\n", folder.string().c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Both session names null means neither option was given; at most one is ever set.
    window_shell_options options = {nullptr, nullptr};
    bool in_data_folder = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // An option's value must exist and be non-empty; an empty next argument makes --set,
        // --record or --replay fall through to the usage line instead of taking it.
        const bool has_value = i + 1 < argc && argv[i + 1][0] != '\0';
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            std::fputs(HELP, stdout);
            return 0;
        } else if (std::strcmp(argument, "--version") == 0) {
            std::printf("brinemere %s\n", brinemere_version_line());
            return 0;
        } else if (std::strcmp(argument, "--set") == 0 && has_value) {
            std::string problem;
            if (!apply_setting_text(argv[++i], &problem)) {
                std::fprintf(stderr, "brinemere: --set %s\n", problem.c_str());
                return 2;
            }
        } else if (std::strcmp(argument, "--data-folder") == 0 && !in_data_folder) {
            in_data_folder = true;
        } else if (std::strcmp(argument, "--record") == 0 && has_value && options.record_session == nullptr &&
                   options.replay_session == nullptr) {
            options.record_session = argv[++i];
        } else if (std::strcmp(argument, "--replay") == 0 && has_value && options.record_session == nullptr &&
                   options.replay_session == nullptr) {
            options.replay_session = argv[++i];
        } else {
            std::fputs(USAGE, stderr);
            return 2;
        }
    }
    // Session names given on the command line stay the files the user named in the folder
    // the program was started in.
    std::string record_session, replay_session;
    // Names are made absolute against the starting folder before the move into the data folder;
    // the strings live to the end of main, so the pointers into them stay valid for
    // run_window_shell. When absolute fails, the string stays empty and the name is kept as given.
    if (in_data_folder) {
        std::error_code error;
        if (options.record_session != nullptr)
            record_session = std::filesystem::absolute(options.record_session, error).string();
        if (options.replay_session != nullptr)
            replay_session = std::filesystem::absolute(options.replay_session, error).string();
        if (!record_session.empty()) options.record_session = record_session.c_str();
        if (!replay_session.empty()) options.replay_session = replay_session.c_str();
    }
    if (options.record_session != nullptr) {
        // The recording name is checked before any folder is entered; the data folder is passed
        // only when the program will work there.
        const std::string refused = refused_recording_name(
            options.record_session, in_data_folder ? data_folder() : std::filesystem::path());
        if (!refused.empty()) {
            std::fprintf(stderr, "brinemere: %s\n", refused.c_str());
            return 2;
        }
    }
    // The folder is entered only after the session names are resolved and checked, so a refused
    // name makes no folder.
    if (in_data_folder && !enter_data_folder()) return 1;
    return run_window_shell(options);
}
