// Panel commands: what the Pool panel's fresh starts and the Love panel's OK do once their
// button is released. The mouse dispatcher calls these; so does the headless tool, which
// has no panels to click.
#pragma once

#include "organisms/swimmers.h"

// A new pool from one of the three seed populations: clock, pond, microscope, population, food
// and statistics start over, the simulation runs and the view is aimed at the new pool. No
// panel changes (the Love panel is told the criterion, as at every change of it).
void start_fresh_pool(SwimmerInitialization scheme);

// The Pool panel's fresh-start buttons ("Primordial Pool", "Neighborhoods", "Froggies"): the
// new pool, then the panel closes and the microscope controls come on.
void fresh_start(SwimmerInitialization scheme);

// A new criterion for the whole population, and the simulation runs.
void choose_attraction_criterion(Attraction_criterion criterion);

// The Love panel's OK: the criterion ticked in the panel becomes the whole population's,
// and the simulation runs.
void accept_mate_attraction_choice();
