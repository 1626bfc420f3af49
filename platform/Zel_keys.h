// The keyboard as the input handlers expect it: SDL key codes become the Windows
// virtual-key codes of press_key. SDL's own codes cannot be passed on: its lower-case letters
// collide with the keypad codes (k is keypad plus, m keypad minus) and Delete and '=' differ.
#pragma once

#include <SDL2/SDL_keycode.h>

// The virtual-key code of an SDL key, or 0 for a key the program does not use.
unsigned short Zel_virtual_key_code(SDL_Keycode key);
