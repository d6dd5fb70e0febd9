#include "../WideKernels.h"

#include <xsimd/config/xsimd_cpuid.hpp>

namespace quorvane::dsp::wide
{
#if defined(__aarch64__) || defined(_M_ARM64)
const Kernels& kernelsNeon() noexcept;

namespace
{
// NEON is part of every 64-bit ARM processor; there is nothing to choose.
std::array<const Kernels*, 3> findAvailable() noexcept { return { &kernelsNeon(), nullptr, nullptr }; }
const Kernels& baseline() noexcept { return kernelsNeon(); }
} // namespace
#else
const Kernels& kernelsSse2() noexcept;
const Kernels& kernelsAvx2() noexcept;
const Kernels& kernelsAvx512() noexcept;

namespace
{
std::array<const Kernels*, 3> findAvailable() noexcept
{
    const auto cpu = xsimd::available_architectures();
    return { &kernelsSse2(), cpu.fma3_avx2 ? &kernelsAvx2() : nullptr, cpu.avx512f ? &kernelsAvx512() : nullptr };
}
const Kernels& baseline() noexcept { return kernelsSse2(); }
} // namespace
#endif

const std::array<const Kernels*, 3>& available() noexcept
{
    // Looked up on first use, which prepare() makes sure is off the audio thread.
    static const auto found = findAvailable();
    return found;
}

const Kernels& widest() noexcept
{
    const auto& all = available();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (*it != nullptr)
            return **it;
    return baseline();
}

const Kernels* withWidth (int width) noexcept
{
    for (const auto* k : available())
        if (k != nullptr && k->width == width)
            return k;
    return nullptr;
}
} // namespace quorvane::dsp::wide
