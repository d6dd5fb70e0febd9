/*
 * Draws the metering panel: input and output bar pairs, per-column level and gain-reduction bars,
 * a goniometer, a correlation bar and mid and side spectra, each at a fixed place in the panel.
 * The timer calls refresh, which reads the metering, lets the shown peaks fall, appends new scope
 * frames and updates the spectra; repaint then draws from that state only. The scope buffers feed
 * both the goniometer and the spectra. The constructor switches the metering on and the destructor
 * switches it off, with the timer stopped first.
 */
#include "MeterPanel.h"

#include "Fonts.h"

namespace quorvane::editor
{
namespace
{
// The panel's palette: the artwork's black, white, heading green, box red and grid grey.
namespace palette
{
const juce::Colour background { 0xff000000 };
const juce::Colour text { 0xffffffff };
const juce::Colour dimText { 0xff8a8a8a };
const juce::Colour well { 0xff161616 };
const juce::Colour guide { 0xff353535 };
const juce::Colour level { 0xff00b300 };
const juce::Colour peak { 0xffffffff };
const juce::Colour overload { 0xffd01010 };
const juce::Colour reduction { 0xff8c0000 };
const juce::Colour midTrace { 0xffffffff };
const juce::Colour sideTrace { 0xff00b300 };
} // namespace palette

// Bars run from y 22 to 156, so they are 134 px tall, and the value text sits just below them at
// 160.
constexpr int top = 22, bottom = 156, textTop = 160;
// At 30 frames per second a held peak falls by 20 / 30, about 0.67 dB per frame.
constexpr float fallDecibelsPerSecond = 20.0f;
// At 30 frames per second a spectrum bin falls by up to 45 dB per second.
constexpr float spectrumFallPerFrame = 1.5f;
// The ends of the spectrum's logarithmic frequency axis.
constexpr float lowestFrequency = 20.0f, highestFrequency = 20000.0f;

// Silence maps to -100 dB, the same value a ShownLevel starts from.
float decibelsOf (float gain) { return juce::Decibels::gainToDecibels (gain, -100.0f); }

juce::Rectangle<int> verticalBar (int x, int barWidth) { return { x, top, barWidth, bottom - top }; }

// Gives the left edge of a column's group. For example, Right is slot 2, which gives 76 + 156 =
// 232.
int columnGroupX (Column column)
{
    // On screen, as in the editor: Left, Mid, Right.
    const auto slot = column == Column::left ? 0 : column == Column::mid ? 1 : 2;
    return 76 + 78 * slot;
}

juce::String decibelText (float decibels, float floor)
{
    // Levels at or below the floor read "-inf"; others show one decimal place, so -12.34 reads
    // "-12.3".
    return decibels <= floor ? juce::String ("-inf") : juce::String (decibels, 1);
}
} // namespace

//==============================================================================
juce::Rectangle<int> MeterPanel::barBounds (Bar bar)
{
    switch (bar)
    {
        case Bar::inputLeft: return verticalBar (16, 14);
        case Bar::inputRight: return verticalBar (34, 14);
        case Bar::outputLeft: return verticalBar (330, 14);
        case Bar::outputRight: return verticalBar (348, 14);
    }
    // Reached only for a value outside the enum; it yields an empty rectangle.
    return {};
}

// Within a group, the level bar spans x +12 to +30 and the reduction bar spans +36 to +54.
juce::Rectangle<int> MeterPanel::columnLevelBounds (Column column) { return verticalBar (columnGroupX (column) + 12, 18); }
juce::Rectangle<int> MeterPanel::columnReductionBounds (Column column) { return verticalBar (columnGroupX (column) + 36, 18); }
// The 120 px square ends at y 142. The correlation bar below it spans 148 to 156, so it ends on
// the bars' bottom line.
juce::Rectangle<int> MeterPanel::goniometerBounds() { return { 402, top, 120, 120 }; }
juce::Rectangle<int> MeterPanel::correlationBounds() { return { 402, 148, 120, 8 }; }
// Spans x 556 to 788, level with the bars.
juce::Rectangle<int> MeterPanel::spectrumBounds() { return { 556, top, 232, bottom - top }; }

//==============================================================================
MeterPanel::MeterPanel (Metering& m)
    : metering (m),
      font (fontFromTypeface (EditorTypefaces::get().smallCaption, 12.0f)),
      scopeLeft ((size_t) fftSize), scopeRight ((size_t) fftSize),
      incomingLeft ((size_t) fftSize), incomingRight ((size_t) fftSize),
      fftData ((size_t) fftSize * 2)
{
    // Each spectrum holds fftSize / 2 = 1024 bins, from DC up to just below Nyquist, and starts at
    // the floor so that nothing is drawn before the first frames arrive.
    for (auto& spectrum : spectra)
        spectrum.assign ((size_t) fftSize / 2, spectrumFloorDecibels);

    // Marked opaque because paint fills the whole area with fillAll.
    setOpaque (true);
    setSize (width, height);

    // Frames from before the panel opened are stale.
    metering.discardScope();
    // Paired with setActive (false) in the destructor, so the metering is switched on only while a
    // panel exists.
    metering.setActive (true);
    startTimerHz (framesPerSecond);
}

MeterPanel::~MeterPanel()
{
    // The timer is stopped before the metering is switched off, so no refresh reads it afterwards.
    stopTimer();
    metering.setActive (false);
}

void MeterPanel::timerCallback()
{
    // The state is brought up to date before the repaint that draws it.
    refresh();
    repaint();
}

void MeterPanel::ShownLevel::follow (const Metering::Level& level, float fallPerFrame)
{
    // Peak hold: a louder reading replaces the value at once, while a quieter one lets it fall by
    // fallPerFrame. For example, a held -6 dB with a new reading of -20 dB becomes -6.67 dB. RMS
    // follows the reading with no hold.
    peakDecibels = juce::jmax (decibelsOf (level.peak), peakDecibels - fallPerFrame);
    rmsDecibels = decibelsOf (level.rms);
}

void MeterPanel::refresh()
{
    const auto reading = metering.read();
    const auto fall = fallDecibelsPerSecond / (float) framesPerSecond;

    // Kept at 1 or more, so paint can choose between a mono display (channel 0 on both bars) and a
    // stereo one.
    numChannels = juce::jmax (1, reading.numChannels);
    // Every entry of the arrays is updated, including channels beyond numChannels.
    for (size_t ch = 0; ch < input.size(); ++ch)
    {
        input[ch].follow (reading.input[ch], fall);
        output[ch].follow (reading.output[ch], fall);
    }
    for (size_t c = 0; c < columns.size(); ++c)
    {
        columns[c].follow (reading.columns[c], fall);
        // Gain reduction is copied as it is, with no fall.
        reductions[c] = reading.gainReductionDecibels[c];
    }
    correlation = reading.correlation;

    // Scope frames are taken first, so the spectra are computed from the newest frames.
    takeScope();
    updateSpectra();
}

void MeterPanel::takeScope()
{
    // Keep the newest fftSize frames, oldest first.
    for (;;)
    {
        // Reads up to fftSize new frames per channel into the incoming buffers. The loop repeats
        // until the metering has nothing left, so a backlog of several blocks is drained in one
        // frame.
        const auto n = metering.readScope (incomingLeft.data(), incomingRight.data(), fftSize);
        if (n == 0)
            return;

        for (auto [scope, incoming] : { std::pair (&scopeLeft, &incomingLeft), std::pair (&scopeRight, &incomingRight) })
        {
            // Shifts out the oldest n frames and appends the new ones at the end. With n = 256,
            // frames 256..2047 move to 0..1791 and the new frames fill 1792..2047. When n =
            // fftSize the move is empty and the whole buffer is replaced.
            std::move (scope->begin() + n, scope->end(), scope->begin());
            std::copy (incoming->begin(), incoming->begin() + n, scope->end() - n);
        }
    }
}

void MeterPanel::updateSpectra()
{
    // Amplitude of a full-scale sine in its bin: 0 dB.
    const auto scale = 4.0f / (float) fftSize;

    for (size_t which = 0; which < spectra.size(); ++which)
    {
        // Pass 0 builds mid, (L + R) / 2, and pass 1 builds side, (L - R) / 2, so a full-scale
        // sine in both channels gives mid an amplitude of 1.
        const auto sign = which == 0 ? 1.0f : -1.0f;
        for (size_t n = 0; n < (size_t) fftSize; ++n)
            fftData[n] = 0.5f * (scopeLeft[n] + sign * scopeRight[n]);
        // The Hann window is applied in place. fftData holds 2 * fftSize values because the
        // frequency-only transform works in a buffer of that size, and its magnitudes land in the
        // first half.
        window.multiplyWithWindowingTable (fftData.data(), (size_t) fftSize);
        fft.performFrequencyOnlyForwardTransform (fftData.data(), true);

        auto& spectrum = spectra[which];
        for (size_t bin = 0; bin < spectrum.size(); ++bin)
        {
            // Each bin is clamped to the spectrum floor, and it falls by at most
            // spectrumFallPerFrame per frame, so short peaks stay visible briefly.
            const auto fresh = juce::jmax (spectrumFloorDecibels, decibelsOf (fftData[bin] * scale));
            spectrum[bin] = juce::jmax (fresh, spectrum[bin] - spectrumFallPerFrame);
        }
    }
}

//==============================================================================
void MeterPanel::paint (juce::Graphics& g)
{
    g.fillAll (palette::background);
    g.setFont (font);

    // A pair of channel bars with the higher peak below them.
    const auto paintPair = [this, &g] (Bar leftBar, Bar rightBar, const std::array<ShownLevel, 2>& levels,
                                       const juce::String& caption)
    {
        // In mono, both bars show channel 0, and channel 0 is also used for the peak value.
        const auto& right = levels[numChannels > 1 ? 1 : 0];
        paintLevel (g, barBounds (leftBar), levels[0]);
        paintLevel (g, barBounds (rightBar), right);
        const auto pair = barBounds (leftBar).getUnion (barBounds (rightBar));
        paintCaption (g, pair, caption);
        paintValue (g, pair, decibelText (juce::jmax (levels[0].peakDecibels, right.peakDecibels), floorDecibels));
    };
    paintPair (Bar::inputLeft, Bar::inputRight, input, "In");
    paintPair (Bar::outputLeft, Bar::outputRight, output, "Out");

    for (auto column : { Column::left, Column::mid, Column::right })
    {
        // The column's enum value indexes both columns and reductions.
        const auto index = (size_t) column;
        paintLevel (g, columnLevelBounds (column), columns[index]);
        paintValue (g, columnLevelBounds (column), decibelText (columns[index].peakDecibels, floorDecibels));
        paintReduction (g, columnReductionBounds (column), reductions[index]);
        const auto group = columnLevelBounds (column).getUnion (columnReductionBounds (column));
        paintCaption (g, group, column == Column::left ? "Left" : column == Column::mid ? "Mid" : "Right");
    }

    paintGoniometer (g);
    paintCorrelation (g);
    paintSpectra (g);
}

void MeterPanel::paintCaption (juce::Graphics& g, juce::Rectangle<int> above, const juce::String& caption) const
{
    g.setColour (palette::text);
    // The caption is centred over its display, in a strip 20 px wider on each side, at y 4, above
    // the bars.
    g.drawText (caption, above.getX() - 20, 4, above.getWidth() + 40, 14, juce::Justification::centred);
}

void MeterPanel::paintLevel (juce::Graphics& g, juce::Rectangle<int> bounds, const ShownLevel& level) const
{
    g.setColour (palette::well);
    g.fillRect (bounds);

    const auto area = bounds.toFloat();
    // Maps dB linearly, after clamping, from the floor at the bottom to 0 dB at the top. For
    // example, -30 dB lands halfway, 67 px up a 134 px bar.
    const auto yOf = [&area] (float decibels)
    { return juce::jmap (juce::jlimit (floorDecibels, 0.0f, decibels), floorDecibels, 0.0f, area.getBottom(), area.getY()); };

    // RMS is a solid fill from the bottom; the peak is a 2 px line over it.
    if (level.rmsDecibels > floorDecibels)
    {
        g.setColour (palette::level);
        g.fillRect (area.withTop (yOf (level.rmsDecibels)));
    }
    if (level.peakDecibels > floorDecibels)
    {
        // A peak of -0.1 dB or above is drawn in the overload colour.
        g.setColour (level.peakDecibels >= -0.1f ? palette::overload : palette::peak);
        g.fillRect (area.withTop (yOf (level.peakDecibels)).withHeight (2.0f));
    }

}

void MeterPanel::paintValue (juce::Graphics& g, juce::Rectangle<int> below, const juce::String& text) const
{
    g.setColour (palette::dimText);
    // A 40 px wide label centred under the display, at textTop.
    g.drawText (text, below.getCentreX() - 20, textTop, 40, 14, juce::Justification::centred);
}

void MeterPanel::paintReduction (juce::Graphics& g, juce::Rectangle<int> bounds, float decibels) const
{
    g.setColour (palette::well);
    g.fillRect (bounds);

    const auto area = bounds.toFloat();
    // Reduction hangs down from the top of the bar. For example, 6 dB / 24 = 0.25 fills the top
    // quarter, and values beyond 24 dB fill the whole bar.
    const auto depth = juce::jlimit (0.0f, 1.0f, decibels / maxReductionDecibels);
    if (depth > 0.0f)
    {
        g.setColour (palette::reduction);
        g.fillRect (area.withHeight (area.getHeight() * depth));
    }

    // Reduction is printed as a negative gain, so 6 reads "-6.0". Values of 0.05 dB or less print
    // "0.0" rather than rounding to "-0.0".
    paintValue (g, bounds, decibels > 0.05f ? juce::String (-decibels, 1) : juce::String ("0.0"));
}

void MeterPanel::paintGoniometer (juce::Graphics& g) const
{
    const auto area = goniometerBounds().toFloat();
    const auto centre = area.getCentre();
    const auto radius = area.getWidth() / 2.0f;

    g.setColour (palette::well);
    g.fillEllipse (area);
    paintCaption (g, goniometerBounds(), "Stereo");

    // The left and right axes, 45 degrees either side of the mono line.
    g.setColour (palette::guide);
    // The offset of a point at 45 degrees on the circle: with a radius of 60 it is about 42.4 px
    // on each axis.
    const auto diagonal = radius * juce::MathConstants<float>::sqrt2 / 2.0f;
    g.drawLine (centre.x - diagonal, centre.y - diagonal, centre.x + diagonal, centre.y + diagonal);
    g.drawLine (centre.x - diagonal, centre.y + diagonal, centre.x + diagonal, centre.y - diagonal);

    // Mid upwards, side across: a mono signal is a vertical line, a side-only one
    // a horizontal line. Scaled to the newest frames' peak, up to +20 dB.
    constexpr int frames = 512;
    float biggest = 0.0f;
    // Only the last 512 of the 2048 scope frames are traced.
    for (size_t n = (size_t) (fftSize - frames); n < (size_t) fftSize; ++n)
        biggest = juce::jmax (biggest, std::abs (scopeLeft[n] + scopeRight[n]), std::abs (scopeRight[n] - scopeLeft[n]));
    // With no signal, only the circle and axes are drawn.
    if (biggest < 1.0e-6f)
        return;

    // For example, with biggest = 0.5 and radius = 60, the scale is 108, so the largest excursion
    // reaches 54 px, which is 90% of the radius.
    const auto scale = 0.9f * radius / juce::jmax (biggest, 0.1f);
    juce::Path trace;
    const auto first = (size_t) (fftSize - frames);
    for (size_t n = first; n < (size_t) fftSize; ++n)
    {
        // Right minus left moves the point right. The sum is subtracted because screen y grows
        // downwards.
        const juce::Point<float> point { centre.x + scale * (scopeRight[n] - scopeLeft[n]),
                                         centre.y - scale * (scopeLeft[n] + scopeRight[n]) };
        if (n == first)
            trace.startNewSubPath (point);
        else
            trace.lineTo (point);
    }
    g.setColour (palette::sideTrace);
    g.strokePath (trace, juce::PathStrokeType (1.0f));
}

void MeterPanel::paintCorrelation (juce::Graphics& g) const
{
    const auto bounds = correlationBounds();
    const auto area = bounds.toFloat();
    g.setColour (palette::well);
    g.fillRect (area);

    const auto centreX = area.getCentreX();
    // Maps -1 to the left edge and +1 to the right edge, and the bar grows from the centre. For
    // example, 0.5 puts x at 492, three quarters across, with the centre at 462.
    const auto x = juce::jmap (juce::jlimit (-1.0f, 1.0f, correlation), -1.0f, 1.0f, area.getX(), area.getRight());
    g.setColour (correlation < 0.0f ? palette::reduction : palette::level);
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (juce::jmin (x, centreX), area.getY(), juce::jmax (x, centreX),
                                                             area.getBottom()));
    g.setColour (palette::guide);
    // The centre line is drawn after the bar so that it stays visible over it.
    g.fillRect (juce::Rectangle<float> (centreX - 0.5f, area.getY(), 1.0f, area.getHeight()));

    g.setColour (palette::dimText);
    // The range labels sit outside the bar's two ends.
    g.drawText ("-1", bounds.getX() - 22, bounds.getY() - 3, 18, 14, juce::Justification::centredRight);
    g.drawText ("+1", bounds.getRight() + 4, bounds.getY() - 3, 18, 14, juce::Justification::centredLeft);
    g.drawText (juce::String (correlation, 2), bounds.getX(), textTop, bounds.getWidth(), 14,
                juce::Justification::centred);
}

void MeterPanel::paintSpectra (juce::Graphics& g) const
{
    const auto bounds = spectrumBounds();
    const auto area = bounds.toFloat();
    g.setColour (palette::well);
    g.fillRect (area);
    paintCaption (g, bounds, "Spectrum");

    const auto xOf = [&area] (float frequency)
    { return area.getX() + area.getWidth() * std::log (frequency / lowestFrequency) / std::log (highestFrequency / lowestFrequency); };
    g.setColour (palette::guide);
    for (const auto frequency : { 100.0f, 1000.0f, 10000.0f })
        g.fillRect (juce::Rectangle<float> (xOf (frequency), area.getY(), 1.0f, area.getHeight()));
    g.setColour (palette::dimText);
    for (const auto& [frequency, label] : { std::pair (100.0f, "100"), std::pair (1000.0f, "1k"), std::pair (10000.0f, "10k") })
        g.drawText (label, (int) xOf (frequency) - 15, textTop, 30, 14, juce::Justification::centred);

    const auto rate = (float) metering.getSampleRate();
    // Without a sample rate, bins cannot be placed, so only the grid and labels are drawn.
    if (rate <= 0.0f)
        return;

    // One point per pixel column: the loudest bin between its edges.
    const auto binOf = [rate] (float frequency) { return frequency * (float) fftSize / rate; };
    const auto yOf = [&area] (float decibels)
    { return juce::jmap (decibels, spectrumFloorDecibels, 0.0f, area.getBottom() - 1.0f, area.getY()); };
    const auto columnsWide = bounds.getWidth();

    for (const auto which : { 1, 0 }) // side under mid
    {
        const auto& spectrum = spectra[(size_t) which];
        juce::Path line;
        for (int px = 0; px < columnsWide; ++px)
        {
            // The pixel column's edges, spaced logarithmically like xOf.
            const auto fromFrequency = lowestFrequency * std::pow (highestFrequency / lowestFrequency, (float) px / (float) columnsWide);
            const auto toFrequency = lowestFrequency * std::pow (highestFrequency / lowestFrequency, (float) (px + 1) / (float) columnsWide);
            // The first bin is at least 1, which skips DC. The last bin is no lower than the
            // first, so each column reads at least one bin. At low frequencies several columns
            // therefore share a bin: at 48 kHz the first columns all read bin 1.
            const auto first = juce::jlimit (1, (int) spectrum.size() - 1, (int) binOf (fromFrequency));
            const auto last = juce::jlimit (first, (int) spectrum.size() - 1, (int) binOf (toFrequency));
            auto decibels = spectrumFloorDecibels;
            for (int bin = first; bin <= last; ++bin)
                decibels = juce::jmax (decibels, spectrum[(size_t) bin]);

            const juce::Point<float> point { area.getX() + (float) px + 0.5f, yOf (decibels) };
            if (px == 0)
                line.startNewSubPath (point);
            else
                line.lineTo (point);
        }
        // Mid is drawn in white and side in the heading green, matching the legend drawn below.
        g.setColour (which == 0 ? palette::midTrace : palette::sideTrace);
        g.strokePath (line, juce::PathStrokeType (1.0f));
    }

    g.setColour (palette::midTrace);
    // The legend sits in the spectrum's top right corner, in the same colours as the traces.
    g.drawText ("Mid", bounds.getRight() - 70, bounds.getY() + 2, 32, 14, juce::Justification::centredRight);
    g.setColour (palette::sideTrace);
    g.drawText ("Side", bounds.getRight() - 36, bounds.getY() + 2, 32, 14, juce::Justification::centredRight);
}
} // namespace quorvane::editor
