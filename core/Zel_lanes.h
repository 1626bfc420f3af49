// Two doubles side by side in the machine's vector unit (SSE2 on x86-64, WebAssembly SIMD where
// the page is built with it, plain doubles elsewhere). Each operation is the IEEE operation on
// each lane, correctly rounded like its scalar form (the quotient and the square root too), so a
// lane holds bit for bit what the same scalar expression gives: the physics computes a vector's
// x and y, or two parts' values, in one instruction without changing a result.
#pragma once

#include <cmath>
#include <cstring>

#include "core/Zel_types.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#if defined(__SSE2__)
struct Zel_lanes {
    __m128d v;
};
inline Zel_lanes Zel_lanes_of(double first, double second) {
    return {_mm_set_pd(second, first)};
}
inline Zel_lanes Zel_lanes_splat(double a) {
    return {_mm_set1_pd(a)};
}
// The two floats of a vector in the low half of a float register.
inline __m128 Zel_float_pair(vector_2D_type v) {
    double both;
    std::memcpy(&both, &v, sizeof both);
    return _mm_castpd_ps(_mm_set_sd(both));
}
// (x, y) of a vector, each widened to double.
inline Zel_lanes Zel_lanes_of_vector(vector_2D_type v) {
    return {_mm_cvtps_pd(Zel_float_pair(v))};
}
// (x, y) of a - b, each the float difference, widened to double.
inline Zel_lanes Zel_lanes_of_difference(vector_2D_type a, vector_2D_type b) {
    return {_mm_cvtps_pd(_mm_sub_ps(Zel_float_pair(a), Zel_float_pair(b)))};
}
// Each lane rounded to float and widened back.
inline Zel_lanes Zel_lanes_rounded_to_float(Zel_lanes a) {
    return {_mm_cvtps_pd(_mm_cvtpd_ps(a.v))};
}
// Each lane rounded to float, as x and y.
inline vector_2D_type Zel_vector_of_lanes(Zel_lanes a) {
    const double both = _mm_cvtsd_f64(_mm_castps_pd(_mm_cvtpd_ps(a.v)));
    vector_2D_type v;
    std::memcpy(&v, &both, sizeof v);
    return v;
}
inline double Zel_first_lane(Zel_lanes a) {
    return _mm_cvtsd_f64(a.v);
}
inline double Zel_second_lane(Zel_lanes a) {
    return _mm_cvtsd_f64(_mm_unpackhi_pd(a.v, a.v));
}
inline Zel_lanes operator+(Zel_lanes a, Zel_lanes b) {
    return {_mm_add_pd(a.v, b.v)};
}
inline Zel_lanes operator-(Zel_lanes a, Zel_lanes b) {
    return {_mm_sub_pd(a.v, b.v)};
}
inline Zel_lanes operator*(Zel_lanes a, Zel_lanes b) {
    return {_mm_mul_pd(a.v, b.v)};
}
inline Zel_lanes operator/(Zel_lanes a, Zel_lanes b) {
    return {_mm_div_pd(a.v, b.v)};
}
inline Zel_lanes Zel_lanes_sqrt(Zel_lanes a) {
    return {_mm_sqrt_pd(a.v)};
}
// The two lanes swapped.
inline Zel_lanes Zel_lanes_swapped(Zel_lanes a) {
    return {_mm_shuffle_pd(a.v, a.v, 1)};
}
// The first lane negated (its sign bit flipped, as unary minus does), the second kept.
inline Zel_lanes Zel_lanes_first_negated(Zel_lanes a) {
    return {_mm_xor_pd(a.v, _mm_set_pd(0.0, -0.0))};
}
#elif defined(__wasm_simd128__)
struct Zel_lanes {
    v128_t v;
};
inline Zel_lanes Zel_lanes_of(double first, double second) {
    return {wasm_f64x2_make(first, second)};
}
inline Zel_lanes Zel_lanes_splat(double a) {
    return {wasm_f64x2_splat(a)};
}
inline Zel_lanes Zel_lanes_of_vector(vector_2D_type v) {
    return {wasm_f64x2_promote_low_f32x4(wasm_f32x4_make(v.x, v.y, 0.0f, 0.0f))};
}
inline Zel_lanes Zel_lanes_of_difference(vector_2D_type a, vector_2D_type b) {
    return {wasm_f64x2_promote_low_f32x4(
        wasm_f32x4_sub(wasm_f32x4_make(a.x, a.y, 0.0f, 0.0f), wasm_f32x4_make(b.x, b.y, 0.0f, 0.0f)))};
}
inline Zel_lanes Zel_lanes_rounded_to_float(Zel_lanes a) {
    return {wasm_f64x2_promote_low_f32x4(wasm_f32x4_demote_f64x2_zero(a.v))};
}
inline vector_2D_type Zel_vector_of_lanes(Zel_lanes a) {
    const v128_t floats = wasm_f32x4_demote_f64x2_zero(a.v);
    return {wasm_f32x4_extract_lane(floats, 0), wasm_f32x4_extract_lane(floats, 1)};
}
inline double Zel_first_lane(Zel_lanes a) {
    return wasm_f64x2_extract_lane(a.v, 0);
}
inline double Zel_second_lane(Zel_lanes a) {
    return wasm_f64x2_extract_lane(a.v, 1);
}
inline Zel_lanes operator+(Zel_lanes a, Zel_lanes b) {
    return {wasm_f64x2_add(a.v, b.v)};
}
inline Zel_lanes operator-(Zel_lanes a, Zel_lanes b) {
    return {wasm_f64x2_sub(a.v, b.v)};
}
inline Zel_lanes operator*(Zel_lanes a, Zel_lanes b) {
    return {wasm_f64x2_mul(a.v, b.v)};
}
inline Zel_lanes operator/(Zel_lanes a, Zel_lanes b) {
    return {wasm_f64x2_div(a.v, b.v)};
}
inline Zel_lanes Zel_lanes_sqrt(Zel_lanes a) {
    return {wasm_f64x2_sqrt(a.v)};
}
inline Zel_lanes Zel_lanes_swapped(Zel_lanes a) {
    return {wasm_i64x2_shuffle(a.v, a.v, 1, 0)};
}
inline Zel_lanes Zel_lanes_first_negated(Zel_lanes a) {
    return {wasm_v128_xor(a.v, wasm_f64x2_make(-0.0, 0.0))};
}
#else
struct Zel_lanes {
    double v[2];
};
inline Zel_lanes Zel_lanes_of(double first, double second) {
    return {{first, second}};
}
inline Zel_lanes Zel_lanes_splat(double a) {
    return {{a, a}};
}
inline Zel_lanes Zel_lanes_of_vector(vector_2D_type v) {
    return {{v.x, v.y}};
}
inline Zel_lanes Zel_lanes_of_difference(vector_2D_type a, vector_2D_type b) {
    const float x = a.x - b.x;
    const float y = a.y - b.y;
    return {{x, y}};
}
inline Zel_lanes Zel_lanes_rounded_to_float(Zel_lanes a) {
    return {{static_cast<float>(a.v[0]), static_cast<float>(a.v[1])}};
}
inline vector_2D_type Zel_vector_of_lanes(Zel_lanes a) {
    return {static_cast<float>(a.v[0]), static_cast<float>(a.v[1])};
}
inline double Zel_first_lane(Zel_lanes a) {
    return a.v[0];
}
inline double Zel_second_lane(Zel_lanes a) {
    return a.v[1];
}
inline Zel_lanes operator+(Zel_lanes a, Zel_lanes b) {
    return {{a.v[0] + b.v[0], a.v[1] + b.v[1]}};
}
inline Zel_lanes operator-(Zel_lanes a, Zel_lanes b) {
    return {{a.v[0] - b.v[0], a.v[1] - b.v[1]}};
}
inline Zel_lanes operator*(Zel_lanes a, Zel_lanes b) {
    return {{a.v[0] * b.v[0], a.v[1] * b.v[1]}};
}
inline Zel_lanes operator/(Zel_lanes a, Zel_lanes b) {
    return {{a.v[0] / b.v[0], a.v[1] / b.v[1]}};
}
inline Zel_lanes Zel_lanes_sqrt(Zel_lanes a) {
    return {{std::sqrt(a.v[0]), std::sqrt(a.v[1])}};
}
inline Zel_lanes Zel_lanes_swapped(Zel_lanes a) {
    return {{a.v[1], a.v[0]}};
}
inline Zel_lanes Zel_lanes_first_negated(Zel_lanes a) {
    return {{-a.v[0], a.v[1]}};
}
#endif
