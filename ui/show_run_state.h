// What the pool's run state is when it is not the usual one: a paused pool, and a mate-attraction
// criterion other than the normal one. Drawn in the lower left corner, one line above the speed,
// only in those states: a running pool under the normal criterion shows nothing of it.
#pragma once

#include "organisms/attraction.h"

// The line the read-out shows, "" when there is none: "paused: Space runs the pool", the
// criterion in force ("love criterion: big"), or both.
void run_state_readout_text(bool running, Attraction_criterion criterion, char* text, int size);
// Draws that line for the pool as it is, over whatever the frame holds there.
void show_run_state_readout();
