#pragma once

// The coefficients and constants of the lanes' own vector functions, as plain
// numbers: the four-lane functions (VectorMath.h) and the wide kernels
// (wide/OwnMath.h) are built from the same values.

namespace quorvane::lanes::coefficients
{
// Polynomials fitted (near minimax, Chebyshev) to the functions named.
// (e^r - 1) / r, |r| <= ln 2 / 2
constexpr float expP[] { 1.0f, 5.000000015e-01f, 1.666650451e-01f, 4.166645659e-02f, 8.369231538e-03f, 1.393436578e-03f };
// (2^f - 1) / f, |f| <= 1 / 2
constexpr float exp2P[] { 6.931471880e-01f, 2.402265076e-01f, 5.550357081e-02f, 9.618081955e-03f, 1.339088084e-03f, 1.545340742e-04f };
// tanh (x) / x = P (x^2) / Q (x^2), |x| <= 9.2, relative fit
constexpr double tanhP[] { 0.99999997524926665, 0.13360381193366638, 0.003471178595862285, 2.0212807000796197e-05, 1.2817742862019208e-08 };
constexpr double tanhQ[] { 1.0, 0.46693690713791203, 0.025783823977892955, 0.00032459357354408015, 7.5541216623632493e-07 };
// (sin (r) / r - 1) / r^2 in r^2, |r| <= pi / 2
constexpr float sinP[] { -1.666666666e-01f, 8.333332769e-03f, -1.984108651e-04f, 2.753645944e-06f, -2.408009509e-08f };
// log2 (m) / s in s^2, s = (m - 1) / (m + 1), m in [sqrt 1/2, sqrt 2]
constexpr float log2Q[] { 2.885390080e+00f, 9.617988388e-01f, 5.767151860e-01f, 4.317176975e-01f };

// Range reduction and limits.
constexpr float one = 1.0f;
constexpr float roundingShift = 12582912.0f;  // 1.5 * 2^23
constexpr float log2e = 1.44269504088896341f;
constexpr float ln2Hi = 0.693145751953125f;
constexpr float ln2Lo = 1.428606820309417232e-6f;
constexpr float expLowest = -104.0f;
constexpr float expHighest = 89.0f;
constexpr float tanhLargest = 9.0109f;
constexpr float signBit = -0.0f;
constexpr float invPi = 0.318309886183790671f;
constexpr float piA = 3.140625f;
constexpr float piB = 9.67502593994140625e-4f;
constexpr float piC = 1.509957990978376432e-7f;
constexpr float sinExactRange = 8192.0f;
} // namespace quorvane::lanes::coefficients
