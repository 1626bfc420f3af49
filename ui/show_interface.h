// Drawing of the panels, the title screen and the help pages on the panel projection.
#pragma once

#include "ui/interface_types.h"

// Draws every open panel of the interface, the title screen or the help page, in panel
// coordinates; the buttons are drawn afterwards by the button layer.
void display_interface_graphics(const interface_type* the_interface);
