#pragma once

namespace quorvane::lanes
{
/** Whether the transcendental functions evaluate each lane with the C library
    (exact: the same bits as scalar code) or with vector functions (fast). */
enum class MathMode
{
    exact,
    fast
};
} // namespace quorvane::lanes
