// The pond: the 8000 x 8000 pool, its free energy, the ripple marker and the two walls.
#pragma once

#include <cstdint>

#include "core/Zel_types.h"

enum ObstacleMouseState : int8_t {
    ObstacleMouseStateNull = -1,
    ObstacleMouseStateOver = 0,
    ObstacleMouseStateGrabbing = 1,
    NumMouseObstacleMouseStates = 2,
};

enum ObstacleGrabPart : int8_t {
    ObstacleGrabPartNull = -1,
    ObstacleGrabPartMiddle = 0,
    ObstacleGrabPartLeft = 1,
    ObstacleGrabPartBottom = 2,
    ObstacleGrabPartRight = 3,
    ObstacleGrabPartTop = 4,
    NumMouseObstacleGrabParts = 5,
};

struct pond_obstacle_type {
    bool vertical;
    double left;
    double right;
    double bottom;
    double top;
    double grab_offset;
    double length;
    ObstacleMouseState mouse_state;
    ObstacleGrabPart grab_part;
};

struct cursor_dab_type {
    bool in;
    vector_2D_type position;
    uint16_t clock;
};

struct pond_type {
    float size;
    float energy_level;
    cursor_dab_type cursor_dab;
    rectangle_type edge;
    pond_obstacle_type obstacle_1;
    pond_obstacle_type obstacle_2;
};

constexpr float POND_SIZE = 8000.0f;
constexpr float POND_START_ENERGY = 50000.0f;
constexpr double POND_LEFT = -4000.0;
constexpr double POND_RIGHT = 4000.0;
constexpr double POND_BOTTOM = -4000.0;
constexpr double POND_TOP = 4000.0;

void initialize_pond();
void compute_pond();
// Draws the pool, its edge and walls on the current view (the sparkles draw random numbers).
// Read-only access to the pond, for drawing it.
const pond_type* get_pond_record();
float pond_energy_level();
void add_to_pond_energy_level(float amount);
void get_pond_obstacle_1(pond_obstacle_type* o);
void get_pond_obstacle_2(pond_obstacle_type* o);
// True when either wall blocks the sight line from p1 to p2.
bool obscured_by_pond_obstacle(const vector_2D_type& p1, const vector_2D_type& p2);
void make_pond_ripple(vector_2D_type p, bool in_or_out);
// The mouse over the pool, at a point of the pool: walls light up under it, are grabbed and dragged.
void set_mouse_position_in_pond(vector_2D_type point);
bool grab_pond_obstacle(vector_2D_type point);
void move_grabbed_pond_obstacle(vector_2D_type point);
void release_grabbed_pond_obstacle();
void get_pond_data_for_saving_file(pond_type* p);
void set_pond_data(const pond_type* p);
