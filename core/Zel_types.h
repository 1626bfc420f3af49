// Shared value types of the whole system: 2-D and 3-D vectors and rectangles.
#pragma once

struct vector_2D_type {
    float x;
    float y;
};

struct vector_3D_type {
    double x;
    double y;
    double z;
};

struct rectangle_type {
    float width;
    float height;
    float left;
    float bottom;
    float right;
    float top;
};
