#pragma once
// The opacity of one step of a ray in single precision, eight samples side by side: a
// sample's opacity per millimetre p gives the step of dt millimetres the opacity
// 1 − (1 − p)^dt. The still frame takes it in double as −expm1(dt · log1p(−p)); here
// log1p and expm1 are short polynomials on the lanes of a vector, with no call and no
// table, for the interactive frames (ray_march_floats.h).
//
// Exact at the ends: p = 0 gives the opacity 0 and the transparency 1, p ≥ 1 the opacity
// 1 and the transparency 0. In between, the opacity is within 3e-7 times the double
// form's value of it (an opacity below the smallest normal float may come out as 0), the
// transparency within 1.5e-7 of 1 minus it (tests/core/volume/ray_step_opacity_test.cpp).
#include <cstdint>

namespace varnholt {

using RayFloats = float __attribute__((vector_size(32)));
using RayInts = std::int32_t __attribute__((vector_size(32)));

/// A step's opacity and its transparency 1 − opacity, each computed so that neither
/// loses the precision of a small value to the other.
struct RayStepOpacity {
    RayFloats opacity;
    RayFloats transparency;
};

namespace ray_step_opacity_detail {

/// log((1 + s) / (1 − s)) = 2 atanh(s) for |s| ≤ 1/3, as 2s (1 + s²/3 + s⁴/5 + … + s¹⁴/15).
[[gnu::always_inline]] inline RayFloats logSeries(RayFloats s) {
    const RayFloats s2 = s * s;
    RayFloats sum = RayFloats{} + 1.0f / 15;
    sum = sum * s2 + 1.0f / 13;
    sum = sum * s2 + 1.0f / 11;
    sum = sum * s2 + 1.0f / 9;
    sum = sum * s2 + 1.0f / 7;
    sum = sum * s2 + 1.0f / 5;
    sum = sum * s2 + 1.0f / 3;
    return 2.0f * s + 2.0f * s * (s2 * sum);
}

/// log1p(−p) for 0 ≤ p < 1. Up to p = 0.5 from s = −p / (2 − p), which keeps a small
/// p's precision; above, 1 − p is exact and is split into 2^e · m, m within √½ … √2.
[[gnu::always_inline]] inline RayFloats logOfTransparency(RayFloats p) {
    const RayFloats small = logSeries(-p / (2.0f - p));
    const RayFloats x = 1.0f - p;
    RayInts bits;
    __builtin_memcpy(&bits, &x, sizeof bits);
    // Exponent of x relative to √½ (0x3f3504f3), so that m = x / 2^e lies in √½ … √2.
    const RayInts e = ((bits - 0x3f3504f3) >> 23);
    const RayInts mantissaBits = bits - (e << 23);
    RayFloats m;
    __builtin_memcpy(&m, &mantissaBits, sizeof m);
    constexpr float kLn2 = 0.693147180559945f;
    const RayFloats large = logSeries((m - 1.0f) / (m + 1.0f)) + __builtin_convertvector(e, RayFloats) * kLn2;
    return p <= 0.5f ? small : large;
}

/// expm1(r) for |r| ≤ ln 2 / 2.
[[gnu::always_inline]] inline RayFloats expm1Series(RayFloats r) {
    RayFloats sum = RayFloats{} + 1.0f / 40320;
    sum = sum * r + 1.0f / 5040;
    sum = sum * r + 1.0f / 720;
    sum = sum * r + 1.0f / 120;
    sum = sum * r + 1.0f / 24;
    sum = sum * r + 1.0f / 6;
    sum = sum * r + 0.5f;
    return r + r * (r * sum);
}

}  // namespace ray_step_opacity_detail

/// The opacity of a step of dt millimetres (dt > 0, finite) for each lane's opacity per
/// millimetre p (0 ≤ p; lanes with p ≥ 1 are opaque).
[[gnu::always_inline]] inline RayStepOpacity rayStepOpacity(RayFloats p, float dt) {
    using namespace ray_step_opacity_detail;
    const RayInts opaque = p >= 1;
    const RayFloats y = dt * logOfTransparency(opaque ? RayFloats{} : p);  // ≤ 0
    // y = n ln 2 + r with |r| ≤ ln 2 / 2; ln 2 in two parts, so that n ln 2 is exact.
    constexpr float kLn2High = 0.693145751953125f, kLn2Low = 1.428606765330187e-06f;
    constexpr float kInverseLn2 = 1.44269504088896f;
    const RayFloats clamped = y < -87.0f ? RayFloats{} - 87.0f : y;
    const RayFloats n = __builtin_convertvector(__builtin_convertvector(clamped * kInverseLn2 - 0.5f, RayInts),
                                                RayFloats);  // round to nearest, y ≤ 0
    const RayFloats r = (clamped - n * kLn2High) - n * kLn2Low;
    const RayFloats e = expm1Series(r);
    const RayInts scaleBits = (__builtin_convertvector(n, RayInts) + 127) << 23;
    RayFloats scale;
    __builtin_memcpy(&scale, &scaleBits, sizeof scale);
    RayFloats transparency = (1.0f + e) * scale;
    RayFloats opacity = n == 0 ? -e : 1.0f - transparency;
    const RayInts vanishes = opaque | (y < -87.0f);
    transparency = vanishes ? RayFloats{} : transparency;
    opacity = vanishes ? RayFloats{} + 1.0f : opacity;
    return {opacity, transparency};
}

}  // namespace varnholt
