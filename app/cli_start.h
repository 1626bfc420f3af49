// How brinemere-cli starts a pool: the start-up clock or seed it is given, then start-up as the
// app does it, with a pool file loaded where the app loads its autosave.
#pragma once

#include <cstdint>
#include <string>

#include "pool/save_load.h"

struct start_choice_type {
    uint32_t seed = 0;
    bool seed_given = false;
    uint32_t clock = 0;
    bool clock_given = false;
};

// Headless: no frame pacing. A seed discards that many draws at start-up; a clock reading
// starts as the app does at that reading; with neither, the real clock is read.
void choose_start(const start_choice_type& choice);
// The reading the pool started from when no seed was given (the one to repeat the run with).
uint32_t chosen_clock();
// A fixed start for commands that only read a pool: its draws do not matter, only that they
// do not depend on the clock.
void choose_fixed_start();
// Start-up as the app does it, with `pool_file` (if any) loaded where the app loads the
// autosave; the autosave itself is neither read nor written. 0, or the exit status of a refused
// file after one line.
int start_pool(const std::string& pool_file);
// What a failed load says about the file.
std::string reason_for(FileResult result, const std::string& name);
