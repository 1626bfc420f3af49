// Fast sine table over ZEL_CIRCLE_RADIANS, which falls slightly short of 2 pi; the table keeps
// it so that every run looks up the same values.
#include "core/Zel_math_tools.h"

#include <cmath>

namespace {
constexpr int SINE_STEPS = 100;
// Table steps per radian, computed as (1 / circle) x steps: that rounding is the one every run uses.
constexpr double SINE_STEPS_PER_RADIAN = (1.0 / ZEL_CIRCLE_RADIANS) * SINE_STEPS;
static_assert(SINE_STEPS_PER_RADIAN == 15.915494580678601);

// The sine table, filled once at start-up.
struct math_tools_state_type {
    double fast_sine[SINE_STEPS];
    int initialized;
};

math_tools_state_type math_tools;
}  // namespace

void Zel_initialize_math_tools() {
    for (int i = 0; i < SINE_STEPS; ++i)
        math_tools.fast_sine[i] = std::sin(i * (1.0 / SINE_STEPS) * ZEL_CIRCLE_RADIANS);
    math_tools.initialized = 1;
}

bool Zel_math_tools_initialized() {
    return math_tools.initialized == 1;
}

double Zel_fast_sine(double n) {
    // Flooring keeps "the step at or below the angle" for negative angles too, so a
    // negative angle reads the same entry as its equivalent positive angle.
    const long long step = static_cast<long long>(std::floor(n * SINE_STEPS_PER_RADIAN));
    long long index = step % SINE_STEPS;
    if (index < 0) index += SINE_STEPS;
    return math_tools.fast_sine[index];
}
