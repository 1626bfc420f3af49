// The calls the window shell makes into the driver and the input handlers. The shell makes them
// through here, so that a session being recorded sees every one, and a replay makes the very
// same calls from the recorded events.
#pragma once

#include <cstdint>
#include <string>

struct Zel_window;

void deliver_mouse_move(int x, int y);
// Button 0 is the left one, 1 the right one; positions in buffer pixels, y downwards.
void deliver_mouse_press(int button, int x, int y);
void deliver_mouse_release(int button, int x, int y);
// press_key, then for the four arrow keys their own handler.
void deliver_key(unsigned short k);
// The client area has a new size: a new back buffer, view shape and panel layout.
void deliver_resize(Zel_window* window, int width, int height);
// A drawing of the pool without a frame (after a resize).
void deliver_redraw(Zel_window* window);
// One drawn frame: compute (the simulation steps of the speed, or of the replay), then draw.
void deliver_frame(Zel_window* window);
// The same frame in its two halves, for a shell whose paint handler draws: the computation now,
// the drawing when the frame is painted (nothing may come between them).
void deliver_frame_computation();
void deliver_frame_drawing(Zel_window* window);

// Start-up reads this clock reading instead of the clock; unpaced frames run as fast as they
// can (headless).
void use_startup_clock_reading(uint32_t reading, bool paced);

// The window programs' test hook: the environment variable that pins the start-up clock reading
// (a decimal number from 0 to 4294967295), so that tests record at a reading of their choice.
constexpr const char* TEST_CLOCK_VARIABLE = "BRINEMERE_TEST_CLOCK";
// When the variable is set: start-up (and a recording's head) uses its reading, paced. False with
// the reason when it is set to anything but such a number.
bool use_test_clock_reading(std::string* problem);

// Starts recording, before the driver's initialize: reads the clock once (start-up will use the
// same reading), copies the autosave and its families file as they are now, and writes the
// session's head for a window of width x height. False with the reason.
bool start_session_recording(const char* path, int width, int height, std::string* problem);
// After a session closed in order: the end line. False when the session file could not be
// written completely (it then replays up to its last whole frame at best).
bool finish_session_recording();
