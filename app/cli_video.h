// brinemere-cli run --video: the run's pictures piped to ffmpeg as raw RGB frames, which it pads
// to even sides (most encoders need them) and encodes into an .mp4 or .webm file.
#pragma once

#include <string>

// The reason a --video file name is refused ("" when it ends in .mp4 or .webm).
std::string video_name_problem(const std::string& name);
// Starts ffmpeg writing `name` from frames of width x height; 0, or the exit status after one line.
int open_video(const std::string& name, int width, int height);
// The back buffer as one frame; 0, or the exit status after one line (ffmpeg stopped).
int write_video_frame();
// Ends the input and waits for ffmpeg; 0, or the exit status after one line. Nothing when no video
// is open.
int close_video();
