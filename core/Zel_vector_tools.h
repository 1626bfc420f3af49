// 2-D vector operations on the shared vector types (single-precision storage).
#pragma once

#include "core/Zel_types.h"

void Zel_clear_2D(vector_2D_type* v);
void Zel_set_2D(vector_2D_type* v, double new_x, double new_y);
double Zel_magnitude_2D(vector_2D_type v);
vector_2D_type Zel_difference_2D(vector_2D_type v1, vector_2D_type v2);
vector_2D_type Zel_subtract_2D(vector_2D_type v1, vector_2D_type v2);
vector_2D_type Zel_add_2D(vector_2D_type v1, vector_2D_type v2);
vector_2D_type Zel_scale_2D(vector_2D_type v, double scalar);
// v turned a quarter turn clockwise in a y-up frame: (y, -x).
vector_2D_type Zel_perpendicular_2D(vector_2D_type v);
double Zel_dot_product_2D(vector_2D_type v1, vector_2D_type v2);
double Zel_distance_2D(vector_2D_type v1, vector_2D_type v2);
double Zel_distance_squared_2D(vector_2D_type v1, vector_2D_type v2);
// Unit length, or (0, 0) for a zero vector (no division by zero).
void Zel_normalize_2D(vector_2D_type* v);
