// A Muller plot drawn by the program's own graphics: time across, the living stacked by family
// as shares of the whole, each family in its colour of the F key. Families whose share never
// reaches MULLER_OWN_BAND_SHARE are drawn together as "others", in grey, on top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/family_shares.h"

constexpr double MULLER_OWN_BAND_SHARE = 0.05;
constexpr int MULLER_MIN_WIDTH = 240;
constexpr int MULLER_MIN_HEIGHT = 160;

// The plot's area in the picture, in pixels from the top-left corner: columns left .. right - 1
// and rows top .. bottom - 1 hold the bands; the margins hold the axes and their labels.
struct muller_area_type {
    int left;
    int right;
    int top;
    int bottom;
};

inline muller_area_type muller_plot_area(int width, int height) {
    return {60, width - 20, 34, height - 46};
}

// A family's number as the plot wrote it: its box in pixels from the picture's top-left corner.
struct muller_label_type {
    uint64_t founder;
    int left;
    int top;
    int width;
    int height;
};

// Draws the plot into a back buffer of width x height (at least the minimum sides); the
// command writes it out.
void draw_muller_plot(const family_shares_type& shares, int64_t run_id, int width, int height);

// The labels the last plot drew.
const std::vector<muller_label_type>& muller_plot_labels();
