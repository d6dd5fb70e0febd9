/*
 * Defines the single Constants table that VectorMath.h's four-lane functions read from memory,
 * filling each Constant or DoubleConstant with one plain number from VectorMathCoefficients.h,
 * repeated in all four slots.
 */
#include "VectorMath.h"
#include "VectorMathCoefficients.h"

namespace quorvane::lanes::detail
{
namespace
{
// There are two overloads, so each coefficient's own type picks a float or a double constant.
constexpr Constant all (float x) noexcept { return { { x, x, x, x } }; }
constexpr DoubleConstant all (double x) noexcept { return { { x, x, x, x } }; }
} // namespace

namespace c = coefficients;

// Brace initialisation assigns by position, so these lines must follow the member order of
// Constants exactly.
const Constants constants {
    { all (c::expP[0]), all (c::expP[1]), all (c::expP[2]), all (c::expP[3]), all (c::expP[4]), all (c::expP[5]) },
    { all (c::exp2P[0]), all (c::exp2P[1]), all (c::exp2P[2]), all (c::exp2P[3]), all (c::exp2P[4]), all (c::exp2P[5]) },
    { all (c::tanhP[0]), all (c::tanhP[1]), all (c::tanhP[2]), all (c::tanhP[3]), all (c::tanhP[4]) },
    { all (c::tanhQ[0]), all (c::tanhQ[1]), all (c::tanhQ[2]), all (c::tanhQ[3]), all (c::tanhQ[4]) },
    { all (c::sinP[0]), all (c::sinP[1]), all (c::sinP[2]), all (c::sinP[3]), all (c::sinP[4]) },
    { all (c::log2Q[0]), all (c::log2Q[1]), all (c::log2Q[2]), all (c::log2Q[3]) },
    all (c::one),
    all (c::roundingShift),
    all (c::log2e),
    all (c::ln2Hi),
    all (c::ln2Lo),
    all (c::expLowest),
    all (c::expHighest),
    all (c::tanhLargest),
    all (c::signBit),
    all (c::invPi),
    all (c::piA),
    all (c::piB),
    all (c::piC),
    all (c::sinExactRange),
};
} // namespace quorvane::lanes::detail
