// The microscope: a square window onto the pond that glides. Input and tracking give it
// velocities that die away, so every change of view is a smooth pan or zoom; after 20
// undisturbed steps it stops moving. Every new projection goes to the listener the layer above
// sets (the drawing's world view 0). Depends on the population queries (where to look); which
// paddlet is selected and the window's shape are handed in from above.
#define ZEL_MODULE "microscope"

#include "pool/microscope.h"

#include <algorithm>

#include "core/Zel_assert.h"
#include "core/Zel_vector_tools.h"
#include "organisms/swimmers.h"
#include "world/pond.h"

namespace {

constexpr float SIZE_MARGIN_RATIO = 0.1f;
static_assert(MAX_MICROSCOPE_SIZE == static_cast<float>((SIZE_MARGIN_RATIO + 1.0) * POND_SIZE));
constexpr int SETTLING_STEPS = 20;
constexpr double GLIDE_DAMPING = 0.8;
constexpr double TRACKED_SIZE = MICROSCOPE_TRACKED_SIZE;
constexpr double ACTIVITY_PULL = 0.01;
constexpr double ACTIVITY_ZOOM_RATE = 0.05;
constexpr double TRACKING_PULL = 0.06;
constexpr double ONE_SWIMMER_ZOOM_RATE = 0.1;
constexpr double GROUP_ZOOM_RATE = 0.05;
constexpr double GROUP_SIZE_FACTOR = 1.5;
constexpr unsigned int CHAMPION_REREAD_STEPS = 10;
constexpr unsigned int MOST_EFFICIENT_REREAD_STEPS = 30;
constexpr double KEY_STEP = 0.01;
constexpr double DRAG_STEP = 0.0005;

// The view (the record a pool file keeps) and what the module keeps beside it.
struct microscope_module_type {
    microscope_type view;
    int global_view;  // the whole pool instead of the view
    microscope_hooks hooks;
    float one_minus_aspect;
    float one_minus_aspect_recip;
    unsigned int most_fit_clock;  // steps since a tracked champion was last re-read
    int selected_swimmer;         // the one the "selected" style follows, as last handed in
    int last_mouse_x;             // where the last drag step of the water was
    int last_mouse_y;
    rectangle_type projection;  // the world rectangle last projected
};

microscope_module_type scope = {
    .view = {.timer = 0,
             .size = POND_SIZE,
             .aspect_ratio = 1.0f,
             .zoom_velocity = 0.0f,
             .center = {0.0f, 0.0f},
             .autotracking_focus = {0.0f, 0.0f},
             .velocity = {0.0f, 0.0f},
             .left = static_cast<float>(POND_LEFT),
             .bottom = static_cast<float>(POND_BOTTOM),
             .right = static_cast<float>(POND_RIGHT),
             .top = static_cast<float>(POND_TOP),
             .autotracking_style = MicroscopeAutotrackingStyleNull},
    .global_view = 0,
    .hooks = {nullptr},
    .one_minus_aspect = 0.0f,
    .one_minus_aspect_recip = 0.0f,
    .most_fit_clock = 0,
    .selected_swimmer = -1,
    .last_mouse_x = 0,
    .last_mouse_y = 0,
    .projection = {POND_SIZE, POND_SIZE, static_cast<float>(POND_LEFT), static_cast<float>(POND_BOTTOM),
                   static_cast<float>(POND_RIGHT), static_cast<float>(POND_TOP)}};

float held_to_size_limits(double size) {
    return static_cast<float>(
        std::clamp(size, static_cast<double>(MIN_MICROSCOPE_SIZE), static_cast<double>(MAX_MICROSCOPE_SIZE)));
}

void compute_edges() {
    const double half = scope.view.size * 0.5;
    scope.view.left = static_cast<float>(scope.view.center.x - half);
    scope.view.right = static_cast<float>(scope.view.center.x + half);
    scope.view.bottom = static_cast<float>(scope.view.center.y - half);
    scope.view.top = static_cast<float>(scope.view.center.y + half);
}

// Keeps the view within a margin of a tenth of its size round the pond. The largest view is
// smaller than the pond plus both margins, so at most one test per axis fires.
void constrain_to_pond_boundaries() {
    if (scope.view.size > MAX_MICROSCOPE_SIZE) {
        scope.view.size = MAX_MICROSCOPE_SIZE;
    } else if (scope.view.size < MIN_MICROSCOPE_SIZE) {
        scope.view.size = MIN_MICROSCOPE_SIZE;
    }
    const double margin = static_cast<double>(scope.view.size) * SIZE_MARGIN_RATIO;
    const double half = scope.view.size * 0.5;
    if (scope.view.left < POND_LEFT - margin) {
        scope.view.center.x = static_cast<float>(POND_LEFT - margin + half);
        compute_edges();
    }
    if (scope.view.right > POND_RIGHT + margin) {
        scope.view.center.x = static_cast<float>(POND_RIGHT + margin - half);
        compute_edges();
    }
    if (scope.view.bottom < POND_BOTTOM - margin) {
        scope.view.center.y = static_cast<float>(POND_BOTTOM - margin + half);
        compute_edges();
    }
    if (scope.view.top > POND_TOP + margin) {
        scope.view.center.y = static_cast<float>(POND_TOP + margin - half);
        compute_edges();
    }
}

// The graphics layer spreads a view's width over as many pixels as the window is high, so the
// square is cut down on one axis: the longer window side shows size units, the shorter side
// size x shorter / longer, both centred on the view's centre and undistorted.
void project_microscope_view(const microscope_type* m) {
    rectangle_type r;
    const double half = m->size * 0.5;
    if (scope.global_view) {
        r.left = static_cast<float>(POND_LEFT);
        r.right = static_cast<float>(POND_RIGHT);
        r.bottom = static_cast<float>(POND_BOTTOM);
        r.top = static_cast<float>(POND_TOP);
    } else if (m->aspect_ratio > 1.0f) {
        r.left = m->left;
        r.right = static_cast<float>(m->right - static_cast<double>(m->size) * scope.one_minus_aspect_recip);
        r.bottom = static_cast<float>(m->bottom + half * scope.one_minus_aspect_recip);
        r.top = static_cast<float>(m->top - half * scope.one_minus_aspect_recip);
    } else {
        r.left = static_cast<float>(m->left + half * scope.one_minus_aspect);
        r.right = static_cast<float>(m->right + half * scope.one_minus_aspect);
        r.bottom = m->bottom;
        r.top = m->top;
    }
    r.width = r.right - r.left;
    r.height = r.top - r.bottom;
    scope.projection = r;
    if (scope.hooks.projection_changed != nullptr) scope.hooks.projection_changed(scope.projection);
}

// Steers the view towards the focus at 6 % of the distance per step (jumping there when it is
// more than two view sizes away) and brings the size towards target_size by rate per step.
void compute_tracking_physics(double target_size, double rate) {
    const vector_2D_type d = Zel_subtract_2D(scope.view.autotracking_focus, scope.view.center);
    if (Zel_magnitude_2D(d) > 2.0 * scope.view.size) scope.view.center = scope.view.autotracking_focus;
    scope.view.timer = 0;
    scope.view.velocity = Zel_scale_2D(d, TRACKING_PULL);
    scope.view.size = static_cast<float>(scope.view.size - (scope.view.size - target_size) * rate);
}

// Drifts towards the centroid of the paddlets in view; with none in view, jumps to the densest clump.
void track_activity() {
    scope.view.timer = 0;
    bool found = false;
    const vector_2D_type centroid = centroid_of_swimmers_in_area(scope.view.center, scope.view.size, &found);
    if (found) {
        scope.view.autotracking_focus = centroid;
        scope.view.velocity = Zel_scale_2D(Zel_subtract_2D(centroid, scope.view.center), ACTIVITY_PULL);
        scope.view.size =
            static_cast<float>(scope.view.size - (scope.view.size - TRACKED_SIZE) * ACTIVITY_ZOOM_RATE);
    } else {
        scope.view.size = static_cast<float>(TRACKED_SIZE);
        scope.view.center = get_centroid_of_dense_clump_of_swimmers(TRACKED_SIZE);
    }
}

// Follows one paddlet, re-reading which one (and where it is) only every reread_steps + 1 steps;
// when choose finds none the focus stays where it was.
void track_one_swimmer(int (*choose)(), unsigned int reread_steps) {
    scope.most_fit_clock += 1;
    if (scope.most_fit_clock > reread_steps) {
        scope.most_fit_clock = 0;
        const int s = choose();
        if (s >= 0) scope.view.autotracking_focus = position_of_swimmer(s);
    }
    compute_tracking_physics(TRACKED_SIZE, ONE_SWIMMER_ZOOM_RATE);
}

// Follows the members of the group found when the style was chosen, framing their bounding box.
void track_group() {
    swimmer_group_type group = NO_SWIMMER_GROUP;
    get_swimmer_group(&group);
    if (group.num_swimmers == 0) return;
    ZEL_ASSERT(group.num_swimmers <= MAX_GROUP_SWIMMERS);
    double sum_x = 0.0;
    double sum_y = 0.0;
    vector_2D_type low = position_of_swimmer(group.swimmer_ID[0]);
    vector_2D_type high = low;
    for (int i = 0; i < group.num_swimmers; ++i) {
        const vector_2D_type p = position_of_swimmer(group.swimmer_ID[i]);
        sum_x += p.x;
        sum_y += p.y;
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    Zel_set_2D(&scope.view.autotracking_focus, sum_x / group.num_swimmers, sum_y / group.num_swimmers);
    const double extent = std::max(static_cast<double>(high.x) - low.x, static_cast<double>(high.y) - low.y);
    compute_tracking_physics(GROUP_SIZE_FACTOR * extent, GROUP_ZOOM_RATE);
}

int handed_in_selection() {
    return scope.selected_swimmer;
}

void compute_autotracking() {
    switch (scope.view.autotracking_style) {
        case MicroscopeAutotrackingStyleActivity:
            track_activity();
            break;
        case MicroscopeAutotrackingStyleBestLover:
            track_one_swimmer(best_mate_pursuer, CHAMPION_REREAD_STEPS);
            break;
        case MicroscopeAutotrackingStyleMostHungry:
            track_one_swimmer(biggest_eater, CHAMPION_REREAD_STEPS);
            break;
        case MicroscopeAutotrackingStyleSelected:
            if (scope.selected_swimmer != -1) track_one_swimmer(handed_in_selection, CHAMPION_REREAD_STEPS);
            break;
        case MicroscopeAutotrackingStyleMostEfficient:
            track_one_swimmer(most_efficient, MOST_EFFICIENT_REREAD_STEPS);
            break;
        case MicroscopeAutotrackingStyleMutualLove:
        case MicroscopeAutotrackingStyleLoveTriangle:
        case MicroscopeAutotrackingStyleResources:
            track_group();
            break;
        default:
            break;
    }
}

}  // namespace

void set_microscope_hooks(microscope_hooks new_hooks) {
    scope.hooks = new_hooks;
}

void set_selected_swimmer(int index) {
    scope.selected_swimmer = index;
}

void initialize_microscope() {
    compute_edges();
    scope.view.timer = 0;
    scope.view.center = {0.0f, 0.0f};
    scope.view.autotracking_focus = {0.0f, 0.0f};
    scope.view.velocity = {0.0f, 0.0f};
    scope.view.zoom_velocity = 0.0f;
    scope.most_fit_clock = 0;
    scope.global_view = 0;
    set_microscope_size(POND_SIZE);
}

void initialize_microscope_timer() {
    scope.view.timer = 0;
}

// A minimised window has no shape; the last one is kept until the window has area again.
void adjust_microscope_to_resize(int width, int height) {
    if (width > 0 && height > 0) {
        scope.view.aspect_ratio = static_cast<float>(static_cast<double>(width) / height);
        scope.one_minus_aspect = 1.0f - scope.view.aspect_ratio;
        scope.one_minus_aspect_recip = static_cast<float>(1.0 - 1.0 / scope.view.aspect_ratio);
    }
    scope.view.timer = 0;
}

void translate_microscope(float x, float y) {
    scope.view.timer = 0;
    scope.view.velocity.x =
        static_cast<float>(scope.view.velocity.x + x * static_cast<double>(scope.view.size) * KEY_STEP);
    scope.view.velocity.y =
        static_cast<float>(scope.view.velocity.y + y * static_cast<double>(scope.view.size) * KEY_STEP);
    scope.view.autotracking_style = MicroscopeAutotrackingStyleNull;
}

void zoom_microscope(float amount) {
    scope.view.timer = 0;
    scope.view.zoom_velocity = static_cast<float>(scope.view.zoom_velocity +
                                                  amount * static_cast<double>(scope.view.size) * KEY_STEP);
    scope.view.autotracking_style = MicroscopeAutotrackingStyleNull;
}

// Window rows count downwards while pond y counts upwards, hence the opposite signs.
void push_microscope_view(int x, int y) {
    if (scope.view.timer < 2 && scope.view.autotracking_style == MicroscopeAutotrackingStyleNull) {
        const double step = static_cast<double>(scope.view.size) * DRAG_STEP;
        scope.view.velocity.x = static_cast<float>(scope.view.velocity.x - (x - scope.last_mouse_x) * step);
        scope.view.velocity.y = static_cast<float>(scope.view.velocity.y + (y - scope.last_mouse_y) * step);
    }
    scope.last_mouse_x = x;
    scope.last_mouse_y = y;
    scope.view.timer = 0;
    scope.view.autotracking_style = MicroscopeAutotrackingStyleNull;
}

void set_microscope_size(double size) {
    scope.view.size = held_to_size_limits(size);
    scope.view.center = {0.0f, 0.0f};
    scope.view.timer = 0;
}

void set_global_view_of_microscope(int on) {
    scope.view.timer = 0;
    scope.global_view = on;
}

int set_microscope_autotracking_style(MicroscopeAutotrackingStyle style) {
    scope.view.autotracking_style = style;
    scope.view.timer = 0;
    switch (style) {
        case MicroscopeAutotrackingStyleMutualLove:
            return set_swimmer_group(SwimmerGroupKindMutualLove);
        case MicroscopeAutotrackingStyleLoveTriangle:
            return set_swimmer_group(SwimmerGroupKindLoveTriangle);
        case MicroscopeAutotrackingStyleResources:
            return set_swimmer_group(SwimmerGroupKindResources);
        default:
            return 0;
    }
}

MicroscopeAutotrackingStyle microscope_autotracking_style() {
    return scope.view.autotracking_style;
}

void set_microscope_focus(const vector_2D_type* focus) {
    scope.view.autotracking_focus = *focus;
}

// Jumps to the densest clump; the timer restarts so the new view is projected even when settled.
void aim_microscope_at_dense_area_of_swimmers(double size) {
    scope.view.size = static_cast<float>(size);
    scope.view.center = get_centroid_of_dense_clump_of_swimmers(size);
    scope.view.timer = 0;
}

void aim_microscope_at_best_mate_pursuer(double size) {
    const int s = best_mate_pursuer();
    if (s >= 0) scope.view.center = position_of_swimmer(s);
    scope.view.size = held_to_size_limits(size);
    scope.view.timer = 0;
    release_grabbed_swimmer();
}

void get_microscope_view(rectangle_type* r) {
    r->left = scope.view.left;
    r->right = scope.view.right;
    r->bottom = scope.view.bottom;
    r->top = scope.view.top;
}

vector_2D_type get_microscope_center() {
    return scope.view.center;
}

float get_maximum_microscope_size() {
    return POND_SIZE;
}

void get_microscope_projection(rectangle_type* r) {
    *r = scope.projection;
}

void get_microscope_data_for_saving_file(microscope_type* out) {
    *out = scope.view;
}

// The window's shape belongs to the running window, not to the file, and the loaded view is
// projected at once: a settled view would otherwise keep showing the previous pool's window.
void set_microscope_data(const microscope_type* in) {
    const float window_aspect_ratio = scope.view.aspect_ratio;
    scope.view = *in;
    scope.view.aspect_ratio = window_aspect_ratio;
    project_microscope_view(&scope.view);
}

void compute_microscope() {
    compute_autotracking();
    // A settled view keeps the scope.projection it was given last.
    if (scope.view.timer < SETTLING_STEPS) {
        scope.view.timer += 1;
        scope.view.velocity = Zel_scale_2D(scope.view.velocity, GLIDE_DAMPING);
        scope.view.zoom_velocity = static_cast<float>(scope.view.zoom_velocity * GLIDE_DAMPING);
        scope.view.center = Zel_add_2D(scope.view.center, scope.view.velocity);
        scope.view.size += scope.view.zoom_velocity;
        compute_edges();
        constrain_to_pond_boundaries();
        project_microscope_view(&scope.view);
    }
}
