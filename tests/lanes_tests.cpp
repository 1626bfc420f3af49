// Two-double lanes: every operation, in either lane, gives the bits of the same scalar expression
// on the values where an implementation could differ (signed zeros, subnormals, infinities, NaN,
// the largest and the smallest, roundings to float at the ends of its range).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/Zel_lanes.h"

namespace {

// Compares through the raw bit pattern copied with memcpy, so 0.0 and -0.0 count as different
// results, which the == operator on doubles would treat as equal.
uint64_t bits(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

uint32_t bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Equal bits, or both NaN (a NaN's payload is not part of any result the system keeps).
::testing::AssertionResult same(double lane, double scalar) {
    // The NaN check comes first because two NaNs can differ in sign or payload bits; every other
    // pair must match bit for bit, signed zeros included.
    if ((std::isnan(lane) && std::isnan(scalar)) || bits(lane) == bits(scalar))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << lane << " against " << scalar;
}

::testing::AssertionResult same(float lane, float scalar) {
    if ((std::isnan(lane) && std::isnan(scalar)) || bits(lane) == bits(scalar))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << lane << " against " << scalar;
}

// The values sit at the awkward spots for each operation: both zeros, double subnormals, the
// largest finite double, infinities, a NaN, float's largest value and the next double above it,
// tiny values far below float's range, and values just above 1 that are rounded when narrowed to
// float.
std::vector<double> edge_values() {
    const double inf = std::numeric_limits<double>::infinity();
    const double largest = std::numeric_limits<double>::max();
    const double subnormal = std::numeric_limits<double>::denorm_min();
    const double float_max = std::numeric_limits<float>::max();
    return {0.0,           -0.0,
            1.0,           -1.0,
            0.1,           -2.5,
            3.0,           1e-310,
            -1e-310,       subnormal,
            -subnormal,    largest,
            -largest,      inf,
            -inf,          std::numeric_limits<double>::quiet_NaN(),
            float_max,     std::nextafter(float_max, inf),
            1e-46,         7e-46,
            1.0 + 0x1p-24, 1.0 + 0x1p-25,
            0x1p20};
}

// Every ordered pair of the 23 values is tried, so each operation meets every edge case in both
// lanes and in both operand orders.
TEST(Lanes, EachLaneIsTheScalarExpression) {
    const std::vector<double> values = edge_values();
    for (double a : values) {
        for (double b : values) {
            // l holds (a, b) and r holds (b, a), so the first lane of l op r must equal a op b and
            // the second lane must equal b op a.
            const Zel_lanes l = Zel_lanes_of(a, b);
            const Zel_lanes r = Zel_lanes_of(b, a);
            EXPECT_TRUE(same(Zel_first_lane(l + r), a + b));
            EXPECT_TRUE(same(Zel_second_lane(l + r), b + a));
            EXPECT_TRUE(same(Zel_first_lane(l - r), a - b));
            EXPECT_TRUE(same(Zel_second_lane(l - r), b - a));
            EXPECT_TRUE(same(Zel_first_lane(l * r), a * b));
            // The splat puts a into both lanes, so the second lane multiplies b by a.
            EXPECT_TRUE(same(Zel_second_lane(l * Zel_lanes_splat(a)), b * a));
            EXPECT_TRUE(same(Zel_first_lane(l / r), a / b));
            EXPECT_TRUE(same(Zel_second_lane(l / r), b / a));
            EXPECT_TRUE(same(Zel_first_lane(Zel_lanes_sqrt(l)), std::sqrt(a)));
            EXPECT_TRUE(same(Zel_second_lane(Zel_lanes_sqrt(l)), std::sqrt(b)));
            EXPECT_TRUE(same(Zel_first_lane(Zel_lanes_swapped(l)), b));
            EXPECT_TRUE(same(Zel_second_lane(Zel_lanes_swapped(l)), a));
            // Only the first lane is negated; the second must keep b, including its sign and any
            // NaN.
            EXPECT_TRUE(same(Zel_first_lane(Zel_lanes_first_negated(l)), -a));
            EXPECT_TRUE(same(Zel_second_lane(Zel_lanes_first_negated(l)), b));
            const vector_2D_type rounded = Zel_vector_of_lanes(l);
            EXPECT_TRUE(same(rounded.x, static_cast<float>(a)));
            EXPECT_TRUE(same(rounded.y, static_cast<float>(b)));
            const vector_2D_type v{static_cast<float>(a), static_cast<float>(b)};
            const Zel_lanes widened = Zel_lanes_of_vector(v);
            EXPECT_TRUE(same(Zel_first_lane(widened), static_cast<double>(v.x)));
            EXPECT_TRUE(same(Zel_second_lane(widened), static_cast<double>(v.y)));
            // The lanes are narrowed to float and widened back, so each must equal a float round
            // trip of its own value.
            const Zel_lanes rounded_back = Zel_lanes_rounded_to_float(l);
            EXPECT_TRUE(same(Zel_first_lane(rounded_back), static_cast<double>(static_cast<float>(a))));
            EXPECT_TRUE(same(Zel_second_lane(rounded_back), static_cast<double>(static_cast<float>(b))));
            const vector_2D_type w{static_cast<float>(b), static_cast<float>(a)};
            // The expected values are differences taken in float and only then widened, so the
            // lanes must not subtract in double precision.
            const Zel_lanes difference = Zel_lanes_of_difference(v, w);
            const float dx = v.x - w.x;
            const float dy = v.y - w.y;
            EXPECT_TRUE(same(Zel_first_lane(difference), static_cast<double>(dx)));
            EXPECT_TRUE(same(Zel_second_lane(difference), static_cast<double>(dy)));
        }
    }
}

}  // namespace
