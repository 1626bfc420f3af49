// The panel records of the interface model: one record per panel, each with its opening
// animation, on/off switch and rectangle in panel coordinates (the window as the unit square,
// origin bottom left). The interface module owns the one instance; drawing code gets copies.
#pragma once

#include "organisms/attraction.h"
#include "organisms/swimmers.h"
#include "ui/file_status.h"

constexpr int NUM_HELP_PAGES = 26;

// With family colours on, the Paddlet panel shows the selected paddlet's lineage in a box of
// its own just below it: the panel itself is filled by the vital signs and the five buttons.
constexpr float LINEAGE_BOX_LEFT = 0.64f;
constexpr float LINEAGE_BOX_BOTTOM = 0.34f;
constexpr float LINEAGE_BOX_RIGHT = 0.99f;
constexpr float LINEAGE_BOX_TOP = 0.56f;

struct microscope_screen_type {
    int on_off_switch;
    float left, bottom, right, top;
};

struct stats_screen_type {
    double opening_animation;
    int opening_animation_complete;
    int showing_stats;  // the graph may be drawn
    int on_off_switch;
    float left, bottom, right, top;
};

struct help_screen_type {
    double opening_animation;
    int opening_animation_complete;
    int on_off_switch;
    int page;  // 1 to NUM_HELP_PAGES
    float left, bottom, right, top;
};

struct view_screen_type {
    double opening_animation;
    int opening_animation_complete;
    int on_off_switch;
    float left, bottom, right, top;
};

struct message_screen_type {
    double opening_animation;
    int opening_animation_complete;
    int on_off_switch;
    float left, bottom, right, top;
};

struct file_screen_type {
    double opening_animation;
    int opening_animation_complete;
    FileStatus status;
    int on_off_switch;
    int file_number;  // chosen slot 1 to 4, or -1
    FileAction file_action;
    float left, bottom, right, top;
};

struct mate_screen_type {
    double opening_animation;
    int opening_animation_complete;
    Attraction_criterion attraction;  // the criterion ticked in the panel
    bool specific_selection_enabled;
    int on_off_switch;
    float left, bottom, right, top;
};

struct paddlet_screen_type {
    double opening_animation;
    int opening_animation_complete;
    int a_swimmer_is_selected;
    int on_off_switch;
    float left, bottom, right, top;
};

struct swimmer_file_screen_type {
    double opening_animation;
    int opening_animation_complete;
    FileStatus status;
    int on_off_switch;
    int file_number;
    int mode;  // 0 save, 1 load
    FileAction file_action;
    float left, bottom, right, top;
};

struct interface_type {
    int showing_title;
    microscope_screen_type microscope_screen;
    stats_screen_type stats_screen;
    help_screen_type help_screen;
    view_screen_type view_screen;
    message_screen_type message_screen;
    file_screen_type file_screen;
    mate_screen_type mate_screen;
    paddlet_screen_type paddlet_screen;
    swimmer_file_screen_type swimmer_file_screen;
    swimmer_type swimmer;  // the interface's own copy of the selected paddlet's record
};
