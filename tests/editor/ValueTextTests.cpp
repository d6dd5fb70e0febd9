// The texts a caption shows and the meaning of typed entries, without any display.

#include "editor/ValueText.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorvane::editor;

namespace
{
struct ShownCase
{
    ValueFormat format;
    float value;
    const char* text;
};

// These cases follow a few rules. Values that round to zero show bare, as "0 %" and "0 dB", with
// no sign or decimals. Frequencies below 20 show "OFF". From 1000 Hz up, frequencies switch to kHz
// with two decimals, so 12345 gives "12.35 kHz". Name formats drop the fraction, so 3.9 gives
// "Amp". Values beyond the five names fall to the first name, so 5, -0.5 and -1 all give "Warm" or
// "Soft".
const ShownCase shownCases[] = {
    { ValueFormat::percent, 0.0f, "0 %" },            { ValueFormat::percent, 50.0f, "50.00 %" },
    { ValueFormat::percent, -100.0f, "-100.00 %" },   { ValueFormat::percent, -0.004f, "0 %" },
    { ValueFormat::decibel, 0.004f, "0 dB" },         { ValueFormat::decibel, 0.01f, "0.01 dB" },
    { ValueFormat::decibel, -3.5f, "-3.50 dB" },      { ValueFormat::decibel, 12.345f, "12.35 dB" },
    { ValueFormat::decibel, -24.0f, "-24.00 dB" },    { ValueFormat::plain, 0.7f, "0.70" },
    { ValueFormat::plain, 18.0f, "18.00" },           { ValueFormat::frequency, 19.0f, "OFF" },
    { ValueFormat::frequency, 20.0f, "20 Hz" },       { ValueFormat::frequency, 999.0f, "999 Hz" },
    { ValueFormat::frequency, 1000.0f, "1.00 kHz" },  { ValueFormat::frequency, 2500.0f, "2.50 kHz" },
    { ValueFormat::frequency, 12345.0f, "12.35 kHz" }, { ValueFormat::frequency, 20000.0f, "20.00 kHz" },
    { ValueFormat::colourName, 0.0f, "Warm" },        { ValueFormat::colourName, 1.0f, "Tube" },
    { ValueFormat::colourName, 2.0f, "Tape" },        { ValueFormat::colourName, 3.0f, "Amp" },
    { ValueFormat::colourName, 4.0f, "Destroy" },     { ValueFormat::colourName, 3.9f, "Amp" },
    { ValueFormat::colourName, 5.0f, "Warm" },        { ValueFormat::colourName, -0.5f, "Warm" },
    { ValueFormat::characterName, 0.0f, "Soft" },     { ValueFormat::characterName, 1.0f, "Smooth" },
    { ValueFormat::characterName, 2.0f, "Punch" },    { ValueFormat::characterName, 3.0f, "Hard" },
    { ValueFormat::characterName, 4.0f, "Limit" },    { ValueFormat::characterName, -1.0f, "Soft" },
};

struct TypedCase
{
    ValueFormat format;
    const char* text;
    double value;
};

// Surrounding spaces and unit words are ignored, and text that cannot be read, including an empty
// entry, gives 0. Only the frequency format scales "k" or "kHz" in any case by 1000, so "3k" gives
// 3000. Names match regardless of case and spaces, and a digit is taken as the index. A name from
// the other list gives 0.
const TypedCase typedCases[] = {
    { ValueFormat::percent, "12.5", 12.5 },            { ValueFormat::percent, "  -40 %", -40.0 },
    { ValueFormat::decibel, "-3.5 dB", -3.5 },         { ValueFormat::decibel, "loud", 0.0 },
    { ValueFormat::decibel, "", 0.0 },                 { ValueFormat::plain, "1e1", 10.0 },
    { ValueFormat::plain, "2.5 kHz", 2.5 },            // only frequencies read kilohertz
    { ValueFormat::frequency, "440", 440.0 },          { ValueFormat::frequency, "440 Hz", 440.0 },
    { ValueFormat::frequency, "2.5 kHz", 2500.0 },     { ValueFormat::frequency, "2.50 kHz", 2500.0 },
    { ValueFormat::frequency, "3k", 3000.0 },          { ValueFormat::frequency, "1.2 KHZ", 1200.0 },
    { ValueFormat::frequency, "OFF", 0.0 },            { ValueFormat::colourName, "Tape", 2.0 },
    { ValueFormat::colourName, " destroy ", 4.0 },     { ValueFormat::colourName, "3", 3.0 },
    { ValueFormat::colourName, "Punch", 0.0 },         // a character is no colour
    { ValueFormat::characterName, "Punch", 2.0 },      { ValueFormat::characterName, "LIMIT", 4.0 },
    { ValueFormat::characterName, "1", 1.0 },          { ValueFormat::characterName, "Tube", 0.0 },
};
} // namespace

TEST (ValueText, ShowsEachFormat)
{
    for (const auto& c : shownCases)
    {
        // The trace labels each failure with the expected text and its input.
        SCOPED_TRACE (std::string (c.text) + " from " + std::to_string (c.value));
        EXPECT_EQ (valueText (c.format, c.value), c.text);
    }
}

TEST (ValueText, ANameForEveryValueEvenOutsideTheEntries)
{
    // Not-a-number and infinity still get the first name, so a caption never ends up blank.
    EXPECT_EQ (valueText (ValueFormat::colourName, std::numeric_limits<float>::quiet_NaN()), "Warm");
    EXPECT_EQ (valueText (ValueFormat::characterName, std::numeric_limits<float>::infinity()), "Soft");
}

TEST (ValueText, ReadsTypedEntries)
{
    for (const auto& c : typedCases)
    {
        SCOPED_TRACE (c.text);
        // EXPECT_DOUBLE_EQ allows only a few units in the last place, so each typed number must be
        // read exactly.
        EXPECT_DOUBLE_EQ (typedValue (c.format, c.text), c.value);
    }
}

// Committing a value text unchanged keeps the value, in every format.
TEST (ValueText, AShownTextReadsBackAsItsValue)
{
    // The values sit at the formats' edges: -0.01 dB is the smallest nonzero step, and 999 and
    // 1000 Hz lie on either side of the switch to kHz. None has more than two decimals, because
    // the shown text rounds to two.
    const std::pair<ValueFormat, std::vector<float>> cases[] = {
        { ValueFormat::percent, { -100.0f, -12.5f, 0.0f, 33.33f, 100.0f } },
        { ValueFormat::decibel, { -24.0f, -0.01f, 0.0f, 6.02f, 24.0f } },
        { ValueFormat::plain, { 0.1f, 0.7f, 18.0f } },
        { ValueFormat::frequency, { 20.0f, 440.0f, 999.0f, 1000.0f, 2500.0f, 20000.0f } },
        { ValueFormat::colourName, { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f } },
        { ValueFormat::characterName, { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f } },
    };

    for (const auto& [format, values] : cases)
    {
        for (auto value : values)
        {
            const auto text = valueText (format, value);
            SCOPED_TRACE (text.toStdString());
            // The 1e-4 margin covers only float conversion. For example, 2500 shows as "2.50 kHz"
            // and reads back as 2500, while 33.33 shows as "33.33 %".
            EXPECT_NEAR (typedValue (format, text), value, 1.0e-4);
        }
    }
}

TEST (ValueText, CaptionIsTheLastWordOfTheNameWithoutTheBandNumber)
{
    // The caption is the name's last word, with a trailing band number dropped, so "Left Filter
    // Freq 2" gives "Freq". A one-word name is kept whole.
    const std::pair<const char*, const char*> cases[] = {
        { "Width", "Width" },           { "Mid Vol", "Vol" },               { "Left Filter Freq 2", "Freq" },
        { "Right Filter Q 4", "Q" },    { "Mid Filter Shelf 1", "Shelf" },  { "Left Distort Color", "Color" },
        { "Right Compress Type", "Type" },
    };

    for (const auto& [name, caption] : cases)
        EXPECT_EQ (captionFor (name), caption) << name;
}
