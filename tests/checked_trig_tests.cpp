// Checked fast sine and cosine: the approximation's distance from the C library on every kind of
// argument a frame takes, the kept results equal to the library's bit for bit, the fall-backs,
// and the monotony of the kept expressions the check relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/Zel_checked_trig.h"

namespace {

constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;

uint32_t bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// A float's place in the total order of floats, -0 just before +0.
int64_t order(float f) {
    const int32_t b = static_cast<int32_t>(bits(f));
    return b >= 0 ? b : -static_cast<int64_t>(b & 0x7fffffff) - 1;
}

// The kinds of argument a frame takes, in radians: headings and part directions (degrees times
// DEGREES_TO_RADIANS, as their orientations drift with the spin), and muscle phases (the muscle
// clock, up to 40000 frames, times a frequency, plus a phase).
struct argument_class {
    const char* name;
    double low;
    double high;
};
const argument_class ARGUMENT_CLASSES[] = {
    {"heading near zero", -360.0 * DEGREES_TO_RADIANS, 360.0 * DEGREES_TO_RADIANS},
    {"heading after long drift", -200000.0 * DEGREES_TO_RADIANS, 200000.0 * DEGREES_TO_RADIANS},
    {"part direction", -2000.0 * DEGREES_TO_RADIANS, 2000.0 * DEGREES_TO_RADIANS},
    {"muscle phase, young", -10.0, 100.0},
    {"muscle phase, old", 1000.0, 40000.0 * 0.5},
    {"muscle phase, fast muscle", -40000.0 * 2.0, 40000.0 * 2.0},
    {"near the limit", ZEL_CHECKED_TRIG_LIMIT * 0.9, ZEL_CHECKED_TRIG_LIMIT},
};

std::vector<double> arguments_of(const argument_class& c, int count) {
    std::mt19937_64 generator(12345);
    std::uniform_real_distribution<double> uniform(c.low, c.high);
    std::vector<double> xs(count);
    for (double& x : xs) x = uniform(generator);
    return xs;
}

struct approximation {
    double sine;
    double cosine;
};

approximation approximate(double x) {
    double sine[2], cosine[2];
    Zel_approximate_sine_cosine_2(x, -x, sine, cosine);
    return {sine[0], cosine[0]};
}

// The approximation, in either lane, within 2^-44 of the library: 16 times less than the
// margin, room for the library's own error besides the approximation's.
TEST(CheckedTrig, ApproximationIsCloseToTheLibraryOnEveryArgumentClass) {
    const double allowed = ZEL_CHECKED_TRIG_MARGIN / 16;
    for (const argument_class& c : ARGUMENT_CLASSES) {
        double worst = 0.0;
        const std::vector<double> xs = arguments_of(c, 200000);
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            double sine[2], cosine[2];
            Zel_approximate_sine_cosine_2(xs[i], xs[i + 1], sine, cosine);
            for (int lane = 0; lane < 2; ++lane) {
                worst = std::fmax(worst, std::fabs(sine[lane] - std::sin(xs[i + lane])));
                worst = std::fmax(worst, std::fabs(cosine[lane] - std::cos(xs[i + lane])));
            }
        }
        EXPECT_LE(worst, allowed) << c.name;
    }
}

// Quadrant edges and their neighbours, where the reduction changes its multiple of pi/2.
TEST(CheckedTrig, ApproximationIsCloseAtQuadrantEdges) {
    for (int k = -4000; k <= 4000; ++k) {
        const double edge = k * (M_PI / 4);
        for (double x : {std::nextafter(edge, -1e300), edge, std::nextafter(edge, 1e300)}) {
            const approximation a = approximate(x);
            ASSERT_LE(std::fabs(a.sine - std::sin(x)), ZEL_CHECKED_TRIG_MARGIN / 16) << x;
            ASSERT_LE(std::fabs(a.cosine - std::cos(x)), ZEL_CHECKED_TRIG_MARGIN / 16) << x;
        }
    }
}

// The kept expressions of a frame: the float nearest the value (the heading), a fixed amplitude
// times the value (a muscle's swing, the amplitude of either sign or zero), and a root
// coordinate plus the value times a reach (a part's end, the reach zero for a newborn).
enum kept_form { NEAREST_FLOAT, SCALED, AFFINE };
struct kept_case {
    const char* name;
    kept_form form;
    double factor;
    float offset;
};
const kept_case KEPT_CASES[] = {
    {"nearest float", NEAREST_FLOAT, 1.0, 0.0f},        {"swing, positive amplitude", SCALED, 37.25, 0.0f},
    {"swing, negative amplitude", SCALED, -12.5, 0.0f}, {"swing, amplitude +0", SCALED, 0.0, 0.0f},
    {"swing, amplitude -0", SCALED, -0.0, 0.0f},        {"end, far root", AFFINE, 24.75, 3999.5f},
    {"end, near root", AFFINE, 2.0, -0.001f},           {"end, newborn", AFFINE, 0.0, -17.0f},
    {"end, root -0, no reach", AFFINE, 0.0, -0.0f},     {"end, root +0, no reach", AFFINE, 0.0, 0.0f},
};

// The expression as the frame writes it, on the library's value.
float keep(const kept_case& k, double value) {
    switch (k.form) {
        case NEAREST_FLOAT:
            return static_cast<float>(value);
        case SCALED:
            return static_cast<float>(k.factor * value);
        case AFFINE:
            return static_cast<float>(k.offset + value * k.factor);
    }
    return 0.0f;
}

// The same through the checked fast path (the nearest float as a product with 1).
template <typename Library>
float checked(const kept_case& k, double approximation, double x, Library library) {
    if (k.form == AFFINE) return Zel_checked_trig_affine(approximation, x, library, k.offset, k.factor);
    return Zel_checked_trig_scaled(approximation, x, library, k.factor);
}

// Everything the fast path keeps is what the library's value gives, bit for bit, for each kept
// expression and argument class; the library is called only in a small share of cases.
TEST(CheckedTrig, KeptResultsAreTheLibrarys) {
    for (const kept_case& k : KEPT_CASES) {
        for (const argument_class& c : ARGUMENT_CLASSES) {
            int library_calls = 0;
            const std::vector<double> xs = arguments_of(c, 20000);
            for (double x : xs) {
                const approximation a = approximate(x);
                const auto sine = [&library_calls](double y) { return ++library_calls, std::sin(y); };
                const auto cosine = [&library_calls](double y) { return ++library_calls, std::cos(y); };
                ASSERT_EQ(bits(checked(k, a.sine, x, sine)), bits(keep(k, std::sin(x))))
                    << k.name << ", " << c.name << ", sin " << x;
                ASSERT_EQ(bits(checked(k, a.cosine, x, cosine)), bits(keep(k, std::cos(x))))
                    << k.name << ", " << c.name << ", cos " << x;
            }
            EXPECT_LT(library_calls, 2 * 20000 / 100) << k.name << ", " << c.name;
        }
    }
}

// Both coordinates of a part's end checked at once: what the two affine checks keep, bit for bit,
// on every argument class and on the cases that need the library (a coordinate on a rounding
// midpoint, zero reaches from roots of either sign, beyond the limit, infinities, NaN).
TEST(CheckedTrig, PointKeepsWhatBothAffineChecksKeep) {
    std::vector<double> xs = {0.0,
                              -0.0,
                              M_PI,
                              M_PI / 2,
                              1e7,
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              ZEL_CHECKED_TRIG_LIMIT * 1.5};
    for (const argument_class& c : ARGUMENT_CLASSES)
        for (double x : arguments_of(c, 2000)) xs.push_back(x);
    for (float f : {0.3f, 0.9f})
        xs.push_back(std::acos((static_cast<double>(f) + std::nextafter(f, 2.0f)) / 2));
    const auto sine = [](double y) { return std::sin(y); };
    const auto cosine = [](double y) { return std::cos(y); };
    for (const kept_case& k : KEPT_CASES) {
        if (k.form != AFFINE) continue;
        const kept_case y_case{k.name, AFFINE, k.factor, -k.offset};
        for (double x : xs) {
            const approximation a = approximate(x);
            const vector_2D_type point =
                Zel_checked_trig_point(a.sine, a.cosine, x, sine, cosine, {k.offset, -k.offset}, k.factor);
            ASSERT_EQ(bits(point.x), bits(keep(k, std::sin(x)))) << k.name << ", x of " << x;
            ASSERT_EQ(bits(point.y), bits(keep(y_case, std::cos(x)))) << k.name << ", y of " << x;
        }
    }
}

// The cases the check must hand to the library, each still giving the library's result: zero of
// either sign (the margin straddles the sign), a sine on a rounding midpoint of the float, a
// swing whose sign decides a zero, arguments beyond the limit, infinities and NaN.
TEST(CheckedTrig, FallBackCasesCallTheLibraryAndKeepItsResult) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // x with sin x within 1e-16 of the midpoint between two floats near 0.3 and 0.9.
    std::vector<double> midpoints;
    for (float f : {0.3f, 0.9f, 1e-5f}) {
        const double midpoint = (static_cast<double>(f) + std::nextafter(f, 2.0f)) / 2;
        midpoints.push_back(std::asin(midpoint));
    }
    struct fall_back_case {
        double x;
        double factor;
    };
    std::vector<fall_back_case> cases = {{0.0, 1.0},       {-0.0, 1.0}, {0.0, -3.0},
                                         {-0.0, 0.0},      {M_PI, 1.0}, {-M_PI, -0.0},
                                         {1e7, 1.0},       {-3e6, 2.0}, {infinity, 1.0},
                                         {-infinity, 1.0}, {nan, 1.0},  {ZEL_CHECKED_TRIG_LIMIT * 1.5, 1.0}};
    for (double x : midpoints) cases.push_back({x, 1.0});
    for (const fall_back_case& c : cases) {
        int library_calls = 0;
        const approximation a = approximate(c.x);
        const double factor = c.factor;
        const kept_case swing{"swing", SCALED, factor, 0.0f};
        const auto sine = [&library_calls](double y) { return ++library_calls, std::sin(y); };
        EXPECT_EQ(bits(checked(swing, a.sine, c.x, sine)), bits(keep(swing, std::sin(c.x)))) << c.x;
        EXPECT_EQ(library_calls, 1) << c.x << " times " << c.factor;
    }
}

// The check is exact only where the kept expression is monotone in the value over the margin:
// on a fine grid across [a - M, a + M] (and just outside), each kept expression of a frame never
// turns back in the order of floats (-0 before +0), for values of either sign and near zero.
TEST(CheckedTrig, KeptExpressionsAreMonotoneOverTheMargin) {
    std::vector<double> centres = {0.0, 1e-13, -1e-13, 0.5, -0.5, 0.999999999, -1.0, 1e-6};
    for (const double x : arguments_of(ARGUMENT_CLASSES[4], 300)) centres.push_back(std::sin(x));
    constexpr int STEPS = 64;
    for (const kept_case& k : KEPT_CASES) {
        for (double centre : centres) {
            const double low = centre - 1.5 * ZEL_CHECKED_TRIG_MARGIN;
            const double step = 3.0 * ZEL_CHECKED_TRIG_MARGIN / STEPS;
            int64_t first = order(keep(k, low));
            int64_t previous = first;
            int direction = 0;
            for (int i = 1; i <= STEPS; ++i) {
                const int64_t now = order(keep(k, low + i * step));
                const int change = now > previous ? 1 : now < previous ? -1 : 0;
                if (change != 0 && direction == 0) direction = change;
                ASSERT_TRUE(change == 0 || change == direction) << k.name << " at " << centre;
                previous = now;
            }
            // A sign change of the value (zero inside the grid) shows up for a zero factor too.
            if (low < 0 && low + STEPS * step > 0 && k.form != AFFINE) {
                EXPECT_NE(first, previous) << k.name << " at " << centre;
            }
        }
    }
}

}  // namespace
