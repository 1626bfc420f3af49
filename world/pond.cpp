// The pond: the pool's edge, its free energy, the ripple marker and the two movable walls.
// Depends on the vector tools and on the pixel-to-pool mapping of the pond view.
#define ZEL_MODULE "pond"

#include "world/pond.h"

#include <algorithm>

#include "core/Zel_assert.h"
#include "core/Zel_vector_tools.h"
#include "core/settings.h"

namespace {

pond_type pond;

// Walls are 60 units thick; their ends are handles reaching 30 units beyond them.
constexpr double WALL_HALF_THICKNESS = 30.0;
constexpr double WALL_THICKNESS = 60.0;

// Where a new pool's walls stand: the centre, measured from the pool's bottom left corner, and
// the length. The first stands upright, the second lies across.
struct wall_layout {
    bool vertical;
    double from_left;
    double from_bottom;
    double length;
};
constexpr wall_layout START_WALL_1 = {true, 1600.0, 1400.0, 700.0};
constexpr wall_layout START_WALL_2 = {false, 1700.0, 800.0, 1000.0};

void initialize_obstacle(pond_obstacle_type* o, const wall_layout& layout) {
    const bool vertical = layout.vertical;
    const double length = layout.length;
    const double x = pond.edge.left + layout.from_left;
    const double y = pond.edge.bottom + layout.from_bottom;
    o->mouse_state = ObstacleMouseStateNull;
    o->grab_part = ObstacleGrabPartNull;
    o->vertical = vertical;
    o->length = length;
    if (vertical) {
        o->left = x - WALL_HALF_THICKNESS;
        o->right = x + WALL_HALF_THICKNESS;
        o->bottom = y - length * 0.5;
        o->top = y + length * 0.5;
    } else {
        o->left = x - length * 0.5;
        o->right = x + length * 0.5;
        o->bottom = y - WALL_HALF_THICKNESS;
        o->top = y + WALL_HALF_THICKNESS;
    }
}

// One axis of a wall: its two faces or ends on that axis, the pool's edge on it, and the
// mouse coordinate. A wall's length runs along one axis and its thickness across the other.
struct wall_axis {
    double& low;
    double& high;
    double edge_low;
    double edge_high;
    double mouse;
};

// The axes of a wall, along its length first; the parts that grab its low and high ends.
struct wall_frame {
    wall_axis along;
    wall_axis across;
    ObstacleGrabPart low_end;
    ObstacleGrabPart high_end;
};

wall_frame frame_of(pond_obstacle_type* o, double px, double py) {
    const rectangle_type& e = pond.edge;
    wall_axis x{o->left, o->right, e.left, e.right, px};
    wall_axis y{o->bottom, o->top, e.bottom, e.top, py};
    if (o->vertical) return {y, x, ObstacleGrabPartBottom, ObstacleGrabPartTop};
    return {x, y, ObstacleGrabPartLeft, ObstacleGrabPartRight};
}

// Hover: which part of the wall (an end handle or the middle) lies under the pool point (x, y).
// The 30-unit ends, reaching 30 beyond the wall, are the handles.
void detect_position_over_obstacle(double x, double y, pond_obstacle_type* o) {
    if (o->mouse_state == ObstacleMouseStateGrabbing) return;
    o->grab_part = ObstacleGrabPartNull;
    const wall_frame w = frame_of(o, x, y);
    const double along = w.along.mouse;
    const double across = w.across.mouse;
    if (along > w.along.low - WALL_HALF_THICKNESS && along < w.along.high + WALL_HALF_THICKNESS &&
        across > w.across.low && across < w.across.high) {
        if (along > w.along.high - WALL_HALF_THICKNESS) {
            o->grab_part = w.high_end;
        } else if (along < w.along.low + WALL_HALF_THICKNESS) {
            o->grab_part = w.low_end;
        } else {
            o->grab_part = ObstacleGrabPartMiddle;
        }
    }
}

// Drags a wall: an end changes its length (never below 60, ends 30 inside the pool), the
// middle moves it whole (its ends 30 inside the pool, its sides at most on the edge).
void drag_obstacle(pond_obstacle_type* o, double px, double py) {
    const wall_frame w = frame_of(o, px, py);
    wall_axis along = w.along;
    wall_axis across = w.across;
    if (o->grab_part == w.low_end) {
        along.low = along.mouse;
        along.low = std::max(along.low, along.edge_low + WALL_HALF_THICKNESS);
        along.low = std::min(along.low, along.high - WALL_THICKNESS);
        o->length = along.high - along.low;
    } else if (o->grab_part == w.high_end) {
        along.high = along.mouse;
        along.high = std::min(along.high, along.edge_high - WALL_HALF_THICKNESS);
        along.high = std::max(along.high, along.low + WALL_THICKNESS);
        o->length = along.high - along.low;
    } else if (o->grab_part == ObstacleGrabPartMiddle) {
        across.low = across.mouse - WALL_HALF_THICKNESS;
        across.high = across.mouse + WALL_HALF_THICKNESS;
        along.low = along.mouse + o->grab_offset;
        along.high = along.low + o->length;
        if (along.low < along.edge_low + WALL_HALF_THICKNESS) {
            along.low = along.edge_low + WALL_HALF_THICKNESS;
            along.high = along.low + o->length;
        }
        if (along.high > along.edge_high - WALL_HALF_THICKNESS) {
            along.high = along.edge_high - WALL_HALF_THICKNESS;
            along.low = along.high - o->length;
        }
        if (across.low < across.edge_low) {
            across.low = across.edge_low;
            across.high = across.edge_low + WALL_THICKNESS;
        } else if (across.high > across.edge_high) {
            across.high = across.edge_high;
            across.low = across.edge_high - WALL_THICKNESS;
        }
    }
}

// True when the ends of the wall's reference edge lie strictly on opposite sides of the
// infinite line through p1 and p2, unless both points are wholly beside the wall.
bool obscured_by_obstacle(const pond_obstacle_type& o, const vector_2D_type& p1, const vector_2D_type& p2) {
    if (p1.x < o.left && p2.x < o.left) return false;
    if (p1.x > o.right && p2.x > o.right) return false;
    if (p1.y < o.bottom && p2.y < o.bottom) return false;
    if (p1.y > o.top && p2.y > o.top) return false;

    const vector_2D_type n = Zel_perpendicular_2D(Zel_difference_2D(p2, p1));
    vector_2D_type a, b;
    if (o.vertical) {
        Zel_set_2D(&a, o.left, o.top);
        Zel_set_2D(&b, o.left, o.bottom);
    } else {
        Zel_set_2D(&a, o.right, o.bottom);
        Zel_set_2D(&b, o.left, o.bottom);
    }
    const double dot_1 = Zel_dot_product_2D(n, Zel_difference_2D(a, p1));
    const double dot_2 = Zel_dot_product_2D(n, Zel_difference_2D(b, p1));
    return (dot_1 > 0.0 && dot_2 < 0.0) || (dot_1 < 0.0 && dot_2 > 0.0);
}

pond_obstacle_type* grabbed_obstacle() {
    if (pond.obstacle_1.mouse_state == ObstacleMouseStateGrabbing) return &pond.obstacle_1;
    if (pond.obstacle_2.mouse_state == ObstacleMouseStateGrabbing) return &pond.obstacle_2;
    return nullptr;
}

}  // namespace

// Resets everything: a new pool starts with no ripple and walls that were never grabbed.
void initialize_pond() {
    pond = pond_type{};
    pond.size = POND_SIZE;
    pond.energy_level = current_settings().pool_energy;
    pond.edge.left = -pond.size * 0.5f;
    pond.edge.bottom = -pond.size * 0.5f;
    pond.edge.right = pond.size * 0.5f;
    pond.edge.top = pond.size * 0.5f;
    initialize_obstacle(&pond.obstacle_1, START_WALL_1);
    initialize_obstacle(&pond.obstacle_2, START_WALL_2);
}

const pond_type* get_pond_record() {
    return &pond;
}

void compute_pond() {
    ++pond.cursor_dab.clock;
}

float pond_energy_level() {
    return pond.energy_level;
}

void add_to_pond_energy_level(float amount) {
    pond.energy_level += amount;
}

void get_pond_obstacle_1(pond_obstacle_type* o) {
    *o = pond.obstacle_1;
}

void get_pond_obstacle_2(pond_obstacle_type* o) {
    *o = pond.obstacle_2;
}

bool obscured_by_pond_obstacle(const vector_2D_type& p1, const vector_2D_type& p2) {
    return obscured_by_obstacle(pond.obstacle_1, p1, p2) || obscured_by_obstacle(pond.obstacle_2, p1, p2);
}

void make_pond_ripple(vector_2D_type p, bool in_or_out) {
    pond.cursor_dab.position = p;
    pond.cursor_dab.in = in_or_out;
    pond.cursor_dab.clock = 0;
}

void set_mouse_position_in_pond(vector_2D_type point) {
    detect_position_over_obstacle(point.x, point.y, &pond.obstacle_1);
    detect_position_over_obstacle(point.x, point.y, &pond.obstacle_2);
}

bool grab_pond_obstacle(vector_2D_type point) {
    pond_obstacle_type* o = nullptr;
    if (pond.obstacle_1.grab_part != ObstacleGrabPartNull) {
        o = &pond.obstacle_1;
    } else if (pond.obstacle_2.grab_part != ObstacleGrabPartNull) {
        o = &pond.obstacle_2;
    } else {
        return false;
    }
    o->mouse_state = ObstacleMouseStateGrabbing;
    o->grab_offset = o->vertical ? o->bottom - point.y : o->left - point.x;
    return true;
}

void move_grabbed_pond_obstacle(vector_2D_type point) {
    pond_obstacle_type* o = grabbed_obstacle();
    if (o == nullptr) return;
    drag_obstacle(o, point.x, point.y);
}

void release_grabbed_pond_obstacle() {
    pond.obstacle_1.mouse_state = ObstacleMouseStateNull;
    pond.obstacle_1.grab_part = ObstacleGrabPartNull;
    pond.obstacle_2.mouse_state = ObstacleMouseStateNull;
    pond.obstacle_2.grab_part = ObstacleGrabPartNull;
}

void get_pond_data_for_saving_file(pond_type* p) {
    *p = pond;
}

void set_pond_data(const pond_type* p) {
    pond = *p;
}
