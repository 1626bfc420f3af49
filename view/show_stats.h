// Drawing of the population graph in the Graph panel: drop shadow, reference lines, the
// paddlet and food curves, the caption, the time axis and the read-outs.
#pragma once

#include "pool/stats.h"

// Draws the history in the Graph panel's current rectangle, in panel coordinates: the
// projection one level up the view stack must be the panel projection of this frame.
// `frame` is the Graph panel's rectangle (left, bottom, right, top are read).
void display_statistics_graphics(const statistics_type* statistics, const rectangle_type& frame);

// The left and right time-axis labels for a history whose latest sample is at `time`.
void format_time_axis_labels(uint32_t time, char* left, char* right, int capacity);
