// Graph view: the paddlet and food counts of the last 999 samples, scaled so that 1000 sits at
// seven tenths of the frame. Counts above about 1428 run over the frame's top; nothing clips.
#include "view/show_stats.h"

#include <cstdio>

#include "graphics/Zel_characters.h"
#include "graphics/Zel_graphics_library.h"
#include "graphics/Zel_palette.h"

namespace {

constexpr int FOOD_CURVE_GREEN = 3;
constexpr int TIME_READOUT_COLOR = DARKER_GREY;
constexpr int REFERENCE_CAPTION_GREY = DARK_GREY;
constexpr int REFERENCE_LINE_GREY = GREY;
constexpr int CAPTION_GREY = LIGHT_GREY;
constexpr int REFERENCE_SHADOW_GREY = LIGHTER_GREY;
constexpr int FOOD_READOUT_COLOR = 35;

// 1000 * 0.0007 = 0.7 of the frame height, on the 1000 reference line; 500 gives 0.35, on the 500
// line.
constexpr double COUNT_SCALE = 0.0007;    // of the frame height per counted paddlet or bit
// Sample i sits i * 0.001 of the width from the left edge, so index 999 lands at 0.999.
constexpr double SAMPLE_SPACING = 0.001;  // of the frame width per sample
// The axis shows a fixed span of this many ticks, ending at the latest time once that passes it.
constexpr uint32_t AXIS_SPAN = 100000;    // clock ticks of a full history
// Size of every label buffer; snprintf cuts longer text.
constexpr int LABEL_CAPACITY = 100;

// The frame being drawn: a copy of the statistics, the frame's rectangle and size, and the readouts.
struct graph_state_type {
    // A copy taken each frame; every helper below reads this shared state, so
    // display_statistics_graphics must fill it before any of them runs.
    statistics_type stats;
    rectangle_type stats_screen;
    float width;  // of stats_screen
    float height;
    char time_label[LABEL_CAPACITY];
    char swimmer_count_label[LABEL_CAPACITY];
    char food_count_label[LABEL_CAPACITY];
};

graph_state_type graph = {};

void text_at(double x, double y, const char* text) {
    cmov2(x, y);
    charstr(text);
}

// A counter outside [0, STATS_HISTORY_LENGTH) draws no curves and no read-outs, though the shadow,
// marks, caption and axis still show.
bool counter_in_range() {
    return graph.stats.counter >= 0 && graph.stats.counter < STATS_HISTORY_LENGTH;
}

// A black band along the left and bottom sides, offset down-left.
void show_background_shadow() {
    const double l = graph.stats_screen.left, b = graph.stats_screen.bottom, r = graph.stats_screen.right,
                 t = graph.stats_screen.top;
    // The left band runs from l - d to l - e across and from t - d down to b - e; the bottom band
    // from l - d to r - d, d deep below the frame, so both sit d down and left.
    const double d = 0.06 * graph.width, e = 0.001 * graph.width;
    color(BLACK);
    rectf(l - d, t - d, l - e, b - e);
    rectf(l - d, b - e, r - d, b - d);
}

void show_tic_marks() {
    const double l = graph.stats_screen.left, b = graph.stats_screen.bottom, r = graph.stats_screen.right;
    linewidth(1);
    const struct {
        double fraction;
        const char* caption;
    } marks[] = {{0.35, "500"}, {0.70, "1000"}};
    for (const auto& mark : marks) {
        const double y = b + mark.fraction * graph.height;
        color(REFERENCE_LINE_GREY);
        move2(l + 0.05 * graph.width, y);
        draw2(r - 0.05 * graph.width, y);
        color(REFERENCE_SHADOW_GREY);
        move2(l + 0.05 * graph.width, y - 0.005 * graph.width);
        draw2(r - 0.05 * graph.width, y - 0.005 * graph.width);
        color(REFERENCE_CAPTION_GREY);
        text_at(l + 0.05 * graph.width, y + 0.005 * graph.width, mark.caption);
    }
}

// Example: count 500 in a frame 200 high maps to bottom + 70.
double count_y(int32_t count) {
    return graph.stats_screen.bottom + count * graph.height * COUNT_SCALE;
}

void show_population_graphs() {
    if (!counter_in_range()) return;
    const double l = graph.stats_screen.left;
    double x_prev = l;
    // Starts at 2, so sample 0 is never drawn and the first segment runs from the left edge at
    // sample 1's count to sample 2; with a counter below 2 nothing is drawn.
    for (int i = 2; i <= graph.stats.counter; ++i) {
        const double x = l + i * SAMPLE_SPACING * graph.width;
        color(WHITE);
        move2(x_prev, count_y(graph.stats.swimmer_count[i - 1]));
        draw2(x, count_y(graph.stats.swimmer_count[i]));
        color(FOOD_CURVE_GREEN);
        move2(x_prev, count_y(graph.stats.food_count[i - 1]));
        draw2(x, count_y(graph.stats.food_count[i]));
        x_prev = x;
    }
}

void show_labels() {
    const double l = graph.stats_screen.left, b = graph.stats_screen.bottom, r = graph.stats_screen.right,
                 t = graph.stats_screen.top;
    linewidth(1);
    color(CAPTION_GREY);
    const char* caption = "POPULATION";
    // Each letter is drawn on its own, one step lower for each k, so the caption reads downwards
    // to the left of the frame.
    for (int k = 1; caption[k - 1] != '\0'; ++k) {
        const char letter[2] = {caption[k - 1], '\0'};
        text_at(l - 0.04 * graph.width, b + graph.height * (t - 0.3 * graph.height - k * 0.04 * graph.width),
                letter);
    }
    // The axis labels keep the caption's colour.
    char left_label[LABEL_CAPACITY], right_label[LABEL_CAPACITY];
    format_time_axis_labels(graph.stats.time, left_label, right_label, LABEL_CAPACITY);
    // The axis labels sit 3% of the height below the frame.
    const double axis_y = b - 0.03 * graph.height;
    text_at(l, axis_y, left_label);
    text_at(l + 0.3 * graph.width, axis_y, "-- time --");
    // The right label ends where the black band under the graph ends, however many digits it has.
    cmov2(r - 0.06 * graph.width - 0.01 * graph.width, axis_y);
    charstr_ending_at_position(right_label);

    // The read-outs index the arrays by counter, so they need the range check; the axis labels
    // above do not.
    if (!counter_in_range()) return;
    const double x = l + 0.4 * 0.04 * graph.width;
    const double top_line = t - 0.1 * 0.04 * graph.width;
    std::snprintf(graph.time_label, LABEL_CAPACITY, "time %u", graph.stats.time);
    std::snprintf(graph.swimmer_count_label, LABEL_CAPACITY, "%d paddlets",
                  graph.stats.swimmer_count[graph.stats.counter]);
    std::snprintf(graph.food_count_label, LABEL_CAPACITY, "%d food bits",
                  graph.stats.food_count[graph.stats.counter]);
    color(TIME_READOUT_COLOR);
    text_at(x, top_line - 1 * 0.05 * graph.height, graph.time_label);
    color(WHITE);
    text_at(x, top_line - 2 * 0.05 * graph.height, graph.swimmer_count_label);
    color(FOOD_READOUT_COLOR);
    text_at(x, top_line - 3 * 0.05 * graph.height, graph.food_count_label);
}

}  // namespace

// Before AXIS_SPAN ticks pass the labels are fixed at 0 and 100000; after, they run from time -
// 100000 to time. Example: time 250000 gives "150000" and "250000"; time 40000 gives "0" and
// "100000". The right label is padded to six characters.
void format_time_axis_labels(uint32_t time, char* left, char* right, int capacity) {
    if (time < AXIS_SPAN) {
        std::snprintf(left, capacity, "0");
        std::snprintf(right, capacity, "%6u", AXIS_SPAN);
    } else {
        std::snprintf(left, capacity, "%u", time - AXIS_SPAN);
        std::snprintf(right, capacity, "%6u", time);
    }
}

// pushmatrix and popmatrix bracket the drawing so the caller's transform comes back; the parts are
// drawn in this order, each later one over the earlier.
void display_statistics_graphics(const statistics_type* statistics, const rectangle_type& frame) {
    graph.stats = *statistics;
    graph.stats_screen = frame;
    graph.width = graph.stats_screen.right - graph.stats_screen.left;
    graph.height = graph.stats_screen.top - graph.stats_screen.bottom;
    pushmatrix();
    show_background_shadow();
    show_tic_marks();
    show_population_graphs();
    show_labels();
    popmatrix();
}
