// The microscope: the gliding, zooming square window onto the pond, its automatic tracking
// of busy areas, single paddlets and groups, and the world projection it hands to the graphics layer.
#pragma once

#include <cstdint>

#include "core/Zel_types.h"

enum MicroscopeAutotrackingStyle : int8_t {
    MicroscopeAutotrackingStyleNull = -1,
    MicroscopeAutotrackingStyleFittest = 0,
    MicroscopeAutotrackingStyleSelected = 1,
    MicroscopeAutotrackingStyleActivity = 2,
    MicroscopeAutotrackingStyleMostHungry = 3,
    MicroscopeAutotrackingStyleMutualLove = 4,
    MicroscopeAutotrackingStyleMostLoved = 5,
    MicroscopeAutotrackingStyleBestLover = 6,
    MicroscopeAutotrackingStyleLoveTriangle = 7,
    MicroscopeAutotrackingStyleResources = 8,
    MicroscopeAutotrackingStyleMostEfficient = 9,
    MicroscopeAutotrackingStyleNumMicroscopeAutotrackingStyles = 10,
};

// Side of the square view, in pond units: at most the pond and a tenth more.
constexpr float MIN_MICROSCOPE_SIZE = 200.0f;
constexpr float MAX_MICROSCOPE_SIZE = 8800.0f;
// The view size used when tracking a paddlet or activity, and when aiming at a clump.
constexpr double MICROSCOPE_TRACKED_SIZE = 513.0;

struct microscope_type {
    int32_t timer;        // steps since the view was last disturbed; motion stops at 20
    float size;           // side of the square view, 200..8800 pond units
    float aspect_ratio;   // window width / height
    float zoom_velocity;  // change of size per step
    vector_2D_type center;
    vector_2D_type autotracking_focus;  // where the tracking steers
    vector_2D_type velocity;            // change of center per step
    float left;                         // edges of the square view, center -+ size / 2
    float bottom;
    float right;
    float top;
    MicroscopeAutotrackingStyle autotracking_style;
};

// What the microscope tells the layer above: every new projection of the view (the world
// rectangle that window pixels show, see get_microscope_projection). May be nullptr.
struct microscope_hooks {
    void (*projection_changed)(const rectangle_type& projection);
};
void set_microscope_hooks(microscope_hooks hooks);
// The paddlet the "selected" tracking style follows (-1: none, as at start). The driver hands it
// in after each step's simulation while that style is on, so a new selection is followed from
// the next step on; initialize_microscope leaves it as it is.
void set_selected_swimmer(int index);

// Set-up and window.
void initialize_microscope();
void initialize_microscope_timer();
// Takes the window's shape (client pixels); a minimised window (no area) keeps the last one.
void adjust_microscope_to_resize(int width, int height);

// User control.
void translate_microscope(float x, float y);
void zoom_microscope(float amount);
// Dragging the pond with the mouse (window pixels); the first call of a drag only records the position.
void push_microscope_view(int x, int y);
void set_microscope_size(double size);
void set_global_view_of_microscope(int on);
// For the group styles, searches for the group and returns whether one was found; 0 otherwise.
int set_microscope_autotracking_style(MicroscopeAutotrackingStyle style);
MicroscopeAutotrackingStyle microscope_autotracking_style();
void set_microscope_focus(const vector_2D_type* focus);
void aim_microscope_at_dense_area_of_swimmers(double size);
void aim_microscope_at_best_mate_pursuer(double size);

// Queries.
// The square view's left, right, bottom and top (width and height are not written).
void get_microscope_view(rectangle_type* r);
vector_2D_type get_microscope_center();
float get_maximum_microscope_size();
// The world rectangle last handed to the graphics layer as the pond's view (all six fields).
void get_microscope_projection(rectangle_type* r);
// Whole-record copies for the pool file.
void get_microscope_data_for_saving_file(microscope_type* out);
void set_microscope_data(const microscope_type* in);

// One simulation step: tracking, gliding, pond constraint, projection.
void compute_microscope();
