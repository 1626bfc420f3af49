// 2-D vector operations on the shared vector types. The arithmetic is single precision;
// lengths are the square root of the single-precision sum, handed out as doubles. Defined here,
// inline, because the physics calls them in its innermost loops.
#pragma once

#include <cmath>

#include "core/Zel_types.h"

inline void Zel_clear_2D(vector_2D_type* v) {
    *v = {0.0f, 0.0f};
}

inline void Zel_set_2D(vector_2D_type* v, double new_x, double new_y) {
    v->x = static_cast<float>(new_x);
    v->y = static_cast<float>(new_y);
}

inline double Zel_magnitude_2D(vector_2D_type v) {
    const float squared = v.x * v.x + v.y * v.y;
    return std::sqrt(static_cast<double>(squared));
}

inline vector_2D_type Zel_difference_2D(vector_2D_type v1, vector_2D_type v2) {
    return {v1.x - v2.x, v1.y - v2.y};
}

inline vector_2D_type Zel_subtract_2D(vector_2D_type v1, vector_2D_type v2) {
    return Zel_difference_2D(v1, v2);
}

inline vector_2D_type Zel_add_2D(vector_2D_type v1, vector_2D_type v2) {
    return {v1.x + v2.x, v1.y + v2.y};
}

inline vector_2D_type Zel_scale_2D(vector_2D_type v, double scalar) {
    return {static_cast<float>(v.x * scalar), static_cast<float>(v.y * scalar)};
}

// v turned a quarter turn clockwise in a y-up frame: (y, -x).
inline vector_2D_type Zel_perpendicular_2D(vector_2D_type v) {
    return {v.y, -v.x};
}

inline double Zel_dot_product_2D(vector_2D_type v1, vector_2D_type v2) {
    const float dot = v1.x * v2.x + v1.y * v2.y;
    return dot;
}

inline double Zel_distance_squared_2D(vector_2D_type v1, vector_2D_type v2) {
    const float dx = v1.x - v2.x;
    const float dy = v1.y - v2.y;
    const float squared = dx * dx + dy * dy;
    return squared;
}

inline double Zel_distance_2D(vector_2D_type v1, vector_2D_type v2) {
    return std::sqrt(Zel_distance_squared_2D(v1, v2));
}

// Unit length, or (0, 0) for a zero vector (no division by zero).
inline void Zel_normalize_2D(vector_2D_type* v) {
    const double magnitude = Zel_magnitude_2D(*v);
    if (magnitude <= 0.0) {
        Zel_clear_2D(v);
        return;
    }
    *v = Zel_scale_2D(*v, 1.0 / magnitude);
}
