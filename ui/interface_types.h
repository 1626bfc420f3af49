// The interface model's records: one record per panel, each with its opening animation, on/off
// switch and rectangle in panel coordinates (the window as the unit square, origin bottom left),
// and beside them what individual panels show. The interface module owns the one instance;
// drawing code gets copies.
#pragma once

#include <cstdint>

#include "organisms/attraction.h"
#include "organisms/swimmers.h"
#include "ui/file_status.h"

constexpr int NUM_HELP_PAGES = 26;

// With family or species colours on, the Paddlet panel shows the selected paddlet's lineage in a box of
// its own just below it: the panel itself is filled by the vital signs and the five buttons.
constexpr float LINEAGE_BOX_LEFT = 0.64f;
constexpr float LINEAGE_BOX_BOTTOM = 0.30f;
constexpr float LINEAGE_BOX_RIGHT = 0.99f;
constexpr float LINEAGE_BOX_TOP = 0.56f;

// The panels, each with one record in the model and one row in the interface's panel table.
enum PanelId : int8_t {
    PoolPanel,
    PaddletFilePanel,
    InfoPanel,
    ViewPanel,
    LovePanel,
    GraphPanel,
    PaddletPanel,
    MessagePanel,
    MicroscopeControls,  // shown at once: no opening animation
    NUM_PANELS,
};

struct panel_type {
    double opening_animation;        // 0 to 1 while the panel grows out of its button
    int opening_animation_complete;  // its contents and buttons show only once it is complete
    int on_off_switch;
    float left, bottom, right, top;
};

// A slot chosen on the Pool panel or the paddlet-file panel, and what became of it.
struct file_choice_type {
    FileStatus status;
    int file_number;  // chosen slot 1 to 4, or -1
    FileAction file_action;
};

struct interface_type {
    int showing_title;
    panel_type panels[NUM_PANELS];
    int showing_stats;  // the graph may be drawn: the Graph panel has opened
    int help_page;      // 1 to NUM_HELP_PAGES
    file_choice_type pool_file;
    file_choice_type paddlet_file;
    int paddlet_file_mode;            // 0 save, 1 load
    Attraction_criterion attraction;  // the criterion ticked on the Love panel
    bool specific_selection_enabled;
    int a_swimmer_is_selected;
    swimmer_type swimmer;  // the interface's own copy of the selected paddlet's record
};
