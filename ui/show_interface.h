// Panel drawing: the open panels, the title screen and the help text, drawn into the back
// buffer on the panel view (the window as the unit square, y upwards). Button faces and labels
// are drawn afterwards by the button layer.
#pragma once

struct interface_type;

// Draws every panel that is on, in a fixed order, then the title screen, the message panel and
// last the help text. A panel still opening shows only its background at its current rectangle.
void display_interface_graphics(const interface_type* the_interface);

// A raised panel filled with colour index panel_color.
void show_panel(int panel_color, float left, float bottom, float right, float top);
// A sunken frame, for check boxes and group boxes.
void show_panel_inset(float left, float bottom, float right, float top);
// A hand-drawn tick whose corner is at (x, y); it reaches 3 sizes right and 2.4 sizes up.
void draw_check_mark(float x, float y, float size);
