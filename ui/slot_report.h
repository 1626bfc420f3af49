// What a save to a Pool panel slot wrote, in one line for the user ("Saved slot 2: clock 12345,
// 412 paddlets"): the slot boxes of the panel show no more than a tick, so each shell says it in
// its own place (the terminal, the page's status line).
#pragma once

#include <cstdint>

// Told the line after every slot save that succeeded (nullptr: nobody, as in replays and tests).
void set_slot_save_reporter(void (*report)(const char* line));
// The line for a save of `paddlets` living paddlets at this clock into slot n.
void slot_save_line(int slot, uint32_t time, int paddlets, char* line, int size);
// Tells the reporter, if one is set.
void report_slot_save(int slot, uint32_t time, int paddlets);
