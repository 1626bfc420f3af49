// Session replay: the recorded events go through the same deliveries the window shell uses.
#include "session/session_replay.h"

#include <unistd.h>
#ifdef _WIN32
#include <direct.h>
#include <process.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/Zel_randomizer.h"
#include "driver/control.h"
#include "graphics/Zel_window.h"
#include "pool/save_load.h"
#include "session/session_file.h"
#include "session/session_record.h"
#include "ui/run_state.h"

static_assert(MAX_SPEED_FRAME_LIMIT <= SESSION_MAX_FRAME_STEPS,
              "a recorded frame's steps must fit the format");

namespace {

// The generator's state when a program starts: the recorded start-up began from it.
constexpr uint32_t FIRST_RANDOM_STATE = 1;

struct replay_type {
    const session_type* session;
    size_t next_event;
    long frames;
};

struct replay_folder_type {
    std::string folder;
    std::string previous;
};

// The session being replayed, and the temporary folder it is replayed in.
struct replayer_type {
    replay_type playback;
    replay_folder_type replay_folder;
};

replayer_type replayer = {.playback = {nullptr, 0, 0}, .replay_folder = {}};

// The file as the session found it, in the working folder; false with the reason.
bool restore_file_copy(const session_file_copy_type& copy, std::string* problem) {
    if (!copy.present) {
        if (std::remove(copy.name.c_str()) == 0 || errno == ENOENT) return true;
        *problem = copy.name + ": cannot be removed from the replay folder: " + std::strerror(errno);
        return false;
    }
    std::FILE* file = std::fopen(copy.name.c_str(), "wb");
    bool written =
        file != nullptr && (copy.bytes.empty() ||
                            std::fwrite(copy.bytes.data(), 1, copy.bytes.size(), file) == copy.bytes.size());
    written = file != nullptr && std::fclose(file) == 0 && written;
    if (!written) *problem = copy.name + ": cannot be written into the replay folder";
    return written;
}

bool deliver_event(const session_event_type& event, Zel_window* window, std::string* problem) {
    switch (event.kind) {
        case SessionMouseMove:
            deliver_mouse_move(event.a, event.b);
            break;
        case SessionMousePress:
            deliver_mouse_press(event.a, event.b, event.c);
            break;
        case SessionMouseRelease:
            deliver_mouse_release(event.a, event.b, event.c);
            break;
        case SessionKey:
            deliver_key(static_cast<unsigned short>(event.a));
            break;
        case SessionResize:
            deliver_resize(window, event.a, event.b);
            break;
        case SessionRedraw:
            deliver_redraw(window);
            break;
        case SessionFrame:
            set_simulation_steps_of_next_frame(event.a);
            deliver_frame(window);
            break;
        case SessionFileCopy:
            return restore_file_copy(replayer.playback.session->files[static_cast<size_t>(event.a)], problem);
    }
    return true;
}

// The events up to the next frame (or the end).
bool deliver_events_before_next_frame(Zel_window* window, std::string* problem) {
    const std::vector<session_event_type>& events = replayer.playback.session->events;
    while (replayer.playback.next_event < events.size() &&
           events[replayer.playback.next_event].kind != SessionFrame)
        if (!deliver_event(events[replayer.playback.next_event++], window, problem)) return false;
    return true;
}

}  // namespace

namespace {

// A replay works in "brinemere-replay-<process id>-<unique part>" in the temporary folder. A
// Windows program's process ids are not the Linux system's (under Wine both share one /tmp), so
// its folders carry a prefix of their own: neither kind of program takes the other's running
// replay for a killed one.
#ifdef _WIN32
constexpr const char* REPLAY_FOLDER_PREFIX = "brinemere-replay-windows-";
#else
constexpr const char* REPLAY_FOLDER_PREFIX = "brinemere-replay-";
#endif

long process_id() {
#ifdef _WIN32
    return ::_getpid();
#else
    return static_cast<long>(::getpid());
#endif
}

// The process id in a replay folder's name, or 0 when the name is no replay folder's.
long replay_process_of(const std::string& name) {
    const std::string prefix = REPLAY_FOLDER_PREFIX;
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    const size_t dash = name.find('-', prefix.size());
    const std::string id = name.substr(prefix.size(), dash == std::string::npos ? 0 : dash - prefix.size());
    if (id.empty() || id.size() > 10 || id.find_first_not_of("0123456789") != std::string::npos) return 0;
    const long long pid = std::stoll(id);
    return pid > 0 && pid <= INT32_MAX ? static_cast<long>(pid) : 0;
}

// A replay killed before it could clean up leaves its folder (with its copies of the session's
// files): the folders of replays whose process no longer runs are removed.
void remove_folders_of_ended_replays(const std::string& base) {
    std::error_code error;
    std::filesystem::directory_iterator entry(base, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const long pid = replay_process_of(entry->path().filename().string());
        if (pid == 0 || process_still_runs(pid) || !entry->is_directory(error)) continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry->path(), ignored);
    }
}

// Replaces the XXXXXX at the end of *pattern by a new folder's unique name and makes the folder.
bool make_temporary_folder(std::string* pattern) {
#ifdef _WIN32
    const std::string stem = pattern->substr(0, pattern->size() - 6);
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        *pattern = stem + std::to_string(::_getpid()) + "-" + std::to_string(attempt);
        if (::_mkdir(pattern->c_str()) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
#else
    return ::mkdtemp(pattern->data()) != nullptr;
#endif
}

}  // namespace

bool enter_replay_folder(std::string* problem) {
    const char* given = std::getenv("TMPDIR");
    const std::string base = given != nullptr && given[0] != '\0' ? given : "/tmp";
    remove_folders_of_ended_replays(base);
    std::string pattern = base + "/" + REPLAY_FOLDER_PREFIX + std::to_string(process_id()) + "-XXXXXX";
    std::error_code error;
    const std::filesystem::path previous = std::filesystem::current_path(error);
    if (error || !make_temporary_folder(&pattern)) {
        *problem = std::string("no temporary folder for the replay: ") + std::strerror(errno);
        return false;
    }
    if (::chdir(pattern.c_str()) != 0) {
        *problem = pattern + ": cannot be entered: " + std::strerror(errno);
        std::filesystem::remove_all(pattern, error);
        return false;
    }
    replayer.replay_folder = {pattern, previous.string()};
    return true;
}

void leave_replay_folder() {
    if (replayer.replay_folder.folder.empty()) return;
    if (::chdir(replayer.replay_folder.previous.c_str()) != 0)
        std::fprintf(stderr, "brinemere: %s: cannot go back to this folder\n",
                     replayer.replay_folder.previous.c_str());
    std::error_code error;
    std::filesystem::remove_all(replayer.replay_folder.folder, error);
    replayer.replay_folder = {};
}

bool start_session_replay(const session_type* session, Zel_window* window, bool paced, std::string* problem) {
    replayer.playback = {session, 0, 0};
    for (; replayer.playback.next_event < session->head_events; ++replayer.playback.next_event)
        if (!deliver_event(session->events[replayer.playback.next_event], window, problem)) return false;
    use_startup_clock_reading(session->clock_reading, paced);
    Zel_set_random_state(FIRST_RANDOM_STATE);
    set_startup_random_draws(-1);
    set_autosave_file_name(AUTOSAVE_FILE_NAME);
    set_startup_pool_file_name(nullptr);
    window->client_width = session->width;
    window->client_height = session->height;
    initialize(window);
    resize_screen(window);
    return deliver_events_before_next_frame(window, problem);
}

bool replay_next_frame(Zel_window* window, std::string* problem) {
    problem->clear();
    const std::vector<session_event_type>& events = replayer.playback.session->events;
    if (replayer.playback.next_event >= events.size()) return false;
    if (!deliver_event(events[replayer.playback.next_event++], window, problem)) return false;
    ++replayer.playback.frames;
    return deliver_events_before_next_frame(window, problem);
}

long replayed_frames() {
    return replayer.playback.frames;
}
