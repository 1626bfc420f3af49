// SDL key code to virtual-key code, as an explicit table.
#include "platform/Zel_keys.h"

namespace {

struct key_pair {
    SDL_Keycode sdl;
    unsigned short virtual_key;
};

// Searched in order by Zel_virtual_key_code, so the first entry for a key wins; '=' and '+' share
// one code, so either key reaches the handlers as the same press.
constexpr key_pair KEY_TABLE[] = {
    {SDLK_F1, 0x70},       {SDLK_KP_PLUS, 0x6B}, {SDLK_KP_MINUS, 0x6D},    {SDLK_EQUALS, 0xBB},
    {SDLK_PLUS, 0xBB},     {SDLK_MINUS, 0xBD},   {SDLK_DELETE, 0x2E},      {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22}, {SDLK_ESCAPE, 0x1B},  {SDLK_LEFT, 0x25},        {SDLK_UP, 0x26},
    {SDLK_RIGHT, 0x27},    {SDLK_DOWN, 0x28},    {SDLK_LEFTBRACKET, 0xDB}, {SDLK_RIGHTBRACKET, 0xDD},
    {SDLK_SPACE, 0x20},
};

}  // namespace

unsigned short Zel_virtual_key_code(SDL_Keycode key) {
    // SDL's letter codes are contiguous, so the offset maps them onto upper-case ASCII: SDLK_c
    // gives 'A' + 2, that is 'C'.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<unsigned short>('A' + (key - SDLK_a));
    for (const key_pair& k : KEY_TABLE)
        if (k.sdl == key) return k.virtual_key;
    // Neither a letter nor in the table: handle_key drops a 0.
    return 0;
}
