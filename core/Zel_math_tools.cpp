// Fast sine table. The circle constant 6.2831852 falls slightly short of 2 pi; the
// table keeps it so that every run looks up the same values.
#include "core/Zel_math_tools.h"

#include <cmath>

namespace {
constexpr int SINE_STEPS = 100;
double fast_sine[SINE_STEPS];
int math_tools_initialized = 0;
}  // namespace

void Zel_initialize_math_tools() {
    for (int i = 0; i < SINE_STEPS; ++i) fast_sine[i] = std::sin(i * 0.01 * 6.2831852);
    math_tools_initialized = 1;
}

bool Zel_math_tools_initialized() {
    return math_tools_initialized == 1;
}

double Zel_fast_sine(double n) {
    // Flooring keeps "the step at or below the angle" for negative angles too, so a
    // negative angle reads the same entry as its equivalent positive angle.
    const long long step = static_cast<long long>(std::floor(n * 15.915494580678601));
    long long index = step % SINE_STEPS;
    if (index < 0) index += SINE_STEPS;
    return fast_sine[index];
}
