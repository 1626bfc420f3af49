// libFuzzer target: arbitrary bytes as a session file. A refused file must come with a one-line
// reason and leave nothing read; an accepted one must hold together (every copy an event points
// at exists, as many frame events as frames) and, written again by the writer, read back the same.
// The mutator recomputes every frame's check after each mutation, so that the events before a
// checked frame are varied rather than refused; an accepted session of modest size is replayed
// through the window's deliveries, and the pool it ends with must save to a file its loader takes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/control.h"
#include "fuzz/fuzz_pool.h"
#include "session/session_file.h"
#include "session/session_replay.h"
#include "ui/run_state.h"

namespace {

constexpr uint32_t FNV_OFFSET = 2166136261u;
constexpr uint32_t FNV_PRIME = 16777619u;
// Replays are bounded, so that a mutated step count or window size costs no more than some tens
// of milliseconds: sessions beyond these are only read. The frames leave room for several panels
// to open (an opening takes 7 frames) and have their buttons pressed, as the seeds do.
constexpr long MAX_REPLAYED_STEPS = 240;
constexpr long MAX_REPLAYED_FRAMES = 120;
constexpr int32_t MAX_REPLAYED_SIDE = 800;

std::string file_name;

// Writes each "f N XXXXXXXX" and "end XXXXXXXX" line's check anew: the hash of every byte before
// the line, as the writer computes it. Lines whose check field is not eight characters keep it.
void recompute_checks(uint8_t* data, size_t size) {
    uint32_t check = FNV_OFFSET;
    size_t start = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && data[end] != '\n') ++end;
        const bool checked_line = (end - start >= 2 && data[start] == 'f' && data[start + 1] == ' ') ||
                                  (end - start >= 4 && std::memcmp(data + start, "end ", 4) == 0);
        if (checked_line && end - start >= 9 && data[end - 9] == ' ') {
            for (int k = 0; k < 8; ++k) data[end - 8 + k] = "0123456789abcdef"[(check >> (28 - 4 * k)) & 15];
        }
        for (size_t i = start; i < end + (end < size ? 1 : 0); ++i) {
            check ^= data[i];
            check *= FNV_PRIME;
        }
        start = end + 1;
    }
}

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// The session as the writer writes it.
void write_again(const session_type& s) {
    std::string problem;
    require(open_session_writer(file_name.c_str(), &problem), "the copy cannot be written");
    write_session_head(s.clock_reading, s.width, s.height);
    for (size_t i = 0; i < s.events.size(); ++i) {
        if (i == s.head_events) write_session_start();
        const session_event_type& e = s.events[i];
        if (e.kind != SessionFileCopy) {
            write_session_event(e);
            continue;
        }
        const session_file_copy_type& copy = s.files[static_cast<size_t>(e.a)];
        write_session_file_copy(copy.name.c_str(), copy.present, copy.bytes.data(), copy.bytes.size());
    }
    if (s.events.size() == s.head_events) write_session_start();
    require(close_session_writer(), "the copy cannot be written");
}

// The writer's copy read back; a session read without its end line loses that line again.
bool read_again(bool ended, session_type* again, std::string* problem) {
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(file_name.c_str(), "rb")) {
        uint8_t block[65536];
        size_t got = 0;
        while ((got = std::fread(block, 1, sizeof block, file)) > 0)
            bytes.insert(bytes.end(), block, block + got);
        std::fclose(file);
    }
    const char end_line[] = "end xxxxxxxx\n";
    if (!ended) bytes.resize(bytes.size() >= sizeof end_line - 1 ? bytes.size() - (sizeof end_line - 1) : 0);
    return read_session(bytes.data(), bytes.size(), again, problem);
}

bool same_events(const session_type& a, const session_type& b) {
    if (a.events.size() != b.events.size() || a.head_events != b.head_events) return false;
    for (size_t i = 0; i < a.events.size(); ++i) {
        const session_event_type& x = a.events[i];
        const session_event_type& y = b.events[i];
        if (x.kind != y.kind) return false;
        if (x.kind == SessionFileCopy) {
            const session_file_copy_type& p = a.files[static_cast<size_t>(x.a)];
            const session_file_copy_type& q = b.files[static_cast<size_t>(y.a)];
            if (p.name != q.name || p.present != q.present || p.bytes != q.bytes) return false;
        } else if (x.a != y.a || x.b != y.b || x.c != y.c) {
            return false;
        }
    }
    return true;
}

// Small enough to replay in some tens of milliseconds.
bool worth_replaying(const session_type& s) {
    if (s.width > MAX_REPLAYED_SIDE || s.height > MAX_REPLAYED_SIDE) return false;
    long steps = 0;
    for (const session_event_type& e : s.events) {
        if (e.kind == SessionFrame) steps += e.a;
        if (e.kind == SessionResize && (e.a > MAX_REPLAYED_SIDE || e.b > MAX_REPLAYED_SIDE)) return false;
    }
    return steps <= MAX_REPLAYED_STEPS && s.frames <= MAX_REPLAYED_FRAMES;
}

// Every frame through the deliveries, in a replay folder of its own; the pool it ends with must
// save soundly.
void replay(const session_type& s) {
    std::string problem;
    require(enter_replay_folder(&problem), "no replay folder");
    if (start_session_replay(&s, headless_window(), false, &problem))
        while (replay_next_frame(headless_window(), &problem)) {
        }
    leave_replay_folder();
    require_pool_saves_soundly(get_time());
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int) {
    const size_t mutated = LLVMFuzzerMutate(data, size, max_size);
    recompute_checks(data, mutated);
    return mutated;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    file_name = "/tmp/brinemere_fuzz_session_" + std::to_string(::getpid()) + ".session";
    std::atexit([] { ::unlink(file_name.c_str()); });
    set_up_fuzz_pool();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static session_type session;
    static session_type again;
    std::string problem;
    if (!read_session(data, size, &session, &problem)) {
        require(!problem.empty() && problem.find('\n') == std::string::npos, "a refusal without one line");
        require(session.events.empty() && session.files.empty(), "a refused file left events");
        return 0;
    }
    long frames = 0;
    for (const session_event_type& e : session.events) {
        if (e.kind == SessionFrame) ++frames;
        if (e.kind == SessionFileCopy)
            require(e.a >= 0 && static_cast<size_t>(e.a) < session.files.size(),
                    "a copy event without its copy");
    }
    require(frames == session.frames, "frames miscounted");
    require(session.head_events <= session.events.size(), "head beyond the events");
    write_again(session);
    require(read_again(session.ended, &again, &problem), "the writer's copy is refused");
    require(again.clock_reading == session.clock_reading && again.width == session.width &&
                again.height == session.height && again.frames == session.frames &&
                again.ended == session.ended,
            "the writer's copy reads back a different head");
    require(same_events(session, again), "the writer's copy reads back other events");
    if (worth_replaying(session)) replay(session);
    return 0;
}
