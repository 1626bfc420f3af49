// The video of brinemere-cli run: ffmpeg started with posix_spawnp (no shell, so any file name
// passes as it is), its standard input a pipe of rgb24 frames, its messages into a temporary file
// whose last line becomes the one line the tool prints when ffmpeg fails.
#include "app/cli_video.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/cli_output.h"
#include "graphics/Zel_graphics_library.h"

extern char** environ;

namespace {

constexpr const char* FFMPEG = "ffmpeg";
constexpr int FRAMES_PER_SECOND = 30;

struct video_state_type {
    std::string name;
    pid_t ffmpeg = -1;
    int input = -1;                 // the pipe's end the frames go into
    std::FILE* messages = nullptr;  // ffmpeg's standard error
    int width = 0;
    int height = 0;
    std::vector<uint8_t> frame;  // one frame of rgb24, sized once when the video opens
};

video_state_type video;

bool ends_with(const std::string& text, const char* end) {
    const size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

uint8_t widen(uint16_t five_bits) {
    return static_cast<uint8_t>(five_bits << 3 | five_bits >> 2);
}

// The last line ffmpeg wrote, or "" when it wrote none.
std::string last_ffmpeg_line() {
    if (video.messages == nullptr) return "";
    std::rewind(video.messages);
    std::string line, last;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, video.messages) != nullptr) {
        line += chunk;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            if (!line.empty()) last = line;
            line.clear();
        }
    }
    return line.empty() ? last : line;
}

// Closes what is open and reaps ffmpeg; its exit status, or -1 when it did not exit by itself.
int end_ffmpeg() {
    if (video.input >= 0) ::close(video.input);
    video.input = -1;
    int status = 0;
    int code = -1;
    if (video.ffmpeg > 0) {
        while (::waitpid(video.ffmpeg, &status, 0) < 0 && errno == EINTR) {
        }
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    video.ffmpeg = -1;
    return code;
}

int ffmpeg_failed(int code) {
    const std::string said = last_ffmpeg_line();
    std::string reason =
        code < 0 ? "ffmpeg stopped" : "ffmpeg failed (exit status " + std::to_string(code) + ")";
    if (!said.empty()) reason += ": " + said;
    if (video.messages != nullptr) std::fclose(video.messages);
    video.messages = nullptr;
    return file_error(video.name, reason);
}

std::vector<std::string> ffmpeg_arguments(const std::string& name, int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    return {FFMPEG,
            "-nostdin",
            "-hide_banner",
            "-loglevel",
            "error",
            "-y",
            "-f",
            "rawvideo",
            "-pix_fmt",
            "rgb24",
            "-s",
            size,
            "-r",
            std::to_string(FRAMES_PER_SECOND),
            "-i",
            "-",
            "-vf",
            "pad=ceil(iw/2)*2:ceil(ih/2)*2",
            "-pix_fmt",
            "yuv420p",
            name};
}

// posix_spawnp's answer; the pipe's reading end becomes ffmpeg's input, the messages file its
// standard error.
int spawn_ffmpeg(const std::vector<std::string>& arguments, int pipe_read, int pipe_write) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_read, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fileno(video.messages), STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_write);
    const int spawned = posix_spawnp(&video.ffmpeg, FFMPEG, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

}  // namespace

std::string video_name_problem(const std::string& name) {
    if (ends_with(name, ".mp4") || ends_with(name, ".webm")) return "";
    return "must end in .mp4 or .webm: " + name;
}

int open_video(const std::string& name, int width, int height) {
    video.name = name;
    video.width = width;
    video.height = height;
    video.frame.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
    video.messages = std::tmpfile();
    if (video.messages == nullptr)
        return file_error(name, "cannot be made: no temporary file for ffmpeg's messages");
    int ends[2];
    if (::pipe(ends) != 0) return file_error(name, std::string("cannot be made: ") + std::strerror(errno));
    // A write into the pipe of an ffmpeg that has stopped fails with EPIPE instead of ending the tool.
    std::signal(SIGPIPE, SIG_IGN);
    const int spawned = spawn_ffmpeg(ffmpeg_arguments(name, width, height), ends[0], ends[1]);
    ::close(ends[0]);
    video.input = ends[1];
    if (spawned != 0) {
        ::close(video.input);
        video.input = -1;
        video.ffmpeg = -1;
        std::fclose(video.messages);
        video.messages = nullptr;
        return file_error(
            name, spawned == ENOENT
                      ? "cannot be made: ffmpeg is not installed (Debian: apt install ffmpeg)"
                      : std::string("cannot be made: ffmpeg did not start: ") + std::strerror(spawned));
    }
    return 0;
}

int write_video_frame() {
    const uint16_t* pixels = Zel_back_buffer_pixels();
    const size_t count = static_cast<size_t>(video.width) * static_cast<size_t>(video.height);
    for (size_t i = 0; i < count; ++i) {
        video.frame[3 * i] = widen(pixels[i] >> 10 & 31);
        video.frame[3 * i + 1] = widen(pixels[i] >> 5 & 31);
        video.frame[3 * i + 2] = widen(pixels[i] & 31);
    }
    size_t written = 0;
    while (written < video.frame.size()) {
        const ssize_t n = ::write(video.input, video.frame.data() + written, video.frame.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return ffmpeg_failed(end_ffmpeg());
        written += static_cast<size_t>(n);
    }
    return 0;
}

int close_video() {
    if (video.ffmpeg <= 0) return 0;
    const int code = end_ffmpeg();
    if (code != 0) return ffmpeg_failed(code);
    std::fclose(video.messages);
    video.messages = nullptr;
    return 0;
}
