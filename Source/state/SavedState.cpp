#include "SavedState.h"

#include "engine/Oversampling.h"
#include "Parameters.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace quorvane::state
{
namespace
{
// The framework's binary wrapper: a magic number, the text length, the text.
constexpr juce::uint32 wrapperMagic = 0x21324356;
constexpr int wrapperHeaderSize = 8;

// A saved state is two levels deep.
constexpr int maximumDepth = 64;

// The framework's number reader overflows (undefined behaviour) past nine
// significant exponent digits; seven or more already give an infinity or zero.
constexpr int maximumExponentDigits = 6;

const juce::Identifier valueProperty ("value");
const juce::Identifier oversamplingProperty ("oversampling");
const juce::Identifier oversamplingModeProperty ("oversamplingMode");

void limitExponentOf (juce::ValueTree& child, const juce::Identifier& property)
{
    const auto& value = child.getProperty (property);
    if (! value.isString())
        return;

    const auto text = value.toString();
    const auto limited = limitExponentDigits (text);
    if (limited != text)
        child.setProperty (property, limited, nullptr);
}

bool isWellFormedUtf8 (const unsigned char* text, size_t length)
{
    // The reader decodes a lead byte's sequence without looking for the end of
    // the text, so each lead byte must be followed by its continuation bytes.
    for (size_t i = 0; i < length;)
    {
        const auto lead = text[i];
        const size_t extra = lead < 0x80                      ? 0
                             : (lead >= 0xc2 && lead <= 0xdf) ? 1
                             : (lead >= 0xe0 && lead <= 0xef) ? 2
                             : (lead >= 0xf0 && lead <= 0xf4) ? 3
                                                              : 99;
        if (extra == 99 || i + extra >= length)
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((text[i + k] & 0xc0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

bool hasShallowPlainTags (const unsigned char* text, size_t length)
{
    // The reader descends one call per level. Every start tag that is not an
    // empty element opens a level, every end tag closes one. To count as the
    // reader would, a tag must be plain: its quoted values closed before the
    // tag ends and no '<' inside it; comments, CDATA and document types (never
    // in a saved state, and able to hide end tags from this count) make the
    // state foreign, and so does a processing instruction after the leading
    // declaration (after text inside an element the reader loops on it).
    size_t start = 0;
    while (start < length && juce::CharacterFunctions::isWhitespace ((char) text[start]))
        ++start;

    int depth = 0;
    for (size_t i = 0; i + 1 < length; ++i)
    {
        if (text[i] != '<')
            continue;

        const auto next = text[i + 1];
        if (next == '/')
        {
            depth = juce::jmax (0, depth - 1);
            continue;
        }
        if (next == '!' || (next == '?' && i != start))
            return false;

        unsigned char quote = 0;
        size_t end = i + 1;
        for (; end < length; ++end)
        {
            const auto c = text[end];
            if (c == '<')
                return false;
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                break;
            }
        }
        if (end >= length)
            break;

        const auto isEmptyElement = text[end - 1] == '/' || next == '?';
        if (! isEmptyElement && ++depth > maximumDepth)
            return false;
        i = end;
    }
    return true;
}
} // namespace

std::optional<juce::ValueTree> readState (const void* data, int sizeInBytes, const juce::Identifier& stateType,
                                          const CurrentValue& currentValue)
{
    if (data == nullptr || sizeInBytes <= wrapperHeaderSize || ! isSafeToParse (data, sizeInBytes))
        return std::nullopt;

    const auto xml = parseWrappedXml (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (stateType.toString()))
        return std::nullopt;

    auto state = juce::ValueTree::fromXml (*xml);
    dropValuesThatAreNotNumbers (state);
    appendMissingParameters (state, currentValue);
    return state;
}

bool isSafeToParse (const void* data, int sizeInBytes)
{
    // Checks the bytes the reader would read: the declared length, cut to the
    // data, up to a zero byte. Anything the wrapper reader rejects is safe.
    const auto* bytes = static_cast<const unsigned char*> (data);
    if (sizeInBytes <= wrapperHeaderSize)
        return true;

    const auto declared = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declared <= 0)
        return true;

    const auto* text = bytes + wrapperHeaderSize;
    auto length = (size_t) juce::jmin (declared, sizeInBytes - wrapperHeaderSize);
    for (size_t i = 0; i < length; ++i)
        if (text[i] == 0)
            length = i;

    return isWellFormedUtf8 (text, length) && hasShallowPlainTags (text, length);
}

std::unique_ptr<juce::XmlElement> parseWrappedXml (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= wrapperHeaderSize || juce::ByteOrder::littleEndianInt (data) != wrapperMagic)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return {};

    return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (data) + wrapperHeaderSize,
                                                   juce::jmin (sizeInBytes - wrapperHeaderSize, length)));
}

juce::String limitExponentDigits (const juce::String& number)
{
    const auto e = number.indexOfAnyOf ("eE");
    if (e < 0)
        return number;

    auto digitsStart = e + 1;
    if (number[digitsStart] == '+' || number[digitsStart] == '-')
        ++digitsStart;
    auto significant = digitsStart;
    while (number[significant] == '0')
        ++significant;
    auto digitsEnd = significant;
    while (juce::CharacterFunctions::isDigit (number[digitsEnd]))
        ++digitsEnd;

    if (digitsEnd - significant <= maximumExponentDigits)
        return number;
    return number.substring (0, digitsStart) + juce::String::repeatedString ("9", maximumExponentDigits)
         + number.substring (digitsEnd);
}

void dropValuesThatAreNotNumbers (juce::ValueTree& state)
{
    // "nan" reads as a NaN, which limiting to a range would let through into
    // the parameter and the engine. Such a child counts as one without a value,
    // so its parameter takes its default; infinities are limited like any other
    // value beyond the range. An element read from XML can hold the same
    // attribute twice; removing the first brings the next one into view, so
    // this repeats until none is left that reads as NaN.
    for (auto child : state)
    {
        limitExponentOf (child, valueProperty);
        while (child.hasProperty (valueProperty) && std::isnan ((double) child.getProperty (valueProperty)))
        {
            child.removeProperty (valueProperty, nullptr);
            limitExponentOf (child, valueProperty);
        }
    }
}

void appendMissingParameters (juce::ValueTree& state, const CurrentValue& currentValue)
{
    std::vector<std::string> missing;
    for (const auto& spec : parameterSpecs())
        if (! state.getChildWithProperty ("id", spec.id).isValid())
            missing.push_back (spec.id.toStdString());

    std::sort (missing.begin(), missing.end());

    for (const auto& id : missing)
    {
        const auto parameterId = juce::String (id);
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", parameterId, nullptr);
        child.setProperty (valueProperty, currentValue (parameterId), nullptr);
        state.appendChild (child, nullptr);
    }
}

int readOversamplingFactor (const juce::ValueTree& state)
{
    // Only the exact text a save writes counts; anything else is off.
    const auto text = state.getProperty (oversamplingProperty).toString();
    for (auto factor : oversamplingFactors)
        if (factor != 1 && text == juce::String (factor))
            return factor;
    return 1;
}

void writeOversamplingFactor (juce::ValueTree& state, int factor)
{
    if (factor != 1 && isOversamplingFactor (factor))
        state.setProperty (oversamplingProperty, factor, nullptr);
    else
        state.removeProperty (oversamplingProperty, nullptr);
}

OversamplingMode readOversamplingMode (const juce::ValueTree& state)
{
    const auto text = state.getProperty (oversamplingModeProperty).toString();
    return text == oversamplingModeName (OversamplingMode::linearPhase) ? OversamplingMode::linearPhase
                                                                          : OversamplingMode::minimumPhase;
}

void writeOversamplingMode (juce::ValueTree& state, OversamplingMode mode)
{
    if (mode != OversamplingMode::minimumPhase)
        state.setProperty (oversamplingModeProperty, oversamplingModeName (mode), nullptr);
    else
        state.removeProperty (oversamplingModeProperty, nullptr);
}
} // namespace quorvane::state
