// The keyboard of a web page as the input handlers expect it: a browser key event becomes the
// same virtual-key code of press_key that the SDL2 shell's table gives for that key.
#pragma once

// `key` and `code` are the event's KeyboardEvent.key and .code; 0 for a key the program does not use.
unsigned short web_virtual_key_code(const char* key, const char* code);
