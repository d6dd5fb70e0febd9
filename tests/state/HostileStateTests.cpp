// Saved states whose values are not ordinary numbers.
#include "TestHelpers.h"

using namespace quorvane::test;

namespace
{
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
    struct Case { const char* text; float expected; };
    // midVol: -24 to 24 dB, default 0; width: 0 to 100, default 0.
    const Case cases[] {
        { "nan", 0.0f }, { "NaN", 0.0f }, { "-nan", 0.0f },
        { "inf", 24.0f }, { "-inf", -24.0f }, { "1e39", 24.0f }, { "-1e39", -24.0f },
        { "7.5", 7.5f },
        // Exponents with more digits than an int holds.
        { "1e99999999999999", 24.0f }, { "-1e0000000099999999999", -24.0f }, { "5e-99999999999999", 0.0f },
        { "1e00000000000000000001", 10.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        TWQuorvaneMidSideProcessorAudioProcessor processor;
        setParameter (processor, midVolID, 5.0f);
        setParameter (processor, widthID, 40.0f);
        processor.prepareToPlay (48000.0, 64);

        const auto state = stateWithValue (midVolID, c.text);
        processor.setStateInformation (state.getData(), (int) state.getSize());

        EXPECT_EQ (parameterValue (processor, midVolID), c.expected);
        EXPECT_EQ (settingsTakenByEngine (processor).mid.volumeDb.load(), c.expected);
        EXPECT_EQ (parameterValue (processor, widthID), 40.0f) << "a parameter the state does not mention keeps its value";

        const auto out = processConstant (processor, 2, 64, 0.5f);
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 64; ++n)
                ASSERT_TRUE (std::isfinite (out.getSample (ch, n)) && std::abs (out.getSample (ch, n)) <= 1.0f);
    }
}

namespace
{
juce::MemoryBlock stateNestedInside (int levels, const std::string& quotedNoise = {})
{
    std::string body ("<PARAMETERS><PARAM id=\"midVol\" value=\"6\"/>");
    for (int i = 0; i < levels; ++i)
        body += "<x" + quotedNoise + ">";
    for (int i = 0; i < levels; ++i)
        body += "</x>";
    body += "</PARAMETERS>";

    juce::MemoryBlock block;
    const juce::uint32 magic = 0x21324356, length = (juce::uint32) body.size() + 1;
    block.append (&magic, 4);
    block.append (&length, 4);
    block.append (body.data(), body.size());
    block.append ("", 1);
    return block;
}
} // namespace

TEST (HostileState, DeeplyNestedStatesAreIgnoredWithoutExhaustingTheStack)
{
    struct Case { int levels; const char* noise; bool accepted; };
    const Case cases[] {
        { 10, "", true },                     // extra elements a little deep: kept, as any extra element
        { 60, " a=\"/>\"", true },            // quoted "/>" does not end the tag
        { 70, "", false },                    // beyond the limit: foreign
        { 70, " a='x>y'", false },
        { 500000, "", false },                // would exhaust the stack in the parser
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.levels) + c.noise);
        TWQuorvaneMidSideProcessorAudioProcessor processor;
        setParameter (processor, midVolID, -3.0f);
        const auto state = stateNestedInside (c.levels, c.noise);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (parameterValue (processor, midVolID), c.accepted ? 6.0f : -3.0f);
    }
}

TEST (HostileState, TextThatIsNotUtf8IsIgnored)
{
    struct Case { std::string name; bool accepted; };
    const Case cases[] {
        { "plain", true },
        { "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x9a", true },  // two-, three- and four-byte characters
        { "\xff\xff\xff\xff", false },                       // no such lead byte
        { "\xc3", false },                                   // a sequence cut off by the quote
        { "\xe2\x82", false },
        { "\x80", false },                                   // a continuation byte alone
        { "\xf8\x88\x80\x80\x80", false },                   // five-byte form
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const std::string body = "<PARAMETERS><PARAM id=\"midVol\" value=\"6\" note=\"" + c.name + "\"/></PARAMETERS>";
        juce::MemoryBlock state;
        const juce::uint32 magic = 0x21324356, length = (juce::uint32) body.size() + 1;
        state.append (&magic, 4);
        state.append (&length, 4);
        state.append (body.data(), body.size());
        state.append ("", 1);

        TWQuorvaneMidSideProcessorAudioProcessor processor;
        setParameter (processor, midVolID, -3.0f);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (parameterValue (processor, midVolID), c.accepted ? 6.0f : -3.0f);
    }
}

TEST (HostileState, ProcessingInstructionsInsideTheDocumentAreIgnored)
{
    // The framework's XML reader loops forever on a processing instruction that
    // follows text inside an element; only the leading declaration is accepted.
    struct Case { std::string text; bool accepted; };
    const Case cases[] {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS><PARAM id=\"midVol\" value=\"6\"/></PARAMETERS>", true },
        { "  <?xml version=\"1.0\"?><PARAMETERS><PARAM id=\"midVol\" value=\"6\"/></PARAMETERS>", true },
        { "<PARAMETERS><PARAM id=\"midVol\" value=\"6\"/>abc<?x?>def</PARAMETERS>", false },
        { "<PARAMETERS><PARAM id=\"midVol\" value=\"6\"/><?x?></PARAMETERS>", false },
        // The fuzzer's case: an unquoted value ends the tag early for the reader,
        // so the quoted "<?" below is text inside an element to it.
        { "<PARAMETERS><PARAM id=\"midVol\" value=\"6\" a=1=\"1\" b=\"1<?x?>2\"/></PARAMETERS>", false },
        // Comments could hide end tags from the nesting count.
        { "<PARAMETERS><!-- </x> --><PARAM id=\"midVol\" value=\"6\"/></PARAMETERS>", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::MemoryBlock state;
        const juce::uint32 magic = 0x21324356, length = (juce::uint32) c.text.size() + 1;
        state.append (&magic, 4);
        state.append (&length, 4);
        state.append (c.text.data(), c.text.size());
        state.append ("", 1);

        TWQuorvaneMidSideProcessorAudioProcessor processor;
        setParameter (processor, midVolID, -3.0f);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (parameterValue (processor, midVolID), c.accepted ? 6.0f : -3.0f);
    }
}
