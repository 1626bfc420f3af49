// Identifiers of the interface's buttons, shared by the panel model, the panel drawing and
// the mouse dispatcher. Slots 14, 20 and 67 are never used.
#pragma once

constexpr int NUM_INTERFACE_BUTTON_SLOTS = 68;
constexpr int LAST_INTERFACE_BUTTON = 66;

// Microscope controls.
constexpr int VIEW_BUTTON = 0;
constexpr int PAN_LEFT_BUTTON = 1;
constexpr int PAN_RIGHT_BUTTON = 2;
constexpr int PAN_DOWN_BUTTON = 3;
constexpr int PAN_UP_BUTTON = 4;
constexpr int ZOOM_IN_BUTTON = 5;
constexpr int ZOOM_OUT_BUTTON = 6;
// View panel.
constexpr int VIEW_SELECTED_BUTTON = 7;
constexpr int AUTOTRACKING_BUTTON = 8;
constexpr int WHOLE_POOL_BUTTON = 9;
constexpr int GLOBAL_VIEW_BUTTON = 10;
constexpr int VIEW_CANCEL_BUTTON = 11;
constexpr int MOST_EFFICIENT_BUTTON = 15;
constexpr int MOST_PROLIFIC_BUTTON = 16;
constexpr int BIGGEST_EATER_BUTTON = 17;
constexpr int MUTUAL_LOVE_BUTTON = 18;
constexpr int COMPETITION_FOR_FOOD_BUTTON = 19;
// Graph panel.
constexpr int GRAPH_BUTTON = 12;
constexpr int GRAPH_CANCEL_BUTTON = 13;
// Pool panel: fresh starts, save slots 25-28, load slots 29-32.
constexpr int POOL_BUTTON = 21;
constexpr int PRIMORDIAL_POOL_BUTTON = 22;
constexpr int NEIGHBORHOODS_BUTTON = 23;
constexpr int FROGGIES_BUTTON = 24;
constexpr int FIRST_POOL_SAVE_SLOT_BUTTON = 25;
constexpr int FIRST_POOL_LOAD_SLOT_BUTTON = 29;
constexpr int POOL_CANCEL_BUTTON = 33;
constexpr int POOL_OK_BUTTON = 34;
constexpr int NUM_FILE_SLOTS = 4;
// Paddlet-file panel: slots 35-38.
constexpr int FIRST_PADDLET_SLOT_BUTTON = 35;
constexpr int PADDLET_FILE_CANCEL_BUTTON = 39;
constexpr int PADDLET_FILE_OK_BUTTON = 40;
// Love panel: criterion boxes 42-52.
constexpr int LOVE_BUTTON = 41;
constexpr int FIRST_CRITERION_BUTTON = 42;
constexpr int LAST_CRITERION_BUTTON = 52;
constexpr int LOVE_OK_BUTTON = 53;
constexpr int LOVE_CANCEL_BUTTON = 54;
// Info panel.
constexpr int INFO_BUTTON = 55;
constexpr int VIEW_INTRO_BUTTON = 56;
constexpr int INFO_CANCEL_BUTTON = 57;
constexpr int PREVIOUS_PAGE_BUTTON = 58;
constexpr int NEXT_PAGE_BUTTON = 59;
// Message panel.
constexpr int MESSAGE_OK_BUTTON = 60;
// Paddlet panel.
constexpr int PADDLET_BUTTON = 61;
constexpr int PADDLET_CANCEL_BUTTON = 62;
constexpr int CLONE_BUTTON = 63;
constexpr int KILL_BUTTON = 64;
constexpr int LOAD_PADDLET_BUTTON = 65;
constexpr int SAVE_PADDLET_BUTTON = 66;
