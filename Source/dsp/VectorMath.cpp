#include "VectorMath.h"

namespace quorvane::lanes::detail
{
namespace
{
constexpr Constant all (float x) noexcept { return { { x, x, x, x } }; }
constexpr DoubleConstant all (double x) noexcept { return { { x, x, x, x } }; }
} // namespace

const Constants constants {
    { all (1.0f), all (5.000000015e-01f), all (1.666650451e-01f), all (4.166645659e-02f), all (8.369231538e-03f),
      all (1.393436578e-03f) },
    { all (6.931471880e-01f), all (2.402265076e-01f), all (5.550357081e-02f), all (9.618081955e-03f),
      all (1.339088084e-03f), all (1.545340742e-04f) },
    { all (0.99999997524926665), all (0.13360381193366638), all (0.003471178595862285),
      all (2.0212807000796197e-05), all (1.2817742862019208e-08) },
    { all (1.0), all (0.46693690713791203), all (0.025783823977892955), all (0.00032459357354408015),
      all (7.5541216623632493e-07) },
    { all (-1.666666666e-01f), all (8.333332769e-03f), all (-1.984108651e-04f), all (2.753645944e-06f),
      all (-2.408009509e-08f) },
    { all (2.885390080e+00f), all (9.617988388e-01f), all (5.767151860e-01f), all (4.317176975e-01f) },
    all (1.0f),
    all (12582912.0f), // 1.5 * 2^23
    all (1.44269504088896341f),
    all (0.693145751953125f),
    all (1.428606820309417232e-6f),
    all (-104.0f),
    all (89.0f),
    all (9.0109f),
    all (-0.0f),
    all (0.318309886183790671f),
    all (3.140625f),
    all (9.67502593994140625e-4f),
    all (1.509957990978376432e-7f),
    all (fastSinExactRange),
};
} // namespace quorvane::lanes::detail
