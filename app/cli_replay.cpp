// brinemere-cli replay: the session's frames and events through the same deliveries as the
// window, in a temporary working folder, so that the session's saves never reach the user's
// files. The output paths are made absolute before the working folder changes.
#include "app/cli_replay.h"

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli_options.h"
#include "app/cli_output.h"
#include "app/cli_settings.h"
#include "driver/control.h"
#include "graphics/Zel_window.h"
#include "pool/save_load.h"
#include "session/session_file.h"
#include "session/session_record.h"
#include "session/session_replay.h"
#include "ui/run_state.h"

namespace {

struct replay_options_type {
    std::string session;
    std::string frames_dir;
    uint64_t every = 0;
    std::string snapshot;
    long snapshot_at_frame = -1;  // -1: after the last frame
    int width = 0;                // with a height: the snapshot drawn afresh at this size at the end
    int height = 0;
    std::string save;
};

struct cli_replay_state_type {
    replay_options_type options;
    std::string picture_size;
    session_type session;  // the replay module points into it until the next replay
    std::vector<std::string> settings;
};

cli_replay_state_type cli_replay = {};

std::string absolute(const std::string& name) {
    return name.empty() ? name : std::filesystem::absolute(name).string();
}

// The pictures due after `frame` drawn frames: --frames-dir every --every frames, and the
// snapshot at its frame.
int write_pictures_after(const replay_options_type& options, long frame) {
    if (!options.frames_dir.empty() && frame % static_cast<long>(options.every) == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06ld.png", frame / static_cast<long>(options.every));
        const int written = write_picture(options.frames_dir + name);
        if (written != 0) return written;
    }
    if (!options.snapshot.empty() && options.snapshot_at_frame == frame)
        return write_picture(options.snapshot);
    return 0;
}

// Every frame of the session with its pictures; 0 or the exit code.
int replay_frames(const replay_options_type& options, const session_type& session) {
    std::string problem;
    if (!start_session_replay(&session, headless_window(), false, &problem))
        return file_error(options.session, problem);
    int written = write_pictures_after(options, 0);
    while (written == 0 && replay_next_frame(headless_window(), &problem))
        written = write_pictures_after(options, replayed_frames());
    if (written != 0) return written;
    if (!problem.empty()) return file_error(options.session, problem);
    if (options.snapshot_at_frame > replayed_frames())
        return file_error(options.session, "has " + std::to_string(replayed_frames()) + " frames, not " +
                                               std::to_string(options.snapshot_at_frame));
    return 0;
}

// After the replay: the pool, then a snapshot of the last frame, or one drawn afresh at --size.
int finish_replay(const replay_options_type& options) {
    if (!options.save.empty()) {
        const pool_save_outcome saved = save_pool_file(get_time(), options.save.c_str());
        if (!saved.ok())
            return file_error(options.save, "cannot be written: " + pool_save_failure_reason(saved));
        // The pool is saved, but its families are not under their own name: the line said why.
        if (!saved.families_kept) return EXIT_FILE_ERROR;
    }
    if (options.snapshot.empty() || options.snapshot_at_frame >= 0) return 0;
    if (options.width > 0) {
        deliver_resize(headless_window(), options.width, options.height);
        deliver_redraw(headless_window());
    }
    return write_picture(options.snapshot);
}

void add_picture_options(CLI::App* replay, replay_options_type* options) {
    add_frames_dir_options(
        replay, &options->frames_dir, &options->every,
        "Write the window as it was after every --every drawn frames (frame_000001.png, ...)",
        "Drawn frames");
    CLI::Option* snapshot =
        replay
            ->add_option(
                "--snapshot", options->snapshot,
                "Write the window as it was after the last drawn frame (or --snapshot-at-frame N) as PNG")
            ->check(FILE_NAME);
    CLI::Option* snapshot_frame =
        replay
            ->add_option("--snapshot-at-frame", options->snapshot_at_frame,
                         "The snapshot after this many drawn frames, as the app's screenshot then")
            ->check(CLI::Range(0L, LONG_MAX))
            ->needs(snapshot);
    replay
        ->add_option("--size", cli_replay.picture_size,
                     "Draw the snapshot afresh at this size after the replay and --save (default: the "
                     "window's own last frame)")
        ->check(PICTURE_SIZE)
        ->needs(snapshot)
        ->excludes(snapshot_frame);
}

}  // namespace

CLI::App* add_replay_command(CLI::App* app) {
    replay_options_type& options = cli_replay.options;
    CLI::App* replay = app->add_subcommand(
        "replay", "Replay a session recorded with 'brinemere --record': the same frames, inputs and pool.");
    replay->add_option("SESSION", options.session, "Session file")->required()->check(FILE_NAME);
    add_picture_options(replay, &options);
    replay->add_option("--save", options.save, "Write the pool the session ends with")->check(FILE_NAME);
    add_set_option(replay, &cli_replay.settings);
    return replay;
}

int execute_replay_command() {
    replay_options_type options = cli_replay.options;
    // The settings the session was recorded under (a session file cannot hold them).
    const int refused = apply_set_options(cli_replay.settings);
    if (refused != 0) return refused;
    const int same = refuse_same_files({{"replay", options.session, file_kind::plain}},
                                       {{"--save", options.save, file_kind::pool},
                                        {"--snapshot", options.snapshot, file_kind::plain},
                                        {"--frames-dir", options.frames_dir, file_kind::frames_folder}});
    if (same != 0) return same;
    read_picture_size(cli_replay.picture_size, &options.width, &options.height);
    options.frames_dir = absolute(options.frames_dir);
    options.snapshot = absolute(options.snapshot);
    options.save = absolute(options.save);
    session_type& session = cli_replay.session;
    std::string problem;
    if (!read_session_file(options.session.c_str(), &session, &problem))
        return file_error(options.session, problem);
    if (!session.damage.empty())
        std::fprintf(stderr, "brinemere-cli: %s: %s; replaying the %ld whole frames before it\n",
                     options.session.c_str(), session.damage.c_str(), session.frames);
    if (!options.frames_dir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.frames_dir, error);
        if (error) return file_error(options.frames_dir, "cannot be created: " + error.message());
    }
    if (!enter_replay_folder(&problem)) return file_error(options.session, problem);
    int status = replay_frames(options, session);
    if (status == 0) status = finish_replay(options);
    leave_replay_folder();
    if (status != 0) return status;
    std::printf("{\"frames\":%ld,\"time\":%" PRIu32 ",\"ended\":%s}\n", replayed_frames(), get_time(),
                session.ended ? "true" : "false");
    return std::fflush(stdout) == 0 ? 0 : EXIT_FILE_ERROR;
}
