// Panel commands. The order of the calls in a fresh start is the order of its random draws
// (population first, then food, then the view's aim), so it is kept exactly.
#include "ui/commands.h"

#include "core/Zel_assert.h"
#include "pool/microscope.h"
#include "pool/stats.h"
#include "ui/interface.h"
#include "ui/run_state.h"
#include "view/show_pond.h"
#include "world/food.h"
#include "world/pond.h"

#define ZEL_MODULE "commands"

namespace {

constexpr double FRESH_START_AIM_SIZE = MICROSCOPE_TRACKED_SIZE;

}  // namespace

void start_fresh_pool(SwimmerInitialization scheme) {
    ZEL_ASSERT(scheme >= SWIMMER_INITIALIZATION_RANDOM && scheme < NUM_SWIMMER_INITIALIZATIONS);
    initialize_microscope_timer();
    set_time(0);
    initialize_pond();
    initialize_display_pond(get_pond_record());
    initialize_microscope();
    // The Love panel shows similar colour, but the new population is scored under the normal
    // criterion that initialize_all_swimmers sets, until the user picks one.
    set_attraction_criterion(SIMILAR_COLOR_ATTRACTION);
    initialize_all_swimmers(scheme);
    initialize_food();
    initialize_statistics(get_time());
    set_simulation_running(true);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
    if (scheme == SWIMMER_INITIALIZATION_FROGGY) {
        aim_microscope_at_best_mate_pursuer(FRESH_START_AIM_SIZE);
    } else {
        aim_microscope_at_dense_area_of_swimmers(FRESH_START_AIM_SIZE);
    }
}

void fresh_start(SwimmerInitialization scheme) {
    start_fresh_pool(scheme);
    note_pool_replaced();
    switch_panel(PoolPanel, false);
    switch_panel(MicroscopeControls, true);
}

void choose_attraction_criterion(Attraction_criterion criterion) {
    set_attraction_criterion(criterion);
    set_simulation_running(true);
}

void accept_mate_attraction_choice() {
    choose_attraction_criterion(mate_attraction_setting_from_interface());
}
