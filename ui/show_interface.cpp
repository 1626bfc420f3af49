// Panel drawing. The panels are not drawn yet: only their buttons appear.
#include "ui/show_interface.h"

void display_interface_graphics(const interface_type*) {}
