// Each factory preset against the promise its description makes, measured on
// the reference material (tools/reference-signals) as the renderer measures a
// render: loudness against the input, what the compressors do to drums, how
// mono the low end is, and whether the words match the data.
#include "AudioMeasures.h"
#include "FactoryPresets.h"
#include "Parameters.h"
#include "ReferenceSignals.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <iostream>
#include <map>

using namespace quorvane::presets;
using quorvane::reference::Material;
namespace measure = quorvane::measure;

namespace
{
// Size of the blocks that render feeds to the processor.
constexpr int blockSize = 512;

// Each material is generated once and kept in a function-local map for the rest of the run.
// Callers get a reference, and render copies it before processing.
const juce::AudioBuffer<float>& input (Material material)
{
    static std::map<Material, juce::AudioBuffer<float>> cache;
    auto found = cache.find (material);
    if (found == cache.end())
        found = cache.emplace (material, quorvane::reference::generate (material)).first;
    return found->second;
}

// Throws instead of returning null, so a preset missing from the list fails the test that asks for
// it.
const Preset& preset (const juce::String& name)
{
    const auto* found = findPreset (factoryPresets(), name);
    if (found == nullptr)
        throw std::runtime_error (("no preset " + name).toStdString());
    return *found;
}

// A fresh processor per render keeps state from carrying over between presets, and the preset is
// applied before prepareToPlay. Each block wraps the copy's own two channel pointers at an offset,
// so processBlock writes the result into buffer in place, and the last block takes whatever
// samples remain.
juce::AudioBuffer<float> render (const Preset& preset, Material material)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    applyPreset (processor, preset);
    processor.prepareToPlay (quorvane::reference::sampleRate, blockSize);
    auto buffer = input (material);
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start,
                                        std::min (blockSize, buffer.getNumSamples() - start));
        processor.processBlock (block, midi);
    }
    return buffer;
}

double loudness (const juce::AudioBuffer<float>& x) { return measure::summarise (x, quorvane::reference::sampleRate).loudnessLufs; }

// Positive means the preset comes out louder than its input, in LU.
double levelChangeLu (const Preset& p, Material material) { return loudness (render (p, material)) - loudness (input (material)); }

/** How much a preset lowers the crest factor of the drums, in dB. */
double crestCutDb (const Preset& p)
{
    // Crest factor in minus crest factor out, so drums at 14 dB in and 10 dB out give a cut of 4
    // dB.
    return measure::crestFactorDb (input (Material::drums), quorvane::reference::sampleRate) - measure::crestFactorDb (render (p, Material::drums), quorvane::reference::sampleRate);
}

// Side power is taken below 100 Hz, and the left-right correlation below 150 Hz.
constexpr double monoBassCutoffHz = 100.0, monoCorrelationCutoffHz = 150.0;

/** How far a preset takes the mix's side below 100 Hz down, in dB. */
double lowSideCutDb (const juce::AudioBuffer<float>& out)
{
    const auto rate = quorvane::reference::sampleRate;
    // The input mix's side power minus the render's, so 20 means the render has 20 dB less side
    // below the cutoff.
    return measure::sidePowerBelowDb (input (Material::mix), rate, monoBassCutoffHz) - measure::sidePowerBelowDb (out, rate, monoBassCutoffHz);
}

// Finds the value through the ID's place in parameterSpecs and throws on an unknown ID, so a
// renamed parameter fails the check that uses it.
float valueOf (const Preset& p, const juce::String& id)
{
    for (size_t i = 0; i < p.values.size(); ++i)
        if (quorvane::parameterSpecs()[i].id == id)
            return p.values[i];
    throw std::runtime_error (("no parameter " + id).toStdString());
}

// Presets whose description promises a change of level: the defaults (with
// their drive) and the check that listens to the sides alone.
const juce::StringArray levelChangingPresets { "Init", "Side Check" };
// The source each preset is for, on which its level is held: the mix unless named here.
const std::map<juce::String, Material> meantFor {
    { "Telephone", Material::voice }, { "Drum Bus Crunch", Material::drums }, { "Mono To Stereo", Material::mono },
};

// Presets not named in meantFor are judged on the mix.
Material materialFor (const Preset& p)
{
    const auto own = meantFor.find (p.name);
    return own != meantFor.end() ? own->second : Material::mix;
}
const juce::StringArray compressionPresets { "Drum Bus Crunch", "Tape Glue", "Mid Compression" };
const juce::StringArray monoBassPresets { "Mono Low End", "Mastering Polish", "Mono Compatible" };
} // namespace

// Prints one row per preset and never fails. The LU and cut columns are changes against the
// untouched input, while the correlation and side-to-mid columns are absolute. Mix and mono are
// each rendered more than once per preset.
TEST (PresetPromise, MeasuredFigures)
{
    // The figures the README's table quotes; the checks below hold them.
    std::cout << std::fixed << std::setprecision (1)
              << "preset               mix LU  drums LU voice LU mono LU  drum crest cut  low side cut  corr<150  mono: corr<150  side/mid\n";
    for (const auto& p : factoryPresets())
    {
        const auto mix = render (p, Material::mix);
        std::cout << std::left << std::setw (20) << p.name.toStdString() << std::right
                  << std::setw (7) << loudness (mix) - loudness (input (Material::mix));
        for (auto material : { Material::drums, Material::voice, Material::mono })
            std::cout << std::setw (9) << levelChangeLu (p, material);
        std::cout << std::setw (14) << crestCutDb (p) << std::setw (14) << lowSideCutDb (mix) << std::setprecision (3)
                  << std::setw (10) << measure::correlationBelow (mix, quorvane::reference::sampleRate, monoCorrelationCutoffHz);
        // The mono render gives the last two columns: how correlated its low end stays and how
        // much side it gains.
        const auto mono = render (p, Material::mono);
        std::cout << std::setw (16) << measure::correlationBelow (mono, quorvane::reference::sampleRate, monoCorrelationCutoffHz)
                  << std::setprecision (1) << std::setw (10) << measure::sideToMidDb (mono) << "\n";
    }
    SUCCEED();
}

// Every preset not allowed to change level must stay within ±1 LU of the input on the material it
// is meant for.
TEST (PresetPromise, LevelStaysWithinOneLuOfTheInput)
{
    for (const auto& p : factoryPresets())
    {
        if (levelChangingPresets.contains (p.name))
            continue;
        EXPECT_LE (std::abs (levelChangeLu (p, materialFor (p))), 1.0) << p.name << " on " << quorvane::reference::nameOf (materialFor (p));
    }
}

TEST (PresetPromise, LevelChangingPresetsSayTheyChangeTheLevel)
{
    for (const auto& name : levelChangingPresets)
    {
        SCOPED_TRACE (name);
        // These presets are judged on the mix whatever meantFor says. The change must exceed 1 LU
        // either way, and the description must say "louder" or "quieter" to match its sign.
        const auto change = levelChangeLu (preset (name), Material::mix);
        EXPECT_GT (std::abs (change), 1.0);
        EXPECT_TRUE (preset (name).description.containsIgnoreCase (change > 0 ? "louder" : "quieter")) << preset (name).description;
    }
}

TEST (PresetPromise, CompressionPresetsCutTheCrestFactorOfDrumsByThreeDb)
{
    // Checks the input first so that a 3 dB cut means something; ASSERT stops the test if the
    // drums are not peaky.
    ASSERT_GT (measure::crestFactorDb (input (Material::drums), quorvane::reference::sampleRate), 10.0) << "the drums should be peaky to begin with";
    for (const auto& name : compressionPresets)
        EXPECT_GE (crestCutDb (preset (name)), 3.0) << name;
}

TEST (PresetPromise, MonoBassPresetsLeaveTheLowEndMono)
{
    const auto rate = quorvane::reference::sampleRate;
    // Without a wide low end in the input, a mono result would prove nothing about the presets.
    ASSERT_LT (measure::correlationBelow (input (Material::mix), rate, monoCorrelationCutoffHz), 0.9)
        << "the mix's rumble should make its low end wide";
    for (const auto& name : monoBassPresets)
    {
        SCOPED_TRACE (name);
        const auto out = render (preset (name), Material::mix);
        // The render needs at least 20 dB less side below 100 Hz than the input, and a correlation
        // of at least 0.99 below 150 Hz.
        EXPECT_GE (lowSideCutDb (out), 20.0);
        EXPECT_GE (measure::correlationBelow (out, rate, monoCorrelationCutoffHz), 0.99);
    }
}

TEST (PresetPromise, MonoToStereoWidensAboveTheBassOnly)
{
    const auto rate = quorvane::reference::sampleRate;
    // Side at least 100 dB below mid means the source has no side to start from. In the output,
    // the side must come within 20 dB of the mid while the low end stays correlated.
    ASSERT_LT (measure::sideToMidDb (input (Material::mono)), -100.0) << "the source should be mono";
    const auto out = render (preset ("Mono To Stereo"), Material::mono);
    EXPECT_GE (measure::correlationBelow (out, rate, monoCorrelationCutoffHz), 0.99);
    EXPECT_GT (measure::sideToMidDb (out), -20.0) << "the source should come out wide";
}

TEST (PresetPromise, DescriptionsNameWhatTheDataDoes)
{
    // Maps each display name to the word the description must contain, ignoring case. at throws if
    // a name has no word here.
    static const std::map<juce::String, juce::String> colourWords {
        { "Warm", "warm" }, { "Tube", "tube" }, { "Tape", "tape" }, { "Amp", "amp" }, { "Destroy", "destroy" },
    };
    static const std::map<juce::String, juce::String> characterWords {
        { "Soft", "soft" }, { "Smooth", "smooth" }, { "Punch", "punch" }, { "Hard", "hard" }, { "Limit", "limit" },
    };
    for (const auto& p : factoryPresets())
    {
        SCOPED_TRACE (p.name);
        const auto& text = p.description;
        for (const auto* column : { "mid", "left", "right" })
        {
            const auto id = [&] (const char* word) { return juce::String (column) + word; };
            // A column that drives its distortion must name its colour. The stored value is cast
            // to an index into colourNames.
            if (valueOf (p, id ("DistGain")) > 0.0f)
                EXPECT_TRUE (text.containsIgnoreCase (colourWords.at (quorvane::colourNames[(size_t) valueOf (p, id ("DistColor"))])))
                    << column << " colour " << quorvane::colourNames[(size_t) valueOf (p, id ("DistColor"))];
            if (valueOf (p, id ("CompressGain")) > 0.0f)
                EXPECT_TRUE (text.containsIgnoreCase (characterWords.at (quorvane::characterNames[(size_t) valueOf (p, id ("CompressType"))])))
                    << column << " character " << quorvane::characterNames[(size_t) valueOf (p, id ("CompressType"))];
            // Band 1 with its shelf off and its frequency above the 19 Hz bottom cuts the lows, so
            // the text must say high-pass or describe the band-limiting.
            if (valueOf (p, id ("FilterShelf1")) < 0.5f && valueOf (p, id ("FilterFreq1")) > 19.0f)
                EXPECT_TRUE (text.containsIgnoreCase ("high-pass") || text.containsIgnoreCase ("band-limited")
                             || text.containsIgnoreCase ("narrow-band"))
                    << column << " high-pass";
            // Likewise, band 4 below 20000 Hz with its shelf off must be described as low-pass or
            // band-limited.
            if (valueOf (p, id ("FilterShelf4")) < 0.5f && valueOf (p, id ("FilterFreq4")) < 20000.0f)
                EXPECT_TRUE (text.containsIgnoreCase ("low-pass") || text.containsIgnoreCase ("band-limited")
                             || text.containsIgnoreCase ("narrow-band"))
                    << column << " low-pass";
        }
        // Any width above 0 must be described as spread or wide.
        if (valueOf (p, "width") > 0.0f)
            EXPECT_TRUE (text.containsIgnoreCase ("spread") || text.containsIgnoreCase ("wide")) << "width";
    }
}
