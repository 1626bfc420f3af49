// Input and commands: the window's mouse and key events become panel switches, microscope
// moves, grabs and drags, paddlet commands, fresh starts and file commands. The driver runs
// the mouse dispatcher once per frame too, so a held button keeps acting between events.
#pragma once

// Windows virtual-key codes that press_key understands.
constexpr unsigned short KEY_PAGE_UP = 0x21;
constexpr unsigned short KEY_PAGE_DOWN = 0x22;
constexpr unsigned short KEY_ESCAPE = 0x1B;
constexpr unsigned short KEY_SPACE = 0x20;  // pauses a running pool, runs a paused one
constexpr unsigned short KEY_LEFT = 0x25;
constexpr unsigned short KEY_UP = 0x26;
constexpr unsigned short KEY_RIGHT = 0x27;
constexpr unsigned short KEY_DOWN = 0x28;
constexpr unsigned short KEY_DELETE = 0x2E;
constexpr unsigned short KEY_C = 0x43;
constexpr unsigned short KEY_F = 0x46;
constexpr unsigned short KEY_I = 0x49;
constexpr unsigned short KEY_K = 0x4B;
constexpr unsigned short KEY_L = 0x4C;
constexpr unsigned short KEY_P = 0x50;
constexpr unsigned short KEY_S = 0x53;
constexpr unsigned short KEY_KEYPAD_PLUS = 0x6B;
constexpr unsigned short KEY_KEYPAD_MINUS = 0x6D;
constexpr unsigned short KEY_F1 = 0x70;
constexpr unsigned short KEY_EQUALS = 0xBB;
constexpr unsigned short KEY_MINUS = 0xBD;
// '[' and ']' on a US layout (the OEM codes for those two keys): simulation slower, faster.
constexpr unsigned short KEY_LEFT_BRACKET = 0xDB;
constexpr unsigned short KEY_RIGHT_BRACKET = 0xDD;

// Clears the gesture state (grab flags, the button a press landed on).
void initialize_input();

// Mouse events in client pixels, y downwards; both buttons act alike.
void move_mouse(int x, int y);
void press_mouse_button(int left_or_right_button, int x, int y);
void release_mouse_button(int left_or_right_button, int x, int y);

// One key press (virtual-key code, letters upper case); the arrow keys do nothing here and
// are followed by their own handlers.
void press_key(unsigned short k);
void press_left_arrow_key();
void press_right_arrow_key();
void press_up_arrow_key();
void press_down_arrow_key();

// The mouse dispatcher: a press grabs or selects (or ticks a box), held frames drag or repeat
// the microscope buttons while the simulation runs, a release lets go and runs the button it
// is over if the press was on that same button.
void compute_mouse_triggered_events();

// Carry out the save or load ticked on the Pool panel or the paddlet-file panel; true when it
// succeeded (the panel has closed). Otherwise the panel stays open with a status.
bool process_pool_file_choices();
bool process_swimmer_file_choices();
