#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// Reference material for measuring what a setting does, the same on every
// machine (seeded noise, no files): a mixed stereo programme, a drum loop, a
// voice-like source and a mono instrument with bass. Each peaks at -6 dBFS.
namespace quorvane::reference
{
enum class Material
{
    mix,   // centred kick and bass, a voice, a wide pad, spread hi-hats, an out-of-phase rumble at 60 Hz
    drums, // kick, snare and hi-hats, near the centre
    voice, // a sung vowel line on a glottal pulse through three formants, centred
    mono   // a plucked instrument over a bass line, the same in both channels
};

constexpr std::array<Material, 4> allMaterials { Material::mix, Material::drums, Material::voice, Material::mono };

constexpr double sampleRate = 48000.0;
constexpr double lengthSeconds = 6.0;
constexpr float peakLevel = 0.5f; // -6 dBFS

const char* nameOf (Material material);

/** Two channels, lengthSeconds at sampleRate, sample peak at peakLevel. */
juce::AudioBuffer<float> generate (Material material);
} // namespace quorvane::reference
