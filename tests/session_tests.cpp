// Session files: what the writer writes reads back the same; foreign and damaged files are
// refused with one line; a file cut off anywhere reads back up to its last whole frame; and a
// session recorded through the deliveries replays to the same pool, byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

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
#include "ui/control_input.h"
#include "ui/run_state.h"

namespace {

// Copies whose lengths leave 0, 1 and 2 bytes over in the last base64 group and fill one data
// line exactly and just over.
const std::vector<size_t> COPY_LENGTHS = {0, 1, 2, 57, 58, 200};

bytes_type pattern_bytes(size_t length, uint8_t seed) {
    bytes_type bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 37 + (i >> 3));
    return bytes;
}

const std::vector<session_event_type> SAMPLE_EVENTS = {
    {SessionMouseMove, 10, -3, 0},   {SessionMousePress, 0, 120, 200}, {SessionFrame, 1, 0, 0},
    {SessionMouseMove, 130, 210, 0}, {SessionFrame, 1, 0, 0},          {SessionMouseRelease, 1, 131, 211},
    {SessionKey, 0xDD, 0, 0},        {SessionFrame, 2, 0, 0},          {SessionResize, 600, 400, 0},
    {SessionRedraw, 0, 0, 0},        {SessionFrame, 37, 0, 0},         {SessionKey, 0x25, 0, 0},
};

// The sample session written by the writer: head with every copy length and a missing file,
// the sample events, a copy between frames, and the end line unless `ended` is false.
std::string write_sample(const std::filesystem::path& path, bool ended) {
    std::string problem;
    EXPECT_TRUE(open_session_writer(path.c_str(), &problem)) << problem;
    write_session_head(4000000123u, 484, 461);
    for (size_t k = 0; k < COPY_LENGTHS.size(); ++k) {
        const bytes_type bytes = pattern_bytes(COPY_LENGTHS[k], static_cast<uint8_t>(k));
        write_session_file_copy(("copy_" + std::to_string(k) + ".brm").c_str(), true, bytes.data(),
                                bytes.size());
    }
    write_session_file_copy("absent.dna", false, nullptr, 0);
    write_session_start();
    for (size_t i = 0; i < SAMPLE_EVENTS.size(); ++i) {
        if (i == 6) {
            const bytes_type bytes = pattern_bytes(100, 9);
            write_session_file_copy("pool_2.brm", true, bytes.data(), bytes.size());
        }
        write_session_event(SAMPLE_EVENTS[i]);
    }
    if (ended) {
        EXPECT_TRUE(close_session_writer());
    }
    const bytes_type bytes = read_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

bool read_text(const std::string& text, session_type* session, std::string* problem) {
    return read_session(reinterpret_cast<const uint8_t*>(text.data()), text.size(), session, problem);
}

class SessionFileTest : public ::testing::Test {
   protected:
    void SetUp() override { folder = make_temporary_folder("session_tests"); }
    void TearDown() override {
        close_session_writer();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

TEST_F(SessionFileTest, WhatIsWrittenReadsBackTheSame) {
    const std::string text = write_sample(folder / "s.session", true);
    session_type session;
    std::string problem;
    ASSERT_TRUE(read_text(text, &session, &problem)) << problem;
    EXPECT_EQ(session.clock_reading, 4000000123u);
    EXPECT_EQ(session.width, 484);
    EXPECT_EQ(session.height, 461);
    EXPECT_TRUE(session.ended);
    EXPECT_EQ(session.frames, 4);
    ASSERT_EQ(session.files.size(), COPY_LENGTHS.size() + 2);
    for (size_t k = 0; k < COPY_LENGTHS.size(); ++k) {
        EXPECT_TRUE(session.files[k].present);
        EXPECT_EQ(session.files[k].bytes, pattern_bytes(COPY_LENGTHS[k], static_cast<uint8_t>(k))) << k;
    }
    EXPECT_FALSE(session.files[COPY_LENGTHS.size()].present);
    EXPECT_EQ(session.files.back().name, "pool_2.brm");
    EXPECT_EQ(session.files.back().bytes, pattern_bytes(100, 9));
    // The head's copies, then the events with the copy in its place.
    ASSERT_EQ(session.head_events, COPY_LENGTHS.size() + 1);
    std::vector<session_event_type> expected = SAMPLE_EVENTS;
    expected.insert(expected.begin() + 6,
                    {SessionFileCopy, static_cast<int32_t>(COPY_LENGTHS.size() + 1), 0, 0});
    ASSERT_EQ(session.events.size(), session.head_events + expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const session_event_type& e = session.events[session.head_events + i];
        EXPECT_EQ(e.kind, expected[i].kind) << i;
        EXPECT_EQ(e.a, expected[i].a) << i;
        EXPECT_EQ(e.b, expected[i].b) << i;
        EXPECT_EQ(e.c, expected[i].c) << i;
    }
}

// Each change to the sound text, and the words the one-line reason must contain.
struct damage_case {
    const char* what;
    std::string (*damage)(std::string);
    const char* reason;
};

std::string replace_first(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

const damage_case DAMAGE_CASES[] = {
    {"empty", [](std::string) { return std::string(); }, "not a Brinemere session"},
    {"a PNG", [](std::string) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); },
     "not a Brinemere session"},
    {"another program's text", [](std::string) { return std::string("hello\nworld\n"); },
     "not a Brinemere session"},
    {"a later version",
     [](std::string t) { return replace_first(t, "brinemere-session 1\n", "brinemere-session 2\n"); },
     "version 2"},
    {"a flipped data byte",
     [](std::string t) {
         const size_t at = t.find("\nb ", t.find("pool_2.brm")) + 5;
         t[at] = t[at] == 'A' ? 'B' : 'A';
         return t;
     },
     "check does not match"},
    {"steps changed", [](std::string t) { return replace_first(t, "\nf 2 ", "\nf 3 "); },
     "check does not match"},
    {"a line left out", [](std::string t) { return replace_first(t, "k 221\n", ""); },
     "check does not match"},
    {"an unknown event", [](std::string t) { return replace_first(t, "k 221\n", "q 221\n"); },
     "unknown event"},
    {"a key out of range", [](std::string t) { return replace_first(t, "k 221\n", "k 70000\n"); },
     "out of range"},
    {"a copy into another folder",
     [](std::string t) { return replace_first(t, "file pool_2.brm", "file ../pool_2.brm"); },
     "plain file name"},
    {"a copy cut short",
     [](std::string t) { return replace_first(t, "file pool_2.brm 100", "file pool_2.brm 400"); },
     "bad data line"},
    {"a line after the end", [](std::string t) { return t + "k 221\n"; }, "after the end"},
    {"cut off in the head", [](std::string t) { return t.substr(0, t.find("start\n")); },
     "before the session started"},
};

TEST_F(SessionFileTest, ForeignAndDamagedFilesAreRefusedWithOneLine) {
    const std::string sound = write_sample(folder / "s.session", true);
    for (const damage_case& c : DAMAGE_CASES) {
        session_type session;
        std::string problem;
        EXPECT_FALSE(read_text(c.damage(sound), &session, &problem)) << c.what;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << c.what << ": " << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << c.what;
        EXPECT_TRUE(session.events.empty()) << c.what;
    }
}

// Cut at every byte: up to the last whole frame line, the session's events; after it nothing.
TEST_F(SessionFileTest, ACutOffFileReadsUpToItsLastWholeFrame) {
    const std::string full = write_sample(folder / "s.session", true);
    session_type whole;
    std::string problem;
    ASSERT_TRUE(read_text(full, &whole, &problem)) << problem;
    const size_t start = full.find("start\n") + 6;
    for (size_t cut = start; cut < full.size(); ++cut) {
        const std::string text = full.substr(0, cut);
        long frames = 0;
        for (size_t at = text.find("\nf "); at != std::string::npos; at = text.find("\nf ", at + 1))
            if (text.find('\n', at + 1) != std::string::npos) ++frames;
        session_type session;
        ASSERT_TRUE(read_text(text, &session, &problem)) << "cut at " << cut << ": " << problem;
        EXPECT_FALSE(session.ended) << cut;
        ASSERT_EQ(session.frames, frames) << cut;
        // Everything up to the last frame, and nothing of the unfinished frame after it.
        size_t events = session.head_events;
        for (long f = 0; f < frames; ++events)
            if (whole.events[events].kind == SessionFrame) ++f;
        ASSERT_EQ(session.events.size(), events) << cut;
    }
}

TEST_F(SessionFileTest, ASessionLeftUnendedReplaysUpToItsLastFrame) {
    const std::string text = write_sample(folder / "s.session", false);
    session_type session;
    std::string problem;
    ASSERT_TRUE(read_text(text, &session, &problem)) << problem;
    EXPECT_FALSE(session.ended);
    EXPECT_EQ(session.frames, 4);
    EXPECT_EQ(session.events.back().kind, SessionFrame);  // the key after the last frame is not the session's
}

// A session recorded through the deliveries (mouse, keys up to max speed, whose step counts
// come from the clock, a resize and its redraw), replayed by brinemere-cli: the same pool and
// the same picture. The replay runs in a process of its own, as the recording does (ctest runs
// each test alone): start-up aims the view at the paddlets already there, none in a new process.
TEST_F(SessionFileTest, ARecordedSessionReplaysToTheSamePoolAndPicture) {
    const std::filesystem::path previous = std::filesystem::current_path();
    ASSERT_EQ(chdir(folder.c_str()), 0);
    std::string problem;
    ASSERT_TRUE(start_session_recording("s.session", 300, 280, &problem)) << problem;
    Zel_window* window = headless_window();
    window->client_width = 300;
    window->client_height = 280;
    initialize(window);
    resize_screen(window);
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

}  // namespace
