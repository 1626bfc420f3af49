// The circle constant every module uses, and a table-driven fast sine in 100 steps of 3.6 degrees.
#pragma once

// Radians in a full turn as this system counts them: slightly short of 2 pi, kept so that every
// run computes the same values (sine table, circle outlines, random angles).
constexpr double ZEL_CIRCLE_RADIANS = 6.2831852;

void Zel_initialize_math_tools();
bool Zel_math_tools_initialized();
// Sine of n radians, taking the table step at or below the angle.
double Zel_fast_sine(double n);
