// Saved states whose values are not ordinary numbers.
#include "TestHelpers.h"

using namespace quorvane::test;

namespace
{
// Builds a saved state with one PARAM element under a PARAMETERS root whose value attribute holds
// arbitrary text. It is packed with the processor's XML-to-binary format, so setStateInformation
// reads it the same way as any saved chunk.
juce::MemoryBlock stateWithValue (const juce::String& id, const juce::String& valueText)
{
    juce::XmlElement root ("PARAMETERS");
    auto* child = root.createNewChildElement ("PARAM");
    child->setAttribute ("id", id);
    child->setAttribute ("value", valueText);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}
} // namespace

TEST (HostileState, ValuesThatAreNotNumbersGiveTheDefaultAndInfinitiesAreLimited)
{
    // NaN in any spelling gives midVol's default of 0, and infinities and 1e39, which lies outside
    // the float range, are held to the ±24 dB ends. A plain 7.5 passes through unchanged.
    struct Case { const char* text; float expected; };
    // midVol: -24 to 24 dB, default 0; width: 0 to 100, default 0.
    const Case cases[] {
        { "nan", 0.0f }, { "NaN", 0.0f }, { "-nan", 0.0f },
        { "inf", 24.0f }, { "-inf", -24.0f }, { "1e39", 24.0f }, { "-1e39", -24.0f },
        { "7.5", 7.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        TWQuorvaneMidSideProcessorAudioProcessor processor;
        // midVol and width are moved off their defaults first, so the checks show that midVol came
        // from the state and that width kept its value instead of being reset.
        setParameter (processor, midVolID, 5.0f);
        setParameter (processor, widthID, 40.0f);
        processor.prepareToPlay (48000.0, 64);

        const auto state = stateWithValue (midVolID, c.text);
        processor.setStateInformation (state.getData(), (int) state.getSize());

        EXPECT_EQ (parameterValue (processor, midVolID), c.expected);
        // The engine's own copy of the setting must agree with the parameter.
        EXPECT_EQ (processor.engine.settings.midVol.load(), c.expected);
        EXPECT_EQ (parameterValue (processor, widthID), 40.0f) << "a parameter the state does not mention keeps its value";

        // Every sample of a block processed after the load must be finite and within ±1.
        const auto out = processConstant (processor, 2, 64, 0.5f);
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 64; ++n)
                ASSERT_TRUE (std::isfinite (out.getSample (ch, n)) && std::abs (out.getSample (ch, n)) <= 1.0f);
    }
}
