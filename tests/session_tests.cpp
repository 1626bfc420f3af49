// Recorded sessions: a session recorded through the deliveries replays to the same pool, byte for
// byte; a recording whose disk fills stays a readable prefix; and what is no session file (a
// device, a pipe, a huge file) is refused before it is read.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/control.h"
#include "file_test_support.h"
#include "graphics/Zel_png.h"
#include "graphics/Zel_window.h"
#include "pool/save_load.h"
#include "session/session_file.h"
#include "session/session_record.h"
#include "session/session_replay.h"
#include "session_test_support.h"
#include "ui/control_input.h"
#include "ui/run_state.h"

namespace {

using RecordedSessionTest = SessionFolderTest;

// Start-up in the 300 x 280 window a recording's head was written for.
Zel_window* start_recorded_window() {
    Zel_window* window = headless_window();
    window->client_width = 300;
    window->client_height = 280;
    initialize(window);
    resize_screen(window);
    return window;
}

// A session recorded through the deliveries (mouse, keys up to max speed, whose step counts
// come from the clock, a resize and its redraw), replayed by brinemere-cli: the same pool and
// the same picture. The replay runs in a process of its own, as the recording does (ctest runs
// each test alone): start-up aims the view at the paddlets already there, none in a new process.
TEST_F(RecordedSessionTest, ARecordedSessionReplaysToTheSamePoolAndPicture) {
    const std::filesystem::path previous = std::filesystem::current_path();
    ASSERT_EQ(chdir(folder.c_str()), 0);
    std::string problem;
    ASSERT_TRUE(start_session_recording("s.session", 300, 280, &problem)) << problem;
    Zel_window* window = start_recorded_window();
    deliver_key(KEY_ESCAPE);
    for (int k = 0; k < 6; ++k) deliver_key(KEY_RIGHT_BRACKET);  // max: steps fill each frame's 33 ms
    for (int frame = 0; frame < 40; ++frame) {
        deliver_mouse_move(100 + frame, 120);
        deliver_mouse_move(150, 140 + frame);
        if (frame == 5) deliver_mouse_press(0, 150, 145);
        if (frame == 12) deliver_mouse_release(0, 170, 160);
        if (frame == 20) {
            deliver_resize(window, 320, 240);
            deliver_redraw(window);
        }
        if (frame == 25) deliver_key(KEY_MINUS);
        deliver_frame(window);
    }
    ASSERT_TRUE(finish_session_recording());
    EXPECT_TRUE(save_pool_file(get_time(), "recorded.brm").ok());
    EXPECT_TRUE(Zel_write_back_buffer_png("recorded.png"));
    ASSERT_EQ(chdir(previous.c_str()), 0);

    const std::string command = std::string(BRINEMERE_CLI) + " replay " + (folder / "s.session").string() +
                                " --save " + (folder / "replayed.brm").string() + " --snapshot " +
                                (folder / "replayed.png").string() + " > " + (folder / "out.json").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const bytes_type recorded = read_bytes(folder / "recorded.brm");
    ASSERT_GT(recorded.size(), POOL_FILE_FIXED_BYTES);
    EXPECT_EQ(read_bytes(folder / "replayed.brm"), recorded);
    EXPECT_EQ(read_bytes(folder / "replayed.brm.families"), read_bytes(folder / "recorded.brm.families"));
    EXPECT_EQ(read_bytes(folder / "replayed.png"), read_bytes(folder / "recorded.png"));
    const bytes_type out = read_bytes(folder / "out.json");
    EXPECT_EQ(std::string(out.begin(), out.end()).find("\"frames\":40,"), 1u);
}

// The window records a copy of an empty autosave as it finds it; the replay restores that empty
// copy (an empty write) and replays to the end.
TEST_F(RecordedSessionTest, ASessionWithAnEmptyAutosaveReplays) {
    const std::filesystem::path previous = std::filesystem::current_path();
    ASSERT_EQ(chdir(folder.c_str()), 0);
    { std::ofstream empty_autosave(AUTOSAVE_FILE_NAME); }
    std::string problem;
    ASSERT_TRUE(start_session_recording("empty.session", 300, 280, &problem)) << problem;
    Zel_window* window = start_recorded_window();
    for (int frame = 0; frame < 5; ++frame) deliver_frame(window);
    ASSERT_TRUE(finish_session_recording());
    ASSERT_EQ(chdir(previous.c_str()), 0);

    session_type session;
    ASSERT_TRUE(read_session_file((folder / "empty.session").c_str(), &session, &problem)) << problem;
    ASSERT_FALSE(session.files.empty());
    EXPECT_TRUE(session.files[0].present);
    EXPECT_TRUE(session.files[0].bytes.empty());
    const std::string command = std::string(BRINEMERE_CLI) + " replay " +
                                (folder / "empty.session").string() + " > " + (folder / "out.json").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const bytes_type out = read_bytes(folder / "out.json");
    EXPECT_EQ(std::string(out.begin(), out.end()).find("\"frames\":5,"), 1u);
}

// The disk fills in the middle of a recording and frees again (a file size limit set, then
// lifted): after the first failed write nothing more reaches the file, so it reads back as a
// prefix of the session, without damage, with every frame written before the disk filled.
TEST_F(RecordedSessionTest, ARecordingWhoseDiskFillsStaysAReadablePrefix) {
    const std::string path = (folder / "full.session").string();
    std::string problem;
    ASSERT_TRUE(open_session_writer(path.c_str(), &problem)) << problem;
    write_session_head(2147483648u, 484, 461);
    write_session_start();
    for (int frame = 0; frame < 3; ++frame) {
        write_session_event({SessionMouseMove, 10 + frame, 20, 0});
        write_session_event({SessionFrame, 1, 0, 0});
    }
    ASSERT_FALSE(session_writer_failed());
    const auto before = static_cast<rlim_t>(std::filesystem::file_size(path));
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = previous;
    full.rlim_cur = before + 7;  // room for part of the next line only
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    for (int frame = 0; frame < 3; ++frame) {
        write_session_event({SessionMousePress, 0, 300 + frame, 400});
        write_session_event({SessionFrame, 2, 0, 0});
    }
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);  // the disk has room again
    for (int frame = 0; frame < 3; ++frame) {
        write_session_event({SessionKey, 221, 0, 0});
        write_session_event({SessionFrame, 4, 0, 0});
    }
    const bool closed_whole = close_session_writer();
    std::signal(SIGXFSZ, previous_handler);
    EXPECT_FALSE(closed_whole);
    EXPECT_TRUE(session_writer_failed());
    EXPECT_FALSE(session_writer_failure().empty());

    session_type session;
    ASSERT_TRUE(read_session_file(path.c_str(), &session, &problem)) << problem;
    EXPECT_EQ(session.damage, "");
    EXPECT_EQ(session.clock_reading, 2147483648u);
    EXPECT_EQ(session.frames, 3);
    EXPECT_FALSE(session.ended);
}

// A replay removes the folders that killed replays left in the temporary folder, and only those:
// a folder of a replay that still runs, a Windows program's (whose process ids are not this
// system's), and anything not named as a replay's, stay.
TEST_F(RecordedSessionTest, AReplayRemovesTheFoldersOfKilledReplays) {
    const std::filesystem::path killed = folder / "brinemere-replay-2147483000-abc123";
    const std::filesystem::path running =
        folder / ("brinemere-replay-" + std::to_string(getpid()) + "-def456");
    const std::filesystem::path others = folder / "brinemere-replay-notes";
    const std::filesystem::path windows = folder / "brinemere-replay-windows-2147483000-0";
    for (const auto& made : {killed, running, others, windows}) {
        std::filesystem::create_directories(made / "inside");
        std::ofstream(made / "inside" / "pool_1.brm") << "copy";
    }
    ASSERT_EQ(setenv("TMPDIR", folder.c_str(), 1), 0);
    std::string problem;
    ASSERT_TRUE(enter_replay_folder(&problem)) << problem;
    const std::filesystem::path working = std::filesystem::current_path();
    leave_replay_folder();
    unsetenv("TMPDIR");
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_TRUE(std::filesystem::exists(running / "inside" / "pool_1.brm"));
    EXPECT_TRUE(std::filesystem::exists(others / "inside" / "pool_1.brm"));
    EXPECT_TRUE(std::filesystem::exists(windows / "inside" / "pool_1.brm"));
    EXPECT_EQ(working.parent_path(), folder);
    EXPECT_EQ(working.filename().string().rfind("brinemere-replay-" + std::to_string(getpid()) + "-", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(working));
}

// What cannot be a session is refused before it is read: a device that never ends, a named pipe
// nobody writes to, and a file beyond the size limit (sparse here, so the test writes nothing).
TEST_F(RecordedSessionTest, WhatIsNoSessionFileIsRefusedUnread) {
    const std::string pipe = (folder / "pipe.session").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string huge = (folder / "huge.session").string();
    { std::ofstream(huge).put('b'); }
    std::filesystem::resize_file(huge, SESSION_MAX_FILE_BYTES + 1);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {"/dev/zero", "not a regular file"}, {pipe, "not a regular file"}, {huge, "larger than 256 MB"}};
    for (const auto& c : cases) {
        session_type session;
        std::string problem;
        EXPECT_FALSE(read_session_file(c.path.c_str(), &session, &problem)) << c.path;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << c.path << ": " << problem;
    }
}

}  // namespace
