/*
 * Turns plain parameter values into caption text and typed text back into values. Values show with
 * two decimals, in locale-independent general notation, in kilohertz, or as a colour or character
 * name picked by the selector index. Frequencies that isBandOn rejects read OFF. Parsing takes the
 * leading number after whitespace, then applies a k prefix or a whole entry name, depending on the
 * format.
 */
#include "ValueText.h"

#include "Parameters.h"
#include "dsp/Equaliser.h" // when a band is off
#include "dsp/Selector.h"  // which entry a colour or character number selects

#include <locale>
#include <sstream>

namespace quorvane::editor
{
namespace
{
// Numbers are written independently of the user's locale.
juce::String withTwoDecimalsOrZero (float value)
{
    // Values that would print as a two-decimal zero, such as -0.004, show as a bare 0.
    if (value > -0.005f && value < 0.005f)
        return "0";

    return juce::String (value, 2);
}

// At most six significant digits, trailing zeros and point dropped.
juce::String inGeneralNotation (float value)
{
    std::ostringstream stream;
    // The classic locale keeps the point as the separator. With precision 6, 440.0f prints 440 and
    // 12.34567f prints 12.3457.
    stream.imbue (std::locale::classic());
    stream.precision (6);
    stream << value;
    return stream.str();
}

const std::array<const char*, 5>& namesOf (ValueFormat format)
{
    return format == ValueFormat::colourName ? colourNames : characterNames;
}

const char* entryName (ValueFormat format, float value)
{
    return namesOf (format)[(size_t) selectorIndexFromValue (value)];
}

// The leading number as juce::String::getDoubleValue reads it, and what follows it.
struct TypedNumber
{
    double value;
    juce::String rest;
};

TypedNumber readLeadingNumber (const juce::String& text)
{
    auto position = text.getCharPointer().findEndOfWhitespace();
    // readDoubleValue advances position past the number, so the String built from position is the
    // unit text that follows. A NaN result becomes 0.
    auto value = juce::CharacterFunctions::readDoubleValue (position);

    if (std::isnan (value))
        value = 0.0;

    return { value, juce::String (position).trim() };
}
} // namespace

juce::String frequencyText (float frequency)
{
    if (! isBandOn (frequency))
        return "OFF";

    // 2500 gives "2.50 kHz". Below 1000, 440 gives "440 Hz".
    if (frequency >= 1000.0f)
        return juce::String (frequency / 1000.0f, 2) + " kHz";

    return inGeneralNotation (frequency) + " Hz";
}

juce::String valueText (ValueFormat format, float value)
{
    switch (format)
    {
        case ValueFormat::percent:       return withTwoDecimalsOrZero (value) + " %";
        case ValueFormat::decibel:       return withTwoDecimalsOrZero (value) + " dB";
        case ValueFormat::plain:         return withTwoDecimalsOrZero (value);
        case ValueFormat::frequency:     return frequencyText (value);
        case ValueFormat::colourName:
        case ValueFormat::characterName: return entryName (format, value);
    }

    return {};
}

double typedValue (ValueFormat format, const juce::String& text)
{
    const auto typed = readLeadingNumber (text);

    switch (format)
    {
        case ValueFormat::frequency:
            // "2.5 kHz" reads 2.5 with the rest "kHz", so it gives 2500. Without a leading k the
            // number is taken as hertz.
            return typed.rest.startsWithIgnoreCase ("k") ? typed.value * 1000.0 : typed.value;

        case ValueFormat::colourName:
        case ValueFormat::characterName:
        {
            const auto& names = namesOf (format);

            for (size_t entry = 0; entry < names.size(); ++entry)
                if (text.trim().equalsIgnoreCase (names[entry]))
                    return (double) entry;

            return typed.value;
        }

        case ValueFormat::percent:
        case ValueFormat::decibel:
        case ValueFormat::plain:
            break;
    }

    return typed.value;
}

juce::String captionFor (const juce::String& parameterName)
{
    auto words = juce::StringArray::fromTokens (parameterName, " ", "");

    // A trailing all-digit word is dropped only when another word remains, so a name that is just
    // "12" keeps it.
    if (words.size() > 1 && words[words.size() - 1].containsOnly ("0123456789"))
        words.remove (words.size() - 1);

    // An empty name gives an empty caption, since StringArray returns an empty string for an index
    // out of range.
    return words[words.size() - 1];
}
} // namespace quorvane::editor
