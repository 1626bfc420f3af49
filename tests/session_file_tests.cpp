// Session files: what the writer writes reads back the same, the start-up clock at every reading;
// foreign files and damage before the first frame are refused with one line; damage after whole
// frames, or a file cut off anywhere, keeps the whole frames before it. The format alone: these
// tests run on every platform.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "session/session_file.h"
#include "session_test_support.h"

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
    EXPECT_TRUE(open_session_writer(path.string().c_str(), &problem)) << problem;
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

using SessionFileTest = SessionFolderTest;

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

// Each change to the sound text, the words its one-line reason must contain, and the whole frames
// kept before the damage (-1: the file is refused).
struct damage_case {
    const char* what;
    std::string (*damage)(std::string);
    const char* reason;
    long frames_kept;
};

std::string replace_first(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The sample's frames carry 1, 1, 2 and 37 steps; its copy of pool_2.brm and its key 221 come
// after the second frame. A frame line's own steps are vouched for by the next check, so damage
// keeps the frames up to the one before the last check that held.
const damage_case DAMAGE_CASES[] = {
    {"empty", [](std::string) { return std::string(); }, "not a Brinemere session", -1},
    {"a PNG", [](std::string) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); },
     "not a Brinemere session", -1},
    {"another program's text", [](std::string) { return std::string("hello\nworld\n"); },
     "not a Brinemere session", -1},
    {"a later version",
     [](std::string t) { return replace_first(t, "brinemere-session 1\n", "brinemere-session 2\n"); },
     "version 2", -1},
    {"a negative clock",
     [](std::string t) { return replace_first(t, "clock 4000000123\n", "clock -294967173\n"); },
     "no clock line", -1},
    {"a clock beyond 32 bits",
     [](std::string t) { return replace_first(t, "clock 4000000123\n", "clock 4294967296\n"); },
     "no clock line", -1},
    {"cut off in the head", [](std::string t) { return t.substr(0, t.find("start\n")); },
     "before the session started", -1},
    {"the first frame's steps changed", [](std::string t) { return replace_first(t, "\nf 1 ", "\nf 9 "); },
     "check does not match", -1},
    {"a flipped data byte",
     [](std::string t) {
         const size_t at = t.find("\nb ", t.find("pool_2.brm")) + 5;
         t[at] = t[at] == 'A' ? 'B' : 'A';
         return t;
     },
     "check does not match", 1},
    {"steps changed", [](std::string t) { return replace_first(t, "\nf 2 ", "\nf 3 "); },
     "check does not match", 2},
    {"a line left out", [](std::string t) { return replace_first(t, "k 221\n", ""); }, "check does not match",
     1},
    {"an unknown event", [](std::string t) { return replace_first(t, "k 221\n", "q 221\n"); },
     "unknown event", 1},
    {"a key out of range", [](std::string t) { return replace_first(t, "k 221\n", "k 70000\n"); },
     "out of range", 1},
    {"bytes lost in the middle of a line", [](std::string t) { return replace_first(t, "k 221\n", "k 2"); },
     "wrong number of fields", 1},
    {"a copy into another folder",
     [](std::string t) { return replace_first(t, "file pool_2.brm", "file ../pool_2.brm"); },
     "plain file name", 1},
    {"a copy cut short",
     [](std::string t) { return replace_first(t, "file pool_2.brm 100", "file pool_2.brm 400"); },
     "bad data line", 1},
    {"a line after the end", [](std::string t) { return t + "k 221\n"; }, "after the end", 4},
};

// Damage before the first whole frame refuses the file with one line; damage after whole frames
// keeps exactly those frames, as a cut-off file does, and says at which line it stopped.
TEST_F(SessionFileTest, DamageKeepsTheWholeFramesBeforeIt) {
    const std::string sound = write_sample(folder / "s.session", true);
    session_type whole;
    std::string problem;
    ASSERT_TRUE(read_text(sound, &whole, &problem)) << problem;
    for (const damage_case& c : DAMAGE_CASES) {
        session_type session;
        problem.clear();
        const bool read = read_text(c.damage(sound), &session, &problem);
        if (c.frames_kept < 0) {
            EXPECT_FALSE(read) << c.what;
            EXPECT_NE(problem.find(c.reason), std::string::npos) << c.what << ": " << problem;
            EXPECT_EQ(problem.find('\n'), std::string::npos) << c.what;
            EXPECT_TRUE(session.events.empty()) << c.what;
            continue;
        }
        ASSERT_TRUE(read) << c.what << ": " << problem;
        EXPECT_NE(session.damage.find(c.reason), std::string::npos) << c.what << ": " << session.damage;
        EXPECT_NE(session.damage.find("(line "), std::string::npos) << c.what << ": " << session.damage;
        EXPECT_EQ(session.frames, c.frames_kept) << c.what;
        // The events are the sound session's up to that frame, nothing of the damaged part.
        size_t events = session.head_events;
        for (long f = 0; f < c.frames_kept; ++events)
            if (whole.events[events].kind == SessionFrame) ++f;
        if (c.frames_kept == whole.frames) events = whole.events.size();
        ASSERT_EQ(session.events.size(), events) << c.what;
        for (size_t i = 0; i < events; ++i)
            EXPECT_EQ(session.events[i].a, whole.events[i].a) << c.what << " " << i;
    }
}

// The start-up clock is an unsigned 32-bit reading wherever the program runs: the readings at
// both ends and on both sides of 2^31 are written as plain decimals and read back unchanged.
TEST_F(SessionFileTest, EveryClockReadingReadsBackTheSame) {
    const uint32_t readings[] = {0u, 2147483647u, 2147483648u, 4294967295u};
    for (uint32_t reading : readings) {
        const std::filesystem::path path = folder / ("clock_" + std::to_string(reading) + ".session");
        std::string problem;
        ASSERT_TRUE(open_session_writer(path.string().c_str(), &problem)) << problem;
        write_session_head(reading, 484, 461);
        write_session_start();
        write_session_event({SessionFrame, 1, 0, 0});
        ASSERT_TRUE(close_session_writer());
        const bytes_type bytes = read_bytes(path);
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_NE(text.find("\nclock " + std::to_string(reading) + "\n"), std::string::npos) << text;
        session_type session;
        ASSERT_TRUE(read_session_file(path.string().c_str(), &session, &problem))
            << reading << ": " << problem;
        EXPECT_EQ(session.clock_reading, reading);
        EXPECT_EQ(session.frames, 1);
        EXPECT_TRUE(session.ended);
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

}  // namespace
