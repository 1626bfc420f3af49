// A finger is broader than the pointer a paddlet's grab expects (a box of 20 pool units round its
// centre of mass, a few pixels at most zooms): a tap within a finger's reach of a paddlet's body
// is taken as a press on that paddlet's point, so that the press the shell delivers (and a session
// records) is the one that selects it.
#pragma once

// The window pixel (y downwards) a finger's press at (x, y) is delivered at: the centre of mass
// of the paddlet whose body (any part, drawn from its joint to its end) comes nearest to the tap,
// when that is within `reach` pixels; else (x, y) itself. A tap on an enabled button, inside an
// open panel, or on a paused pool (which is not drawn) keeps its own point.
void touch_press_point(int x, int y, double reach, int* press_x, int* press_y);
