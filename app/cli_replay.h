// brinemere-cli replay: a recorded window session run headless, with its pictures and its pool.
#pragma once

#include <cstdint>
#include <string>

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

// 0; 1 when the session or a file cannot be read or written (one line on stderr).
int replay_command(const replay_options_type& options);
