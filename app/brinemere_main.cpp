// brinemere: the pool in its window. Without a display it says so and points to
// brinemere-cli, the headless tool. --record and --replay are its only options.
#include <cstdio>
#include <cstring>

#include "platform/window_shell.h"

namespace {

constexpr const char* USAGE = "usage: brinemere [--record SESSION | --replay SESSION]\n";

}  // namespace

int main(int argc, char** argv) {
    window_shell_options options = {nullptr, nullptr};
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc == 3 && argv[2][0] != '\0' && std::strcmp(argv[1], "--record") == 0) {
        options.record_session = argv[2];
    } else if (argc == 3 && argv[2][0] != '\0' && std::strcmp(argv[1], "--replay") == 0) {
        options.replay_session = argv[2];
    } else if (argc != 1) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    return run_window_shell(options);
}
