// A primordial pool left to run for 30000 frames without a window.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Zel_randomizer.h"
#include "driver/control.h"
#include "organisms/swimmers.h"
#include "pool/stats.h"
#include "test_support.h"
#include "ui/run_state.h"
#include "world/food.h"
#include "world/pond.h"

namespace {

uint32_t clock_reading() {
    return 987654;
}

// Energy is conserved up to float rounding, so the balance correction each sample makes stays
// small: this run needs at most about 0.25, while a lost food bit or newborn would be 50.
constexpr double MAX_CORRECTION = 1.0;

bool finite(vector_2D_type v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Every float of a living paddlet that the simulation computes is finite.
bool all_finite(const swimmer_type& sw) {
    const float scalars[] = {sw.timer,       sw.timer_delta, sw.energy,      sw.energy_efficiency,
                             sw.sum_lengths, sw.mass,        sw.orientation, sw.spin};
    for (float f : scalars) {
        if (!std::isfinite(f)) return false;
    }
    if (!finite(sw.position) || !finite(sw.center_of_mass) || !finite(sw.velocity) || !finite(sw.heading) ||
        !finite(sw.brain.focus_direction)) {
        return false;
    }
    for (int p = 0; p <= sw.num_parts; ++p) {
        const part_type& part = sw.part[p];
        if (!finite(part.mid) || !finite(part.end) || !std::isfinite(part.orientation) ||
            !std::isfinite(part.muscle.bend_angle) || !std::isfinite(part.moment_factor)) {
            return false;
        }
    }
    return true;
}

TEST(LongRun, PrimordialPoolEvolvesAndKeepsItsEnergy) {
    start_headless(clock_reading);
    statistics_type stats;
    for (int frame = 1; frame <= 30000; ++frame) {
        compute();
        if (get_time() % 100 != 0) continue;
        get_statistics_data(&stats);
        const int i = stats.counter;
        ASSERT_EQ(stats.time, get_time());
        // The sample's total was taken before the correction: their difference is the correction.
        EXPECT_LT(std::abs(TOTAL_SYSTEM_ENERGY - static_cast<double>(stats.total_energy[i])), MAX_CORRECTION)
            << "time " << get_time();
        // After the correction the pool holds 50000 again.
        const double total = pond_energy_level() + number_of_food_bits() * 50.0 + measure_swimmer_energy();
        EXPECT_NEAR(total, 50000.0, 0.05) << "time " << get_time();
    }
    int living = 0;
    long offspring = 0;
    for (int s = 0; s < MAX_SWIMMERS; ++s) {
        swimmer_type sw;
        get_swimmer_data(s, &sw);
        if (!sw.alive) continue;
        ++living;
        offspring += sw.num_offspring_as_pursuer + sw.num_offspring_as_pursued;
        EXPECT_TRUE(all_finite(sw)) << "slot " << s;
    }
    EXPECT_GT(living, 0);
    EXPECT_GT(offspring, 0);
    EXPECT_GT(stats.birth_rate[stats.counter], 0.0f);
    EXPECT_EQ(stats.counter, 300);
}

}  // namespace
