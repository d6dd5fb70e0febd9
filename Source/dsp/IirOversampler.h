#pragma once

#include "HalfBand.h"

#include <algorithm>
#include <vector>

namespace quorvane::dsp
{
/** The half-band design of stage `stage` (0 from the host's rate to twice
    it, 1 the next, ...): each stage passes 20 kHz and rejects everything that
    would fold back below it. The first stage's transition band is the gap
    between 20 kHz and the host's Nyquist frequency mirrored; later stages run
    at rates where that gap is wide, so they need only two or three sections. */
inline HalfBandDesign iirStageDesign (int stage, double hostRate) noexcept
{
    constexpr double attenuationDb = 90.0, keptBandHz = 20000.0;
    const auto stageRate = hostRate * (double) (2 << stage);
    const auto transition = std::clamp (0.5 - 2.0 * keptBandHz / stageRate, 0.02, 0.45);
    return HalfBandDesign::make (attenuationDb, transition);
}

/** A cascade of half-band stages raising the rate by 2, 4 or 8 and bringing
    it back. A signal is taken up with upsample(), processed in place at the
    higher rate, and brought down with downsample(). Memory is allocated in
    prepare() only. `Stage` has upsample (in, out, n), downsample (in, out, n)
    (in place allowed) and reset(). */
template <typename T, typename Stage>
class HalfBandCascade
{
public:
    static constexpr int maxFactor = 8;

    /** Factor 1 passes the signal through untouched. `design (up, down,
        stage)` sets up the two directions of each stage, from the host's
        rate up. */
    template <typename Design>
    void prepare (int newFactor, int maxBlockSize, Design&& design)
    {
        factor = 1;
        numStages = 0;
        while (factor < newFactor && factor < maxFactor)
        {
            design (up[(size_t) numStages], down[(size_t) numStages], numStages);
            factor *= 2;
            ++numStages;
        }
        capacity = std::max (1, maxBlockSize);
        for (auto& buffer : buffers)
            buffer.assign ((size_t) (capacity * factor), splat<T> (0.0f));
        reset();
    }

    void reset() noexcept
    {
        for (int s = 0; s < numStages; ++s)
        {
            up[(size_t) s].reset();
            down[(size_t) s].reset();
        }
    }

    int getFactor() const noexcept { return factor; }
    int getMaxBlockSize() const noexcept { return capacity; }

    /** numSamples (at most the prepared block size) at the host's rate in;
        the factor times as many at the higher rate out, in storage the
        cascade owns until the next call. */
    T* upsample (const T* in, int numSamples) noexcept
    {
        jassert (numSamples <= capacity);
        if (numStages == 0)
        {
            std::copy (in, in + numSamples, buffers[0].data());
            return buffers[0].data();
        }
        const T* source = in;
        T* target = nullptr;
        for (int s = 0; s < numStages; ++s)
        {
            target = buffers[(size_t) (s % 2)].data();
            up[(size_t) s].upsample (source, target, numSamples << s);
            source = target;
        }
        return target;
    }

    /** Brings the signal upsample() returned, processed in place, back to
        numSamples at the host's rate. */
    void downsample (T* out, int numSamples) noexcept
    {
        if (numStages == 0)
        {
            std::copy (buffers[0].data(), buffers[0].data() + numSamples, out);
            return;
        }
        auto* x = buffers[(size_t) ((numStages - 1) % 2)].data();
        for (int s = numStages - 1; s > 0; --s)
            down[(size_t) s].downsample (x, x, numSamples << s);
        down[0].downsample (x, out, numSamples);
    }

private:
    std::array<Stage, 3> up, down;
    std::array<std::vector<T>, 2> buffers;
    int factor = 1, numStages = 0, capacity = 0;
};

/** The IIR cascade: minimum phase, a few samples of delay. `Stage` is
    HalfBand<T>, or PairedHalfBand for two signals in frames. */
template <typename T, typename Stage = HalfBand<T>>
class IirOversampler : public HalfBandCascade<T, Stage>
{
public:
    void prepare (int newFactor, int maxBlockSize, double hostRate)
    {
        HalfBandCascade<T, Stage>::prepare (newFactor, maxBlockSize,
                                            [hostRate] (Stage& upStage, Stage& downStage, int stage)
                                            {
                                                const auto design = iirStageDesign (stage, hostRate);
                                                upStage.setDesign (design);
                                                downStage.setDesign (design);
                                            });
    }
};
} // namespace quorvane::dsp
