// The window shell's key table: SDL key codes to the virtual-key codes press_key expects.
#include <gtest/gtest.h>

#include "platform/Zel_keys.h"

namespace {

TEST(Keys, SdlKeysBecomeVirtualKeyCodes) {
    struct key_case {
        SDL_Keycode sdl;
        unsigned short virtual_key;
    };
    const key_case cases[] = {
        {SDLK_F1, 0x70},     {SDLK_KP_PLUS, 0x6B},     {SDLK_KP_MINUS, 0x6D},
        {SDLK_EQUALS, 0xBB}, {SDLK_MINUS, 0xBD},       {SDLK_DELETE, 0x2E},
        {SDLK_PAGEUP, 0x21}, {SDLK_PAGEDOWN, 0x22},    {SDLK_ESCAPE, 0x1B},
        {SDLK_LEFT, 0x25},   {SDLK_UP, 0x26},          {SDLK_RIGHT, 0x27},
        {SDLK_DOWN, 0x28},   {SDLK_a, 0x41},           {SDLK_c, 0x43},
        {SDLK_i, 0x49},      {SDLK_k, 0x4B},  // SDL's own code for k is the keypad plus code
        {SDLK_l, 0x4C},      {SDLK_m, 0x4D},  // and m's is keypad minus
        {SDLK_p, 0x50},      {SDLK_s, 0x53},           {SDLK_z, 0x5A},
        {SDLK_SPACE, 0},     {SDLK_LEFTBRACKET, 0xDB}, {SDLK_RIGHTBRACKET, 0xDD},
        {SDLK_F2, 0},        {SDLK_RETURN, 0},         {SDLK_KP_5, 0},
    };
    for (const key_case& c : cases)
        EXPECT_EQ(Zel_virtual_key_code(c.sdl), c.virtual_key) << "SDL key " << c.sdl;
}

}  // namespace
