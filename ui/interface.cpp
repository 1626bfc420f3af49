// Panel switches and the values the panels show.
#include "ui/interface.h"

#include "graphics/Zel_graphics_library.h"

namespace {

struct interface_state_type {
    int showing_title;
    int file_screen_on;
    FileStatus pool_file_status;
    int paddlet_screen_on;
    int showing_stats;
    int selected_swimmer;
    swimmer_type selected_record;
    Attraction_criterion attraction;
};

interface_state_type the_interface;

}  // namespace

void initialize_interface() {
    the_interface.showing_title = 0;
    the_interface.file_screen_on = 0;
    the_interface.pool_file_status = FileStatusNull;
    the_interface.paddlet_screen_on = 0;
    the_interface.showing_stats = 0;
    the_interface.selected_swimmer = -1;
    the_interface.attraction = NORMAL_ATTRACTION;
}

void compute_interface() {}

// The panel projection: the graphics layer scales both axes by the window height, so the
// right edge is the window's aspect ratio.
void show_interface() {
    int width, height;
    get_graphics_window_size(&width, &height);
    pushmatrix();
    if (width > 0 && height > 0) ortho2(0.0, 1.0 / (static_cast<double>(width) / height), 0.0, 1.0);
    popmatrix();
}

void switch_title(int on_off_switch) {
    the_interface.showing_title = on_off_switch;
}

bool title_showing() {
    return the_interface.showing_title != 0;
}

void switch_file_screen(int on_off_switch) {
    the_interface.file_screen_on = on_off_switch;
}

bool file_screen_on() {
    return the_interface.file_screen_on != 0;
}

void set_interface_pool_file_status(FileStatus status) {
    the_interface.pool_file_status = status;
}

FileStatus interface_pool_file_status() {
    return the_interface.pool_file_status;
}

void switch_stats_screen(int on_off_switch) {
    the_interface.showing_stats = on_off_switch != 0 ? 1 : 0;
}

int interface_showing_stats() {
    return the_interface.showing_stats;
}

void get_interface_stats_screen(stats_screen_type* out) {
    const int on = the_interface.showing_stats;
    *out = {1.0, 1, on, on, 0.1f, 0.1f, 0.9f, 0.9f};
}

bool paddlet_screen_on() {
    return the_interface.paddlet_screen_on != 0;
}

void switch_paddlet_screen(int on_off_switch) {
    the_interface.paddlet_screen_on = on_off_switch;
}

void setSwimmerInfoForInterface(int selected, const swimmer_type& record) {
    the_interface.selected_swimmer = selected;
    if (selected >= 0) the_interface.selected_record = record;
}

int interface_selected_swimmer() {
    return the_interface.selected_swimmer;
}

void set_mate_attraction_setting_in_interface(Attraction_criterion attraction) {
    the_interface.attraction = attraction;
}

Attraction_criterion interface_mate_attraction_setting() {
    return the_interface.attraction;
}
