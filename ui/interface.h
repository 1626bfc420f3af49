// The interface model: which panels exist and where they sit in panel coordinates (the
// window as the unit square, origin bottom left), which buttons each panel owns and which
// are live, how a panel grows out of its menu button when it opens, and which button the
// mouse is over. What a button does is decided by the input handlers.
#pragma once

#include "organisms/attraction.h"
#include "ui/file_status.h"
#include "ui/interface_buttons.h"
#include "ui/interface_types.h"

// Set-up and layout. notify_interface_size_change re-lays out the panels for a new window
// size and keeps open panels open with their buttons as they were.
void initialize_interface();
void set_interface_geometry();
void notify_interface_size_change();

// Maps the mouse (window pixels, y downwards) into panel coordinates, updates the hover
// state of every enabled button and returns the highest-numbered enabled button under the
// cursor, or -1. Status: 0 up, 1 just pressed, 2 held, 3 just released. With no client
// area the mouse is over nothing.
int compute_button_states(int mouse_x, int mouse_y, int mouse_button_status);
// The mouse as last mapped by compute_button_states.
void get_mapped_mouse_cursor(float* x, float* y);
// 1 if (x, y) is strictly inside an open Pool, Graph, Info, View, Love or Paddlet panel or
// the microscope controls.
int mouse_cursor_inside_of_interface_panel(float x, float y);

// Advances the opening animations, once per frame.
void compute_interface();
// Draws the panels and the enabled buttons over the whole window.
void show_interface();

// Panel switches and queries. Switching a panel on or off kills its buttons; they come alive
// once it has opened. A menu button is dead while its panel is open.
void switch_title(int on_off_switch);
bool title_showing();
void switch_panel(PanelId panel, bool on);
void switch_off_every_panel();
bool panel_on(PanelId panel);
// Whether opening the panel from its menu button or by its key pauses the pool.
bool panel_pauses(PanelId panel);
// The panel a menu button opens, or NUM_PANELS if it opens none.
PanelId panel_opened_by(int button_id);
// A copy of a panel's record (its rectangle in panel coordinates).
void get_panel(PanelId panel, panel_type* out);
int interface_showing_stats();
int interface_swimmer_file_mode();
int interface_help_page();
// A copy of the whole model (for drawing and inspection).
void get_interface(interface_type* out);

// Help paging, 1 to NUM_HELP_PAGES.
void forward_help_screen();
void rewind_help_screen();

// The selected paddlet (selected = -1: none); called every frame while the Paddlet panel is on.
void setSwimmerInfoForInterface(int selected, const swimmer_type& record);
// The selection last handed in, -1 for none.
int interface_selected_swimmer();

// File choices of the Pool panel and of the paddlet-file panel.
void set_interface_file_IO_action(FileAction action, int file_number);
FileAction interface_file_IO_action(int* file_number);
void set_interface_swimmer_file_IO_action(FileAction action, int file_number);
FileAction interface_swimmer_file_IO_action(int* file_number);
void set_interface_pool_file_status(FileStatus status);
FileStatus interface_pool_file_status();
void set_interface_swimmer_file_status(FileStatus status);
FileStatus interface_swimmer_file_status();
void set_swimmer_file_mode_to_save();
void set_swimmer_file_mode_to_load();

// The criterion ticked on the Love panel. Values 0 to 11 are stored (0, no attraction, comes
// only from a pool file); anything else is ignored and the previous value kept.
Attraction_criterion mate_attraction_setting_from_interface();
void set_mate_attraction_setting_in_interface(Attraction_criterion attraction);
// The criterion a Love panel box stands for (ids 42 to 52).
Attraction_criterion criterion_of_love_button(int button_id);
