// Browser key names to virtual-key codes, as an explicit table beside the SDL2 one. The keypad's
// plus and minus are told apart by the key's place (`code`), everything else by what it types
// (`key`), so that a shifted key (+ on =, { on [) counts as the key itself, as SDL's key codes do.
#include "platform/web/web_keys.h"

#include <cstring>

namespace {

struct key_pair {
    const char* name;
    unsigned short virtual_key;
};

constexpr key_pair CODE_TABLE[] = {{"NumpadAdd", 0x6B}, {"NumpadSubtract", 0x6D}};

constexpr key_pair KEY_TABLE[] = {
    {"F1", 0x70},      {"=", 0xBB},          {"+", 0xBB},         {"-", 0xBD},      {"_", 0xBD},
    {"Delete", 0x2E},  {"PageUp", 0x21},     {"PageDown", 0x22},  {"Escape", 0x1B}, {"ArrowLeft", 0x25},
    {"ArrowUp", 0x26}, {"ArrowRight", 0x27}, {"ArrowDown", 0x28}, {"[", 0xDB},      {"{", 0xDB},
    {"]", 0xDD},       {"}", 0xDD},          {" ", 0x20},
};

unsigned short find(const key_pair* table, int size, const char* name) {
    for (int i = 0; i < size; ++i)
        if (std::strcmp(table[i].name, name) == 0) return table[i].virtual_key;
    return 0;
}

}  // namespace

unsigned short web_virtual_key_code(const char* key, const char* code) {
    const unsigned short by_place = find(CODE_TABLE, sizeof CODE_TABLE / sizeof CODE_TABLE[0], code);
    if (by_place != 0) return by_place;
    if (key[0] != '\0' && key[1] == '\0') {
        if (key[0] >= 'a' && key[0] <= 'z') return static_cast<unsigned short>('A' + (key[0] - 'a'));
        if (key[0] >= 'A' && key[0] <= 'Z') return static_cast<unsigned short>(key[0]);
    }
    return find(KEY_TABLE, sizeof KEY_TABLE / sizeof KEY_TABLE[0], key);
}
