// The random layer: a 32-bit linear congruential generator starting at state 1.
#include "core/Zel_randomizer.h"

#include <cmath>

#include "core/Zel_math_tools.h"

namespace {
uint32_t random_state = 1;
constexpr int UNIT_DIVISOR = 32756;
}  // namespace

void Zel_initialize_randomizer(unsigned long initial_seed) {
    const unsigned long discards = (initial_seed % 10000) / 10;
    for (unsigned long i = 0; i < discards; ++i) Zel_random();
}

int Zel_base_random() {
    random_state = random_state * 1103515245u + 12345u;
    return static_cast<int>((random_state >> 16) & 32767u);
}

float Zel_random() {
    const int folded = Zel_base_random() % UNIT_DIVISOR;
    return static_cast<float>(folded) * (1.0f / static_cast<float>(UNIT_DIVISOR));
}

float Zel_random_angle() {
    return static_cast<float>(Zel_random() * 360.0 - 180.0);
}

int Zel_chance(double probability) {
    return Zel_random() < probability ? 1 : 0;
}

void Zel_get_random_location_in_disk(double x_center, double y_center, double radius, double* x, double* y) {
    const float radian = static_cast<float>(Zel_random() * ZEL_CIRCLE_RADIANS);
    // The square root spreads points evenly over the area instead of crowding the centre.
    const float magnitude = std::sqrt(Zel_random()) * static_cast<float>(radius);
    *x = x_center + magnitude * std::sin(static_cast<double>(radian));
    *y = y_center + magnitude * std::cos(static_cast<double>(radian));
}

uint32_t Zel_random_state() {
    return random_state;
}

void Zel_set_random_state(uint32_t state) {
    random_state = state;
}
