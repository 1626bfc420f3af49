// Replays a recorded session through the shell's deliveries: start-up at the recorded clock
// reading from the files the session found, then every recorded event and frame in order, each
// frame computing the recorded number of simulation steps.
#pragma once

#include <string>

struct Zel_window;
struct session_type;

// A fresh temporary folder becomes the working folder, so that the replay's saves land there and
// its loads read the session's copies, never the user's files. False with the reason.
bool enter_replay_folder(std::string* problem);
// Back to the previous working folder; the temporary one is removed with everything in it.
void leave_replay_folder();

// Start-up as the recorded session's: the recorded clock reading, the window at its first size,
// the start-up files written into the working folder, initialize and the first size change, then
// the events before the first frame. Unpaced frames run as fast as they can (headless). The
// session must outlive the replay. False with the reason when a file copy cannot be written.
bool start_session_replay(const session_type* session, Zel_window* window, bool paced, std::string* problem);
// Delivers the next recorded frame and the events after it, up to the frame after it: the state
// in which the window was after that many drawn frames. False when no frame is left.
bool replay_next_frame(Zel_window* window, std::string* problem);
// Frames replayed so far.
long replayed_frames();
