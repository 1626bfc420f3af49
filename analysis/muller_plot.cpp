// The Muller plot: one pass over the picture's columns, each showing the sample at its time.
// Drawing is in pixel units (world y up from the bottom edge); the text is the stroke font's.
#include "analysis/muller_plot.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <vector>

#include "graphics/Zel_characters.h"
#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_palette.h"
#include "graphics/Zel_window.h"
#include "view/show_swimmers.h"

namespace {

constexpr int BACKGROUND = WHITE;
constexpr int INK = BLACK;
constexpr int EMPTY_POOL = WATER_COLOR;  // no paddlet alive at that time
constexpr int OTHERS_GREY = MID_GREY;
constexpr int TICK = 5;
constexpr int GLYPH_HEIGHT = 9;
constexpr int LABEL_GAP = 24;                    // pixels at least between two time labels
constexpr int LABELLED_BAND = GLYPH_HEIGHT + 2;  // a label needs its height and a pixel above and below
constexpr int LABEL_MARGIN = 2;                  // pixels of the band left and right of a label
constexpr int OUTLINED_BAND = 3;                 // two bands at least this thick are parted by a dark line
constexpr int OTHERS = -1;

// The bands from the bottom up: the families drawn on their own (by founder), then the others.
struct muller_band_type {
    int family;  // index into the shares' families, or OTHERS
    int color;
};

// A piece of a band in the stack: by species a band with child bands is drawn in two halves,
// one below and one above its children, so that each species grows out of the one it split
// from; every other band is one piece.
struct muller_piece_type {
    int band;
    int half;  // 0 the lower half (or the whole band), 1 the upper half
    bool split;
};

// Where band b stands in a column of the area: world y from lower to upper (equal: absent).
struct band_extent_type {
    int lower;
    int upper;
};

// The picture being drawn: its window, size and area, and the bands.
struct muller_plot_state_type {
    Zel_window window;
    int width;
    int height;
    muller_area_type area;
    std::vector<muller_band_type> bands;
    std::vector<muller_piece_type> pieces;  // from the bottom up
    std::vector<int> band_of_family;
    std::vector<uint32_t> in_band;          // the living of each band in the column being drawn
    std::vector<band_extent_type> extents;  // band by band, column by column of the area
    std::vector<muller_label_type> labels;
};

muller_plot_state_type plot;

// Pixel-unit drawing on a fresh buffer of the picture's size, y up from the bottom edge.
void start_drawing(int width, int height) {
    plot.window = Zel_window{width, height, nullptr, nullptr};
    plot.width = width;
    plot.height = height;
    plot.area = muller_plot_area(width, height);
    ginit(&plot.window);
    Zel_set_up_back_buffer(&plot.window);
    resize_viewport(&plot.window);
    ortho2(0, height, 0, height);
    linewidth(0);
    color(BACKGROUND);
    clear();
}

int area_columns() {
    return plot.area.right - plot.area.left;
}

band_extent_type& extent(size_t band, int column) {
    return plot.extents[band * area_columns() + column];
}

// World y of a pixel row's lower edge, rows counted from the top.
int y_of_row(int row) {
    return plot.height - row;
}

// The index among the shares' families of the one numbered `founder`, or -1.
int family_index(const family_shares_type& shares, uint64_t founder) {
    const auto at = std::lower_bound(
        shares.families.begin(), shares.families.end(), founder,
        [](const family_summary_type& family, uint64_t wanted) { return family.founder < wanted; });
    return at != shares.families.end() && at->founder == founder
               ? static_cast<int>(at - shares.families.begin())
               : -1;
}

// The band a family without one of its own is drawn in: by species, the band of its nearest
// ancestor that has one; else the others'.
int band_of_small_family(const family_shares_type& shares, size_t f) {
    if (shares.grouping != SHARES_BY_SPECIES) return OTHERS;
    for (int a = family_index(shares, shares.families[f].parent); a >= 0;
         a = family_index(shares, shares.families[a].parent))
        if (plot.band_of_family[a] != OTHERS) return plot.band_of_family[a];
    return OTHERS;
}

// The band of the nearest ancestor with a band of its own, or -1.
int parent_band(const family_shares_type& shares, const muller_band_type& band) {
    if (band.family == OTHERS || shares.grouping != SHARES_BY_SPECIES) return -1;
    for (int a = family_index(shares, shares.families[band.family].parent); a >= 0;
         a = family_index(shares, shares.families[a].parent))
        if (plot.band_of_family[a] != OTHERS) return plot.band_of_family[a];
    return -1;
}

// Band b's pieces and, between its halves, its child bands', depth first.
void stack_pieces(const std::vector<std::vector<int>>& children, int b) {
    const bool split = !children[b].empty();
    plot.pieces.push_back({b, 0, split});
    for (int child : children[b]) stack_pieces(children, child);
    if (split) plot.pieces.push_back({b, 1, true});
}

void choose_pieces(const family_shares_type& shares) {
    plot.pieces.clear();
    std::vector<std::vector<int>> children(plot.bands.size());
    std::vector<int> roots;
    for (size_t b = 0; b < plot.bands.size(); ++b) {
        const int parent = parent_band(shares, plot.bands[b]);
        (parent < 0 ? roots : children[parent]).push_back(static_cast<int>(b));
    }
    for (int b : roots) stack_pieces(children, b);
}

void choose_bands(const family_shares_type& shares) {
    plot.bands.clear();
    plot.band_of_family.assign(shares.families.size(), OTHERS);
    for (size_t f = 0; f < shares.families.size(); ++f) {
        const family_summary_type& family = shares.families[f];
        if (family.largest_share < MULLER_OWN_BAND_SHARE) continue;
        plot.band_of_family[f] = static_cast<int>(plot.bands.size());
        plot.bands.push_back({static_cast<int>(f), shares.grouping == SHARES_BY_SPECIES
                                                       ? species_color_index(family.founder)
                                                       : family_color_index(family.founder)});
    }
    bool others = false;
    for (size_t f = 0; f < shares.families.size(); ++f) {
        if (plot.band_of_family[f] != OTHERS) continue;
        plot.band_of_family[f] = band_of_small_family(shares, f);
        others = others || plot.band_of_family[f] == OTHERS;
    }
    if (others) plot.bands.push_back({OTHERS, OTHERS_GREY});
    choose_pieces(shares);
    plot.in_band.assign(plot.bands.size(), 0);
    plot.extents.assign(plot.bands.size() * area_columns(), band_extent_type{0, 0});
    plot.labels.clear();
}

// The sample shown in column x: the last one at or before the column's time.
size_t sample_of_column(const family_shares_type& shares, int x) {
    const std::vector<recorded_sample_type>& samples = shares.run->samples;
    const double first = samples.front().clock, last = samples.back().clock;
    const double t = first + (x - plot.area.left + 0.5) / (plot.area.right - plot.area.left) * (last - first);
    size_t k = static_cast<size_t>(
        std::upper_bound(samples.begin(), samples.end(), t,
                         [](double clock, const recorded_sample_type& s) { return clock < s.clock; }) -
        samples.begin());
    return k == 0 ? 0 : k - 1;
}

// Fills column x with the bands of sample k, stacked from the plot's bottom edge.
void draw_column(const family_shares_type& shares, int x, size_t k) {
    std::fill(plot.in_band.begin(), plot.in_band.end(), 0);
    uint32_t total = 0;
    for (uint32_t c = shares.first_count[k]; c < shares.first_count[k + 1]; ++c) {
        const int band = plot.band_of_family[shares.counts[c].family];
        plot.in_band[band == OTHERS ? plot.bands.size() - 1 : band] += shares.counts[c].paddlets;
        total += shares.counts[c].paddlets;
    }
    const int bottom = y_of_row(plot.area.bottom), top = y_of_row(plot.area.top);
    if (total == 0) {
        color(EMPTY_POOL);
        rectf(x, bottom, x + 1, top);
        return;
    }
    uint32_t below = 0;
    int previous_edge = bottom, previous_thickness = 0, previous_band = -1;
    for (const muller_piece_type& piece : plot.pieces) {
        const size_t b = static_cast<size_t>(piece.band);
        const uint32_t lower_half = plot.in_band[b] / 2;
        const uint32_t in_piece =
            !piece.split ? plot.in_band[b] : (piece.half == 0 ? lower_half : plot.in_band[b] - lower_half);
        if (in_piece == 0) continue;
        below += in_piece;
        const int edge =
            bottom + static_cast<int>(std::lround(static_cast<double>(below) / total * (top - bottom)));
        const int thickness = edge - previous_edge;
        color(plot.bands[b].color);
        rectf(x, previous_edge, x + 1, edge);
        // A band's two halves meet without a line where none of its children lives between them.
        if (thickness >= OUTLINED_BAND && previous_thickness >= OUTLINED_BAND &&
            piece.band != previous_band) {
            color(INK);
            rectf(x, previous_edge, x + 1, previous_edge + 1);
        }
        if (piece.half == 0) extent(b, x - plot.area.left) = {previous_edge, edge};
        previous_edge = edge;
        previous_thickness = thickness;
        previous_band = piece.band;
    }
}

void text_at(int x, int y, const char* text) {
    cmov2(x, y);
    charstr(text);
}

void text_ending_at(int x, int y, const char* text) {
    cmov2(x, y);
    charstr_ending_at_position(text);
}

void text_centred_at(int x, int y, const char* text) {
    text_at(x - Zel_string_width_in_pixels(text) / 2, y, text);
}

// The part of band b that `width` columns from `first` have in common: its height, and the
// world y of its middle.
struct common_part_type {
    int height;
    int middle;
};
common_part_type common_part(size_t b, int first, int width, int enough) {
    int lower = extent(b, first).lower, upper = extent(b, first).upper;
    for (int c = first + 1; c < first + width && upper - lower > enough; ++c) {
        lower = std::max(lower, extent(b, c).lower);
        upper = std::min(upper, extent(b, c).upper);
    }
    return {upper - lower, (lower + upper) / 2};
}

// Each family's number where the columns under it have the tallest part of its band in common,
// when that part is thick enough: a label never crosses into another band.
void label_bands(const family_shares_type& shares) {
    color(INK);
    char label[24];
    for (size_t b = 0; b < plot.bands.size(); ++b) {
        if (plot.bands[b].family == OTHERS) continue;
        const uint64_t founder = shares.families[plot.bands[b].family].founder;
        std::snprintf(label, sizeof label, "%" PRIu64, founder);
        const int text_width = Zel_string_width_in_pixels(label);
        const int width = text_width + 2 * LABEL_MARGIN;
        // The first run of neighbouring places with the tallest common part; the label goes in
        // its middle.
        int tallest = LABELLED_BAND - 1, run_first = -1, run_last = -1;
        for (int first = 0; first + width <= area_columns(); ++first) {
            const int height = common_part(b, first, width, tallest - 1).height;
            if (height > tallest) {
                tallest = height, run_first = run_last = first;
            } else if (height == tallest && run_first >= 0 && run_last == first - 1) {
                run_last = first;
            }
        }
        if (run_first < 0) continue;
        const int place = (run_first + run_last) / 2;
        const int middle = common_part(b, place, width, 0).middle;
        const int x = plot.area.left + place + LABEL_MARGIN, baseline = middle - GLYPH_HEIGHT / 2;
        text_at(x, baseline, label);
        plot.labels.push_back({founder, x, plot.height - baseline - GLYPH_HEIGHT, text_width, GLYPH_HEIGHT});
    }
}

// 1, 2 or 5 times a power of ten, at least `least`.
uint64_t round_step(double least) {
    uint64_t power = 1;
    while (true) {
        for (uint64_t m : {1, 2, 5})
            if (static_cast<double>(m * power) >= least) return m * power;
        power *= 10;
    }
}

void draw_time_axis(const family_shares_type& shares) {
    const muller_area_type& a = plot.area;
    const uint32_t first = shares.run->samples.front().clock, last = shares.run->samples.back().clock;
    const int bottom = y_of_row(a.bottom);
    color(INK);
    move2(a.left - 1, bottom - 1);
    draw2(a.right, bottom - 1);
    char label[24];
    std::snprintf(label, sizeof label, "%" PRIu32, last);
    const double frames_per_pixel = static_cast<double>(last - first) / (a.right - a.left);
    const uint64_t step = round_step(frames_per_pixel * (Zel_string_width_in_pixels(label) + LABEL_GAP));
    for (uint64_t t = (first + step - 1) / step * step; last > first && t <= last; t += step) {
        const int x = a.left + static_cast<int>(std::lround((t - first) / frames_per_pixel));
        move2(x, bottom - 1);
        draw2(x, bottom - 1 - TICK);
        std::snprintf(label, sizeof label, "%" PRIu64, t);
        const int half = Zel_string_width_in_pixels(label) / 2;
        text_centred_at(std::min(x, plot.width - half - 2), bottom - TICK - GLYPH_HEIGHT - 6, label);
    }
    text_centred_at((a.left + a.right) / 2, 8, "time (frames)");
}

void draw_share_axis() {
    const muller_area_type& a = plot.area;
    const int bottom = y_of_row(a.bottom), top = y_of_row(a.top);
    color(INK);
    move2(a.left - 1, bottom - 1);
    draw2(a.left - 1, top);
    const char* const labels[] = {"0", "0.25", "0.5", "0.75", "1"};
    for (int i = 0; i < 5; ++i) {
        const int y = bottom + (top - bottom) * i / 4;
        move2(a.left - 1, y);
        draw2(a.left - 1 - TICK, y);
        text_ending_at(a.left - TICK - 4, y - GLYPH_HEIGHT / 2, labels[i]);
    }
}

// The title, and the others' grey with what they are.
void draw_heading(int64_t run_id, ShareGrouping grouping) {
    char title[96];
    std::snprintf(title, sizeof title, "%s of run %" PRId64 ", as shares of the living",
                  grouping == SHARES_BY_SPECIES ? "Species" : "Families", run_id);
    const int baseline = y_of_row(plot.area.top) + 12;
    color(INK);
    text_at(plot.area.left, baseline, title);
    if (plot.bands.empty() || plot.bands.back().family != OTHERS) return;
    char others[48];
    std::snprintf(others, sizeof others, "others: below %g", MULLER_OWN_BAND_SHARE);
    const int x = plot.area.right - Zel_string_width_in_pixels(others);
    if (x < plot.area.left + Zel_string_width_in_pixels(title) + 30) return;  // no room beside the title
    text_at(x, baseline, others);
    color(OTHERS_GREY);
    rectf(x - 16, baseline, x - 4, baseline + GLYPH_HEIGHT);
}

}  // namespace

const std::vector<muller_label_type>& muller_plot_labels() {
    return plot.labels;
}

void draw_muller_plot(const family_shares_type& shares, int64_t run_id, int width, int height) {
    start_drawing(width, height);
    choose_bands(shares);
    for (int x = plot.area.left; x < plot.area.right && !shares.run->samples.empty(); ++x)
        draw_column(shares, x, sample_of_column(shares, x));
    label_bands(shares);
    draw_share_axis();
    if (!shares.run->samples.empty()) draw_time_axis(shares);
    draw_heading(run_id, shares.grouping);
}
