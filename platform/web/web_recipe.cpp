// A link's recipe computed in the page as `brinemere-cli run` computes it: start-up by a seed (or
// a start-up clock reading), the fresh start, the criterion, then the frames unpaced, without the
// autosave and without drawing; the pool is then saved for the page to open. The script runs the
// frames a slice at a time so that the page can show how far it has come.
#include <emscripten.h>

#include <cstdint>

#include "driver/control.h"
#include "organisms/attraction.h"
#include "organisms/swimmers.h"
#include "pool/save_load.h"
#include "ui/commands.h"
#include "ui/run_state.h"

namespace {

struct recipe_type {
    uint32_t clock;  // the start-up clock reading of a recipe without a seed
};

recipe_type recipe = {0};

uint32_t recipe_clock_reading() {
    return recipe.clock;
}

}  // namespace

extern "C" {

// `seed_given` 1: start-up discards `value` random draws, as --seed; 0: starts at clock reading
// `value`, as --clock. The scheme is 0 none, 1 primordial, 2 neighborhoods, 3 froggies; the
// criterion a criterion's number, or -1 to keep the start-up's.
EMSCRIPTEN_KEEPALIVE void web_recipe_start(int seed_given, uint32_t value, int scheme, int criterion) {
    control_clock_sources sources = default_clock_sources();
    sources.millisecond_tick = nullptr;
    if (!seed_given) {
        recipe.clock = value;
        sources.startup_clock_reading = recipe_clock_reading;
    }
    set_control_clock_sources(sources);
    set_startup_random_draws(seed_given ? static_cast<int64_t>(value) : -1);
    set_autosave_file_name(nullptr);
    set_startup_pool_file_name(nullptr);
    start_without_window();
    static const SwimmerInitialization SCHEMES[] = {
        SWIMMER_INITIALIZATION_RANDOM, SWIMMER_INITIALIZATION_SNAKE, SWIMMER_INITIALIZATION_FROGGY};
    if (scheme >= 1 && scheme <= 3) fresh_start(SCHEMES[scheme - 1]);
    if (criterion >= 0 && criterion < NUM_ATTRACTIONS)
        choose_attraction_criterion(static_cast<Attraction_criterion>(criterion));
}

EMSCRIPTEN_KEEPALIVE void web_recipe_frames(uint32_t count) {
    for (uint32_t frame = 0; frame < count; ++frame) compute();
}

// The pool into `out` (with its families file beside it), then the page's own start-up settings
// back for web_start; 1 when saved.
EMSCRIPTEN_KEEPALIVE int web_recipe_finish(const char* out) {
    const bool saved = save_pool_file(get_time(), out).ok();
    set_startup_random_draws(-1);
    set_autosave_file_name(AUTOSAVE_FILE_NAME);
    set_control_clock_sources(default_clock_sources());
    return saved ? 1 : 0;
}

}  // extern "C"
