#pragma once

#include "ControlTable.h"
#include "engine/Metering.h"

#include <JuceHeader.h>

namespace quorvane::editor
{
/** The meter panel: input and output peak and RMS per channel, each column's
    level and gain reduction, the output's correlation and goniometer, and the
    mid and side spectra of the output. Reads the processor's metering at
    framesPerSecond and keeps it switched on while it exists. Message thread only. */
class MeterPanel : public juce::Component, private juce::Timer
{
public:
    static constexpr int width = 800;
    static constexpr int height = 180;
    static constexpr int framesPerSecond = 30;
    static constexpr float floorDecibels = -60.0f;     // level bars
    static constexpr float maxReductionDecibels = 24.0f;
    static constexpr float spectrumFloorDecibels = -96.0f;

    explicit MeterPanel (Metering&);
    ~MeterPanel() override;

    void paint (juce::Graphics&) override;

    /** Takes the metering's newest values, as every frame of the timer does. */
    void refresh();

    /** Where each display sits, in the panel's coordinates. */
    enum class Bar
    {
        inputLeft,
        inputRight,
        outputLeft,
        outputRight
    };
    static juce::Rectangle<int> barBounds (Bar);
    static juce::Rectangle<int> columnLevelBounds (Column);
    static juce::Rectangle<int> columnReductionBounds (Column);
    static juce::Rectangle<int> goniometerBounds();
    static juce::Rectangle<int> correlationBounds();
    static juce::Rectangle<int> spectrumBounds();

private:
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;

    struct ShownLevel
    {
        float peakDecibels = -100.0f, rmsDecibels = -100.0f;
        void follow (const Metering::Level&, float fallPerFrame);
    };

    void timerCallback() override;
    void takeScope();
    void updateSpectra();

    void paintLevel (juce::Graphics&, juce::Rectangle<int>, const ShownLevel&) const;
    void paintReduction (juce::Graphics&, juce::Rectangle<int>, float decibels) const;
    void paintGoniometer (juce::Graphics&) const;
    void paintCorrelation (juce::Graphics&) const;
    void paintSpectra (juce::Graphics&) const;
    void paintCaption (juce::Graphics&, juce::Rectangle<int> above, const juce::String&) const;
    void paintValue (juce::Graphics&, juce::Rectangle<int> below, const juce::String&) const;

    Metering& metering;
    juce::Font font;

    std::array<ShownLevel, Metering::maxChannels> input, output;
    std::array<ShownLevel, Metering::numColumns> columns;
    std::array<float, Metering::numColumns> reductions {};
    float correlation = 0.0f;
    int numChannels = 2;

    // The newest fftSize output frames, oldest first.
    std::vector<float> scopeLeft, scopeRight, incomingLeft, incomingRight;
    juce::dsp::FFT fft { fftOrder };
    juce::dsp::WindowingFunction<float> window { (size_t) fftSize, juce::dsp::WindowingFunction<float>::hann, false };
    std::vector<float> fftData;
    std::array<std::vector<float>, 2> spectra; // mid, side, in decibels per bin

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterPanel)
};
} // namespace quorvane::editor
