// The random layer: a 32-bit linear congruential generator starting at state 1.
#include "core/Zel_randomizer.h"

#include <cmath>

#include "core/Zel_math_tools.h"

namespace {
constexpr int UNIT_DIVISOR = 32756;
constexpr uint32_t MULTIPLIER = 1103515245u;
constexpr uint32_t INCREMENT = 12345u;

// The generator's one word of state; every draw in the program steps it.
struct randomizer_state_type {
    uint32_t state;
};

randomizer_state_type randomizer = {1};
}  // namespace

void Zel_initialize_randomizer(uint32_t initial_seed) {
    const uint32_t discards = (initial_seed % 10000) / 10;
    for (uint32_t i = 0; i < discards; ++i) Zel_random();
}

// n steps of x -> a x + c compose into one step x -> A x + C; the pair is built from the binary
// digits of n by squaring (a, c) -> (a a, a c + c), all modulo 2^32.
void Zel_skip_random_draws(uint64_t n) {
    uint32_t A = 1, C = 0;
    uint32_t a = MULTIPLIER, c = INCREMENT;
    for (; n > 0; n >>= 1) {
        if (n & 1) {
            A = A * a;
            C = C * a + c;
        }
        c = a * c + c;
        a = a * a;
    }
    randomizer.state = A * randomizer.state + C;
}

int Zel_base_random() {
    randomizer.state = randomizer.state * MULTIPLIER + INCREMENT;
    return static_cast<int>((randomizer.state >> 16) & 32767u);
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
    return randomizer.state;
}

void Zel_set_random_state(uint32_t state) {
    randomizer.state = state;
}
