// Panel commands: what the Pool panel's fresh starts and the Love panel's OK do once their
// button is released. The mouse dispatcher calls these; so does the headless tool, which
// has no panels to click.
#pragma once

#include "organisms/swimmers.h"

// A new pool from one of the three seed populations (Pool panel buttons "Primordial Pool",
// "Neighborhoods", "Froggies"): clock, pond, microscope, population, food and statistics
// start over, the simulation runs with the microscope controls and the view is aimed at
// the new pool.
void fresh_start(SwimmerInitialization scheme);

// The Love panel's OK: the criterion ticked in the panel becomes the whole population's,
// and the simulation runs.
void accept_mate_attraction_choice();
