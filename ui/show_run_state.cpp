// The paused and criterion read-out, in the stroke font and colour of the speed read-out.
#include "ui/show_run_state.h"

#include <cstdio>

#include "graphics/Zel_characters.h"
#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_palette.h"
#include "organisms/swimmers.h"
#include "ui/run_state.h"

namespace {

constexpr int READOUT_COLOR = WHITE;
// In the speed read-out's units (the window's height is 1): its left edge, one line step above
// its baseline. The panels begin at 0.1, above the glyphs' tops at every window size.
constexpr double READOUT_LEFT = 0.015;
constexpr double READOUT_BASELINE = 0.06;

// The criteria as the Love panel and brinemere-cli's --criterion call them.
constexpr const char* CRITERION_NAMES[NUM_ATTRACTIONS] = {
    "none",     "normal",         "similar color", "big",   "hyper", "long",
    "straight", "opposite color", "small",         "still", "short", "crooked"};

}  // namespace

void run_state_readout_text(bool running, Attraction_criterion criterion, char* text, int size) {
    const char* paused = running ? "" : "paused: Space runs the pool";
    const bool other_criterion = criterion != NORMAL_ATTRACTION && criterion < NUM_ATTRACTIONS;
    const char* between = !running && other_criterion ? "   " : "";
    if (other_criterion)
        std::snprintf(text, static_cast<size_t>(size), "%s%slove criterion: %s", paused, between,
                      CRITERION_NAMES[criterion]);
    else
        std::snprintf(text, static_cast<size_t>(size), "%s", paused);
}

// Drawn in the panels' projection with the window's height as the unit, as the speed is.
void show_run_state_readout() {
    char text[96];
    run_state_readout_text(get_simulation_running(), get_attraction_criterion(), text, sizeof text);
    if (text[0] == '\0') return;
    int width = 0, height = 0;
    get_graphics_window_size(&width, &height);
    if (width <= 0 || height <= 0) return;
    pushmatrix();
    ortho2(0.0, static_cast<double>(height) / width, 0.0, 1.0);
    color(READOUT_COLOR);
    linewidth(1);
    cmov2(READOUT_LEFT, READOUT_BASELINE);
    charstr(text);
    popmatrix();
}
