// The interface model as the simulation sees it: which panels are switched on, the
// pool-file status, the criterion shown on the Love panel and the selected paddlet's
// record handed in each frame. Layout, animation and drawing of the panels come with
// the windowed app.
#pragma once

#include <cstdint>

#include "organisms/swimmers.h"
#include "ui/file_status.h"
#include "ui/interface_types.h"

void initialize_interface();
void compute_interface();
// Draws the panels and buttons on a pushed panel view (the window as the unit square).
void show_interface();
void switch_title(int on_off_switch);
bool title_showing();
void switch_file_screen(int on_off_switch);
bool file_screen_on();
void set_interface_pool_file_status(FileStatus status);
FileStatus interface_pool_file_status();
// The Graph panel; with no opening animation in this model the graph shows as soon as the
// panel is switched on.
void switch_stats_screen(int on_off_switch);
int interface_showing_stats();
// A copy of the Graph panel record (its rectangle is the plot frame).
void get_interface_stats_screen(stats_screen_type* out);
bool paddlet_screen_on();
void switch_paddlet_screen(int on_off_switch);
// Keeps a copy of the selected paddlet's record (selected = -1: none) for the Paddlet panel.
void setSwimmerInfoForInterface(int selected, const swimmer_type& record);
int interface_selected_swimmer();
void set_mate_attraction_setting_in_interface(Attraction_criterion attraction);
Attraction_criterion interface_mate_attraction_setting();
