// The Windows build of brinemere-cli has no --video (no posix_spawn there): the option says so, and
// --frames-dir with ffmpeg afterwards does the same.
#include "app/cli_output.h"
#include "app/cli_video.h"

std::string video_name_problem(const std::string&) {
    return "is not available in the Windows build: write --frames-dir and run ffmpeg on the pictures";
}

int open_video(const std::string& name, int, int) {
    return file_error(name, video_name_problem(name));
}

int write_video_frame() {
    return 0;
}

int close_video() {
    return 0;
}
