// Prints one line per wide kernel: a hash of the bits it writes with the
// plug-in's own (fast) vector math over fixed inputs. Every width this
// processor has must give the same lines (the program fails otherwise), and
// so must another processor family: tests/dsp/wide/check-neon.sh runs this
// program built for 64-bit ARM under an emulator and compares. Framework-free,
// so it builds with nothing but a cross compiler and xsimd's headers.

#include "dsp/WideKernels.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using quorvane::dsp::wide::Kernels;
constexpr int length = 4099; // not a whole number of any width's vectors
constexpr auto fast = quorvane::lanes::MathMode::fast;

/** Numbers in [-range, range) from a fixed linear congruential sequence, with
    the edge cases the stages must agree on at the start. */
std::vector<float> signal (float range, std::uint32_t seed)
{
    std::vector<float> x { 0.0f, -0.0f, 1.0f, -1.0f, range, -range, 1.0e-3f, -7.5f, 7.5f };
    while (x.size() < (size_t) length)
    {
        seed = seed * 1664525u + 1013904223u;
        x.push_back (range * ((float) (seed >> 8) / 8388608.0f - 1.0f));
    }
    return x;
}

std::string fingerprint (const std::vector<float>& x)
{
    std::uint64_t hash = 1469598103934665603u; // FNV-1a over the bits
    for (auto value : x)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        for (int byte = 0; byte < 4; ++byte)
            hash = (hash ^ ((bits >> (8 * byte)) & 0xff)) * 1099511628211u;
    }
    char text[17];
    std::snprintf (text, sizeof text, "%016llx", (unsigned long long) hash);
    return text;
}

// Each kernel runs on a padded copy (the chain steps compute whole vectors).
template <typename Run>
std::string run (float range, std::uint32_t seed, Run&& step)
{
    auto x = signal (range, seed);
    x.resize ((size_t) length + 16, 0.0f);
    step (x.data());
    x.resize ((size_t) length);
    return fingerprint (x);
}

std::string fingerprints (const Kernels& k)
{
    std::string lines;
    const char* colours[] = { "Warm", "Tube", "Tape", "Amp", "Destroy" };
    for (int colour = 0; colour < 5; ++colour)
        for (float drive : { 0.5f, 4.0f })
            lines += std::string ("colour ") + colours[colour] + " drive " + std::to_string (drive) + " "
                     + run (2.0f, 1u + (std::uint32_t) colour, [&] (float* x)
                            { k.colour (x, length, (quorvane::DistortionColour) colour, drive, fast); })
                     + "\n";
    lines += "gain " + run (2.0f, 7u, [&] (float* x) { k.applyGain (x, length, 1.7f); }) + "\n";
    const auto envelope = signal (1.0f, 8u);
    std::vector<float> paddedEnvelope (envelope.begin(), envelope.end());
    paddedEnvelope.resize ((size_t) length + 16, 0.0f);
    for (auto& e : paddedEnvelope)
        e = e < 0.0f ? -4.0f * e : e; // levels up to 4
    lines += "gain law " + run (2.0f, 9u, [&] (float* x) { k.applyGainLaw (x, paddedEnvelope.data(), length, { 0.354813f, 2.818383f, -0.875f }, fast); }) + "\n";
    lines += "soft clip " + run (3.0f, 10u, [&] (float* x) { k.softClip (x, length, 1.9952623f); }) + "\n";
    return lines;
}
} // namespace

int main()
{
    std::string first;
    for (const auto* kernels : quorvane::dsp::wide::available())
    {
        if (kernels == nullptr)
            continue;
        const auto lines = fingerprints (*kernels);
        if (first.empty())
            first = lines;
        else if (lines != first)
        {
            std::fprintf (stderr, "%s gives other bits than %s:\n%s", kernels->name, quorvane::dsp::wide::available()[0]->name,
                          lines.c_str());
            return 1;
        }
    }
    std::fputs (first.c_str(), stdout);
    return first.empty() ? 1 : 0;
}
