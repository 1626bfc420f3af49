// Checked fast sine and cosine: a polynomial approximation, two arguments at a time (SSE2 on
// x86-64, WebAssembly SIMD where the page is built with it, plain doubles elsewhere), whose
// result the caller only keeps when it cannot differ from the C library's.
//
// Why the check is exact. Let f be what the caller keeps of a sine or cosine s (say, the float
// nearest amplitude * s), a the approximation and M the margin. When f(a - M) and f(a + M) are
// the same float bit for bit (-0 and +0 differ), every value between them has that same f,
// provided f is monotone over [a - M, a + M]; and the library's s lies in that interval when
//   |approximation - true value| + |library - true value| <= M - (rounding of a - M, a + M).
// The approximation is within 2^-49 of the true value for |x| <= ZEL_CHECKED_TRIG_LIMIT (the
// reduction's error stays near 2^-52, the polynomials' truncation under 2^-54); the bound the
// exactness rests on is that the library is within 2^-45 of the true value there. glibc and
// musl (the page) claim less than one unit in the last place (2^-52 at most for |s| <= 1); a
// library that reduces with a 66-bit pi, as x87 code does, stays near 2^-47 at 2^20 radians.
// The tests compare the approximation with the library on every kind of argument a frame takes.
// Outside the limit, for infinities and for NaN, the caller is told to call the library.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/Zel_lanes.h"
#include "core/Zel_types.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

// Far above the approximation's error, far below a float's step near one.
constexpr double ZEL_CHECKED_TRIG_MARGIN = 0x1p-40;
// Beyond this the reduction's multiples of pi/2 no longer multiply exactly.
constexpr double ZEL_CHECKED_TRIG_LIMIT = 0x1p20;

namespace zel_checked_trig {

// pi/2 in three pieces: the first two hold 33 significant bits each, so that k times either is
// exact for |k| < 2^20, and x - k * PIO2_1 is exact near x (the two are within a factor of 2).
constexpr double PIO2_1 = 0x1.921fb544p+0;
constexpr double PIO2_2 = 0x1.0b4611a6p-34;
constexpr double PIO2_3 = 0x1.3198a2e037073p-69;
constexpr double TWO_OVER_PI = 0.6366197723675814;
// Adding 1.5 * 2^52 rounds to an integer, which then sits in the low bits of the sum's pattern.
constexpr double ROUNDING_SHIFTER = 0x1.8p52;

// Taylor coefficients of sin r / r and cos r in r^2, up to r^15 and r^16: on |r| <= pi/4 the
// first term left out is under 5e-17 and 3e-18.
constexpr double S1 = -1.0 / 6.0;
constexpr double S2 = 1.0 / 120.0;
constexpr double S3 = -1.0 / 5040.0;
constexpr double S4 = 1.0 / 362880.0;
constexpr double S5 = -1.0 / 39916800.0;
constexpr double S6 = 1.0 / 6227020800.0;
constexpr double S7 = -1.0 / 1307674368000.0;
constexpr double C1 = -1.0 / 2.0;
constexpr double C2 = 1.0 / 24.0;
constexpr double C3 = -1.0 / 720.0;
constexpr double C4 = 1.0 / 40320.0;
constexpr double C5 = -1.0 / 3628800.0;
constexpr double C6 = 1.0 / 479001600.0;
constexpr double C7 = -1.0 / 87178291200.0;
constexpr double C8 = 1.0 / 20922789888000.0;

// Two doubles in the machine's vector unit, with the few operations of its own the
// approximation needs beside the lanes' arithmetic.
using lanes = Zel_lanes;
inline lanes load(double a, double b) {
    return Zel_lanes_of(a, b);
}
inline lanes splat(double a) {
    return Zel_lanes_splat(a);
}
#if defined(__SSE2__)
// The sign bit of each lane set where the lane's integer (the shifter's low bits) has `bit`.
inline lanes sign_where_bit(lanes shifted, int bit) {
    const __m128i pattern = _mm_castpd_si128(shifted.v);
    return {_mm_castsi128_pd(_mm_slli_epi64(_mm_srli_epi64(pattern, bit), 63))};
}
// All ones in each lane whose integer is odd.
inline lanes mask_where_odd(lanes shifted) {
    const __m128i low = _mm_srai_epi32(_mm_slli_epi32(_mm_castpd_si128(shifted.v), 31), 31);
    return {_mm_castsi128_pd(_mm_shuffle_epi32(low, _MM_SHUFFLE(2, 2, 0, 0)))};
}
inline lanes flip_sign(lanes a, lanes sign) {
    return {_mm_xor_pd(a.v, sign.v)};
}
// b where the mask is set, a elsewhere.
inline lanes select(lanes mask, lanes a, lanes b) {
    return {_mm_or_pd(_mm_and_pd(mask.v, b.v), _mm_andnot_pd(mask.v, a.v))};
}
inline void store(lanes a, double out[2]) {
    _mm_storeu_pd(out, a.v);
}
// Each lane rounded to float; true when the two floats have the same bits (the first in *f).
inline bool same_float_lanes(lanes a, float* f) {
    const uint64_t both = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_castps_si128(_mm_cvtpd_ps(a.v))));
    const uint32_t first = static_cast<uint32_t>(both);
    std::memcpy(f, &first, sizeof *f);
    return first == static_cast<uint32_t>(both >> 32);
}
// Both pairs rounded to float; true when each pair's two floats have the same bits (the first of
// each in *f).
inline bool same_float_pairs(lanes a, lanes b, vector_2D_type* f) {
    const __m128 all = _mm_movelh_ps(_mm_cvtpd_ps(a.v), _mm_cvtpd_ps(b.v));
    const __m128i bits = _mm_castps_si128(all);
    const __m128i swapped = _mm_shuffle_epi32(bits, _MM_SHUFFLE(2, 3, 0, 1));
    const double firsts = _mm_cvtsd_f64(_mm_castsi128_pd(_mm_shuffle_epi32(bits, _MM_SHUFFLE(3, 1, 2, 0))));
    std::memcpy(f, &firsts, sizeof *f);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(bits, swapped)) == 0xFFFF;
}
#elif defined(__wasm_simd128__)
inline lanes sign_where_bit(lanes shifted, int bit) {
    return {wasm_i64x2_shl(wasm_u64x2_shr(shifted.v, bit), 63)};
}
inline lanes mask_where_odd(lanes shifted) {
    return {wasm_i64x2_shr(wasm_i64x2_shl(shifted.v, 63), 63)};
}
inline lanes flip_sign(lanes a, lanes sign) {
    return {wasm_v128_xor(a.v, sign.v)};
}
inline lanes select(lanes mask, lanes a, lanes b) {
    return {wasm_v128_bitselect(b.v, a.v, mask.v)};
}
inline void store(lanes a, double out[2]) {
    wasm_v128_store(out, a.v);
}
inline bool same_float_lanes(lanes a, float* f) {
    const v128_t floats = wasm_f32x4_demote_f64x2_zero(a.v);
    const uint32_t first = wasm_i32x4_extract_lane(floats, 0);
    std::memcpy(f, &first, sizeof *f);
    return first == static_cast<uint32_t>(wasm_i32x4_extract_lane(floats, 1));
}
inline bool same_float_pairs(lanes a, lanes b, vector_2D_type* f) {
    const v128_t all =
        wasm_i32x4_shuffle(wasm_f32x4_demote_f64x2_zero(a.v), wasm_f32x4_demote_f64x2_zero(b.v), 0, 1, 4, 5);
    const v128_t swapped = wasm_i32x4_shuffle(all, all, 1, 0, 3, 2);
    *f = {wasm_f32x4_extract_lane(all, 0), wasm_f32x4_extract_lane(all, 2)};
    return wasm_i32x4_all_true(wasm_i32x4_eq(all, swapped));
}
#else
inline uint64_t bits_of(double a) {
    uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    return bits;
}
inline double double_of(uint64_t bits) {
    double a;
    std::memcpy(&a, &bits, sizeof a);
    return a;
}
inline lanes sign_where_bit(lanes shifted, int bit) {
    return {
        {double_of((bits_of(shifted.v[0]) >> bit) << 63), double_of((bits_of(shifted.v[1]) >> bit) << 63)}};
}
inline lanes mask_where_odd(lanes shifted) {
    return {{double_of(0 - (bits_of(shifted.v[0]) & 1)), double_of(0 - (bits_of(shifted.v[1]) & 1))}};
}
inline lanes flip_sign(lanes a, lanes sign) {
    return {
        {double_of(bits_of(a.v[0]) ^ bits_of(sign.v[0])), double_of(bits_of(a.v[1]) ^ bits_of(sign.v[1]))}};
}
inline lanes select(lanes mask, lanes a, lanes b) {
    const auto pick = [](double m, double x, double y) {
        return double_of((bits_of(m) & bits_of(y)) | (~bits_of(m) & bits_of(x)));
    };
    return {{pick(mask.v[0], a.v[0], b.v[0]), pick(mask.v[1], a.v[1], b.v[1])}};
}
inline void store(lanes a, double out[2]) {
    out[0] = a.v[0];
    out[1] = a.v[1];
}
inline bool same_float_lanes(lanes a, float* f) {
    const float first = static_cast<float>(a.v[0]);
    const float second = static_cast<float>(a.v[1]);
    uint32_t bits_first, bits_second;
    std::memcpy(&bits_first, &first, sizeof bits_first);
    std::memcpy(&bits_second, &second, sizeof bits_second);
    *f = first;
    return bits_first == bits_second;
}
inline bool same_float_pairs(lanes a, lanes b, vector_2D_type* f) {
    const bool same_a = same_float_lanes(a, &f->x);
    const bool same_b = same_float_lanes(b, &f->y);
    return same_a && same_b;
}
#endif

// Sine and cosine of x = k pi/2 + r: r's sine and cosine polynomials, swapped for odd k and
// negated as k's quadrant says.
inline void approximate(lanes x, lanes* sine, lanes* cosine) {
    const lanes shifted = x * splat(TWO_OVER_PI) + splat(ROUNDING_SHIFTER);
    const lanes k = shifted - splat(ROUNDING_SHIFTER);
    const lanes r = ((x - k * splat(PIO2_1)) - k * splat(PIO2_2)) - k * splat(PIO2_3);
    const lanes r2 = r * r;
    const lanes sine_poly =
        r + r * r2 *
                (splat(S1) +
                 r2 * (splat(S2) +
                       r2 * (splat(S3) +
                             r2 * (splat(S4) + r2 * (splat(S5) + r2 * (splat(S6) + r2 * splat(S7)))))));
    const lanes cosine_poly =
        splat(1.0) +
        r2 * (splat(C1) +
              r2 * (splat(C2) +
                    r2 * (splat(C3) +
                          r2 * (splat(C4) +
                                r2 * (splat(C5) + r2 * (splat(C6) + r2 * (splat(C7) + r2 * splat(C8))))))));
    const lanes odd = mask_where_odd(shifted);
    // sin: S, C, -S, -C for k mod 4 = 0..3; cos: C, -S, -C, S.
    *sine = flip_sign(select(odd, sine_poly, cosine_poly), sign_where_bit(shifted, 1));
    const lanes shifted_by_one = shifted + splat(1.0);
    *cosine = flip_sign(select(odd, cosine_poly, sine_poly), sign_where_bit(shifted_by_one, 1));
}

// The margin's two ends around an approximation, one in each lane (a - M is a + -M, bit for bit).
inline lanes margin_ends(double approximation) {
    return splat(approximation) + load(-ZEL_CHECKED_TRIG_MARGIN, ZEL_CHECKED_TRIG_MARGIN);
}

}  // namespace zel_checked_trig

// Approximate sines and cosines of two arguments (any lane may be out of range: the check
// below sends it to the library).
inline void Zel_approximate_sine_cosine_2(double x0, double x1, double sine[2], double cosine[2]) {
    using namespace zel_checked_trig;
    lanes s, c;
    approximate(load(x0, x1), &s, &c);
    store(s, sine);
    store(c, cosine);
}

inline bool Zel_checked_trig_in_range(double x) {
    return x >= -ZEL_CHECKED_TRIG_LIMIT && x <= ZEL_CHECKED_TRIG_LIMIT;
}

// The two kept expressions of the frame, for the library's value v of sin x or cos x
// (`library(x)`): the float nearest factor * v, and the float nearest offset + v * factor. Each is
// computed from the approximation when both ends of the margin around it round to the same
// float. Both are monotone in v for a fixed factor and offset (either way, -0 before +0): a
// correctly rounded product, a correctly rounded sum and the rounding to float each are, and so
// is their chain; without an offset the sign of a zero product is the sign of v times the
// factor's, which is why the two forms are kept apart (0 + -0 would be +0).
template <typename Library>
inline float Zel_checked_trig_scaled(double approximation, double x, Library library, double factor) {
    using namespace zel_checked_trig;
    float kept;
    if (same_float_lanes(splat(factor) * margin_ends(approximation), &kept) && Zel_checked_trig_in_range(x))
        return kept;
    return static_cast<float>(factor * library(x));
}

template <typename Library>
inline float Zel_checked_trig_affine(double approximation, double x, Library library, double offset,
                                     double factor) {
    using namespace zel_checked_trig;
    float kept;
    if (same_float_lanes(splat(offset) + margin_ends(approximation) * splat(factor), &kept) &&
        Zel_checked_trig_in_range(x))
        return kept;
    return static_cast<float>(offset + library(x) * factor);
}

// The point offset + (sin x, cos x) * factor, each coordinate the float nearest it, from the
// approximations of both: the two checks of Zel_checked_trig_affine in one. Where the pair cannot
// be told, each coordinate is checked alone, so the library is called for those that need it and
// each as its own function: a sine and a cosine called together may be merged into one sincos
// call, which on some systems (mingw-w64) gives other bits than the two functions.
template <typename Sine, typename Cosine>
inline vector_2D_type Zel_checked_trig_point(double sine, double cosine, double x, Sine library_sine,
                                             Cosine library_cosine, vector_2D_type offset, double factor) {
    using namespace zel_checked_trig;
    const lanes scale = splat(factor);
    vector_2D_type kept;
    if (same_float_pairs(splat(offset.x) + margin_ends(sine) * scale,
                         splat(offset.y) + margin_ends(cosine) * scale, &kept) &&
        Zel_checked_trig_in_range(x))
        return kept;
    return {Zel_checked_trig_affine(sine, x, library_sine, offset.x, factor),
            Zel_checked_trig_affine(cosine, x, library_cosine, offset.y, factor)};
}
