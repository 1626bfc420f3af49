// brinemere: the pool in its window. Without a display it says so and points to
// brinemere-cli, the headless tool. --record and --replay are its only options.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/same_file.h"
#include "driver/control.h"
#include "platform/window_shell.h"
#include "pool/save_load.h"
#include "ui/file_status.h"
#include "ui/interface_buttons.h"

namespace {

constexpr const char* USAGE = "usage: brinemere [--record SESSION | --replay SESSION]\n";

// A recording truncates its file at the start: it may not be one of the files the window keeps
// in its folder (the autosave, the pool and paddlet slots) nor any pool's families file.
std::string refused_recording(const std::string& session) {
    for (const char* suffix : {FAMILIES_FILE_SUFFIX, FAMILIES_PENDING_SUFFIX}) {
        const size_t length = std::strlen(suffix);
        if (session.size() >= length && session.compare(session.size() - length, length, suffix) == 0)
            return "--record " + session + " is a pool's families file: give the session another name";
    }
    std::vector<named_file_type> kept = {{"the autosave", AUTOSAVE_FILE_NAME, file_kind::pool}};
    for (int n = 1; n <= NUM_FILE_SLOTS; ++n) {
        kept.push_back(
            {"the Pool panel's slot " + std::to_string(n), pool_slot_file_name(n), file_kind::pool});
        kept.push_back(
            {"the paddlet panel's slot " + std::to_string(n), paddlet_slot_file_name(n), file_kind::plain});
    }
    return same_file_clash(kept, {{"--record", session, file_kind::plain}});
}

}  // namespace

int main(int argc, char** argv) {
    window_shell_options options = {nullptr, nullptr};
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc == 3 && argv[2][0] != '\0' && std::strcmp(argv[1], "--record") == 0) {
        const std::string refused = refused_recording(argv[2]);
        if (!refused.empty()) {
            std::fprintf(stderr, "brinemere: %s\n", refused.c_str());
            return 2;
        }
        options.record_session = argv[2];
    } else if (argc == 3 && argv[2][0] != '\0' && std::strcmp(argv[1], "--replay") == 0) {
        options.replay_session = argv[2];
    } else if (argc != 1) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    return run_window_shell(options);
}
