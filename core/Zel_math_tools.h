// Table-driven fast sine in 100 steps of 3.6 degrees.
#pragma once

void Zel_initialize_math_tools();
bool Zel_math_tools_initialized();
// Sine of n radians, taking the table step at or below the angle.
double Zel_fast_sine(double n);
