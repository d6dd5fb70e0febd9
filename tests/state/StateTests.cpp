/*
 * Drives the processor's getStateInformation and setStateInformation through whole save and
 * restore cycles. The tests cover the byte layout and text of a fresh save, repeatable bytes,
 * round trips that reach the engine, malformed input that must change nothing, partial and
 * out-of-range states, and the oversampling factor and mode kept as root attributes. The helpers
 * save a processor to a block, strip the wrapper back to text and wrap edited text again, so a
 * test can alter a save and feed it back. Most tests check that nothing else moved by comparing a
 * later save with earlier bytes.
 */
#include "TestHelpers.h"

using namespace quorvane::test;

namespace
{
juce::MemoryBlock saveState (TWQuorvaneMidSideProcessorAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

juce::String stateText (const juce::MemoryBlock& block)
{
    // Skips the 8 header bytes and drops the trailing zero; a save of N bytes holds N - 9 bytes of
    // text, as the layout test checks.
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

/** Wraps XML text in the binary header, with an optional forced length field. */
juce::MemoryBlock wrapState (const juce::String& xml, std::optional<juce::int32> lengthField = std::nullopt)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    const auto utf8 = xml.toStdString();
    // The default length counts the text without its zero, matching the field a save writes (block
    // size minus 9).
    out.writeInt (lengthField.value_or ((juce::int32) utf8.size()));
    out.write (utf8.data(), utf8.size());
    out.writeByte (0);
    out.flush();
    return block;
}

/** A processor whose parameters and engine are all away from the defaults. */
void moveEveryParameter (TWQuorvaneMidSideProcessorAudioProcessor& processor, int seed)
{
    // A fixed seed makes the moves repeatable. Each parameter gets a normalised value from
    // nextFloat, in [0, 1).
    juce::Random random (seed);
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (random.nextFloat());
}
} // namespace

TEST (State, FreshSaveHasTheBinaryLayoutAndSortedChildren)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    const auto block = saveState (processor);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // The length field, read little-endian, must equal the text length: the total size minus the
    // 8-byte header and the final zero.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = stateText (block);
    // A fresh save starts with the declaration, a single space and a root with no attributes. The
    // first child is input, the first id in sorted order.
    EXPECT_TRUE (text.startsWith (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMETERS><PARAM id="input" value="0.0"/><PARAM id="leftCompressGain" value="0.0"/>)"))
        << text.substring (0, 200);
    EXPECT_TRUE (text.endsWith (R"(<PARAM id="width" value="0.0"/></PARAMETERS>)"));
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    juce::StringArray ids;
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_TRUE (child->hasTagName ("PARAM"));
        ids.add (child->getStringAttribute ("id"));
    }
    // A fresh save is expected to hold 76 PARAM children.
    ASSERT_EQ (ids.size(), 76);
    auto sorted = ids;
    // Sorting by std::string gives byte order, in which a prefix such as leftFilter comes before
    // leftFilterFreq1, as indices 5 and 6 confirm.
    std::sort (sorted.begin(), sorted.end(), [] (const juce::String& a, const juce::String& b)
               { return a.toStdString() < b.toStdString(); });
    EXPECT_EQ (ids, sorted);
    EXPECT_EQ (ids[5], "leftFilter");
    EXPECT_EQ (ids[6], "leftFilterFreq1");
    // Values are written with one decimal place even when whole, as in 100.0 and -100.0.
    EXPECT_TRUE (text.contains (R"(<PARAM id="mix" value="100.0"/>)"));
    EXPECT_TRUE (text.contains (R"(<PARAM id="leftPan" value="-100.0"/>)"));
    EXPECT_TRUE (text.contains (R"(<PARAM id="midFilterFreq1" value="19.0"/>)"));
}

// Moving every parameter first makes sure that non-default values also serialise to the same bytes
// each time.
TEST (State, SavingTwiceGivesIdenticalBytes)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    moveEveryParameter (processor, 3);
    EXPECT_EQ (saveState (processor), saveState (processor));
}

TEST (State, RoundTripRestoresEveryValueAndTheEngine)
{
    TWQuorvaneMidSideProcessorAudioProcessor source;
    moveEveryParameter (source, 11);
    const auto saved = saveState (source);
    const auto expected = parameterValuesInOrder (source);

    TWQuorvaneMidSideProcessorAudioProcessor target;
    // Preparing the target and moving its parameters to other values means the restore must
    // overwrite live values on a running processor.
    target.prepareToPlay (48000.0, 128);
    moveEveryParameter (target, 12);
    target.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (parameterValuesInOrder (target), expected);
    // The engine's settings must match the restored values, not just the parameter objects.
    EXPECT_EQ (settingsInOrder (settingsTakenByEngine (target)), expected);
    // Saving again after the restore must reproduce the loaded bytes exactly.
    EXPECT_EQ (saveState (target), saved);
}

TEST (State, MalformedInputChangesNothing)
{
    const auto valid = wrapState (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMETERS><PARAM id="midVol" value="6.0"/></PARAMETERS>)");

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    std::vector<Case> cases;
    cases.push_back ({ "empty", {} });
    // Eight bytes is the header alone, with no text.
    cases.push_back ({ "eight bytes", juce::MemoryBlock (valid.getData(), 8) });
    {
        auto wrongMagic = valid;
        static_cast<char*> (wrongMagic.getData())[0] = 0x57;
        cases.push_back ({ "wrong magic", wrongMagic });
    }
    cases.push_back ({ "length zero", wrapState ("<PARAMETERS/>", 0) });
    cases.push_back ({ "negative length", wrapState ("<PARAMETERS/>", -5) });
    cases.push_back ({ "not xml", wrapState ("this is not xml at all") });
    cases.push_back ({ "unterminated xml", wrapState ("<PARAMETERS><PARAM id=\"midVol\" value=\"6\"") });
    // Well-formed XML with the expected children, but under a root that does not match.
    cases.push_back ({ "foreign root", wrapState (R"(<SETTINGS><PARAM id="midVol" value="6.0"/></SETTINGS>)") });
    cases.push_back ({ "random bytes", [] { juce::MemoryBlock b (300); juce::Random r (5); r.fillBitsRandomly (b.getData(), b.getSize()); return b; }() });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TWQuorvaneMidSideProcessorAudioProcessor processor;
        processor.prepareToPlay (44100.0, 64);
        moveEveryParameter (processor, 21);
        const auto before = saveState (processor);
        const auto settingsBefore = settingsInOrder (settingsTakenByEngine (processor));

        // Each input goes to a prepared processor with moved parameters. Its save and its engine
        // settings must then equal what they were before.
        processor.setStateInformation (c.bytes.getData(), (int) c.bytes.getSize());

        EXPECT_EQ (saveState (processor), before);
        EXPECT_EQ (settingsInOrder (settingsTakenByEngine (processor)), settingsBefore);
    }

    TWQuorvaneMidSideProcessorAudioProcessor processor;
    // A null pointer with size 100 must leave a fresh processor's midVol at 0.
    processor.setStateInformation (nullptr, 100);
    EXPECT_FLOAT_EQ (parameterValue (processor, midVolID), 0.0f);
}

TEST (State, PartialAndOutOfRangeStates)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    setParameter (processor, rightVolID, -3.0f);
    // rightVol is absent from the state and must keep -3; midFilterQ1 appears there without a
    // value.
    setParameter (processor, midFilterQ1ID, 5.0f);

    const auto state = wrapState (
        R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMETERS><PARAM id="midVol" value="6"/>)"
        R"(<PARAM id="leftFilterFreq2" value="50000"/><PARAM id="midFilterQ1"/>)"
        R"(<PARAM id="notAParameter" value="3"/><EXTRA note="kept"/></PARAMETERS>)");
    processor.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_FLOAT_EQ (parameterValue (processor, midVolID), 6.0f);
    // 50000 is out of range for this parameter and is expected back as 20000.
    EXPECT_FLOAT_EQ (parameterValue (processor, leftFilterFreq2ID), 20000.0f);
    // midFilterQ1 carries an id but no value and must end at 0.7, not the 5 set before the
    // restore.
    EXPECT_FLOAT_EQ (parameterValue (processor, midFilterQ1ID), 0.7f);
    // Parameters missing from the state keep their current value.
    EXPECT_FLOAT_EQ (parameterValue (processor, rightVolID), -3.0f);
    EXPECT_FLOAT_EQ (settingsTakenByEngine (processor).mid.volumeDb, 6.0f);

    const auto text = stateText (saveState (processor));
    // Unknown children and foreign elements are carried through to the next save untouched.
    EXPECT_TRUE (text.contains (R"(<PARAM id="notAParameter" value="3"/>)"));
    EXPECT_TRUE (text.contains (R"(<EXTRA note="kept"/>)"));
    EXPECT_TRUE (text.contains (R"(<PARAM id="rightVol" value="-3.0"/>)"));
}

TEST (State, DeclaredLengthLongerThanDataIsCutToTheData)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    // A length field of 100000 is far beyond the block, yet the value in the bytes actually
    // present must still load.
    const auto state = wrapState (R"(<PARAMETERS><PARAM id="leftVol" value="-12"/></PARAMETERS>)", 100000);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ (parameterValue (processor, leftVolID), -12.0f);
}

TEST (State, RootTagIsMatchedIgnoringCase)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    const auto lower = wrapState (R"(<parameters><PARAM id="width" value="40"/></parameters>)");
    processor.setStateInformation (lower.getData(), (int) lower.getSize());
    EXPECT_FLOAT_EQ (parameterValue (processor, widthID), 40.0f);
    // The root keeps the case it was loaded with, so the next save writes <parameters> again.
    EXPECT_TRUE (stateText (saveState (processor)).contains ("<parameters>"));
}

TEST (State, OversamplingFactorRoundTripsAndOffKeepsTheDefaultBytes)
{
    TWQuorvaneMidSideProcessorAudioProcessor fresh;
    const auto defaultBytes = saveState (fresh);

    for (int factor : { 2, 4, 8 })
    {
        TWQuorvaneMidSideProcessorAudioProcessor source;
        source.setOversamplingFactor (factor);
        const auto saved = saveState (source);
        // The factor is saved as an oversampling attribute on the root.
        EXPECT_TRUE (stateText (saved).contains ("<PARAMETERS oversampling=\"" + juce::String (factor) + "\">"));

        TWQuorvaneMidSideProcessorAudioProcessor target;
        target.prepareToPlay (48000.0, 128);
        target.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (target.getOversamplingFactor(), factor);
        // The restored processor must report the same latency as the source, not just store the
        // factor.
        EXPECT_EQ (target.getLatencySamples(), source.getLatencySamples());
        EXPECT_EQ (saveState (target), saved);

        // Back to off: the bytes of a fresh instance again.
        target.setOversamplingFactor (1);
        // Setting off again must remove the attribute, giving exactly the bytes of a fresh save.
        EXPECT_EQ (saveState (target), defaultBytes) << factor;
    }
}

TEST (State, StatesWithoutOrWithABadOversamplingFactorLoadAsOff)
{
    TWQuorvaneMidSideProcessorAudioProcessor fresh;
    const auto withoutFactor = saveState (fresh);
    // 3 is not an offered factor, so this state must load as off.
    auto badText = stateText (withoutFactor).replace ("<PARAMETERS>", "<PARAMETERS oversampling=\"3\">");
    const auto withBadFactor = wrapState (badText);

    for (const auto* saved : { &withoutFactor, &withBadFactor })
    {
        TWQuorvaneMidSideProcessorAudioProcessor target;
        // Starting at 8 shows that a load without a valid factor actively switches to off rather
        // than keeping the current factor.
        target.setOversamplingFactor (8);
        target.setStateInformation (saved->getData(), (int) saved->getSize());
        EXPECT_EQ (target.getOversamplingFactor(), 1);
        EXPECT_EQ (target.getLatencySamples(), 0);
        EXPECT_EQ (saveState (target), withoutFactor);
    }
}

TEST (State, OversamplingModeRoundTripsAndIsWrittenOnlyWhenLinearPhase)
{
    using quorvane::OversamplingMode;
    for (auto mode : { OversamplingMode::linearPhase, OversamplingMode::minimumPhase })
    {
        TWQuorvaneMidSideProcessorAudioProcessor source;
        source.setOversamplingFactor (4);
        source.setOversamplingMode (mode);
        const auto saved = saveState (source);
        // Only linear phase writes the mode attribute; minimum phase is left out of the save.
        EXPECT_EQ (stateText (saved).contains ("oversamplingMode=\"linear\""), mode == OversamplingMode::linearPhase);

        // Restored over the other mode: the saved one, its latency, its bytes.
        TWQuorvaneMidSideProcessorAudioProcessor target;
        target.setOversamplingMode (mode == OversamplingMode::linearPhase ? OversamplingMode::minimumPhase
                                                                          : OversamplingMode::linearPhase);
        target.prepareToPlay (48000.0, 128);
        target.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (target.getOversamplingMode(), mode);
        EXPECT_EQ (target.getOversamplingFactor(), 4);
        EXPECT_EQ (target.getLatencySamples(), source.getLatencySamples());
        EXPECT_EQ (saveState (target), saved);
    }

    // A state from before the choice (a factor, no mode) opens in the default mode.
    TWQuorvaneMidSideProcessorAudioProcessor fresh;
    // A state with a factor but no mode attribute, made by editing a fresh save's root tag.
    const auto earlier = wrapState (stateText (saveState (fresh)).replace ("<PARAMETERS>", "<PARAMETERS oversampling=\"4\">"));
    TWQuorvaneMidSideProcessorAudioProcessor target;
    target.setOversamplingMode (OversamplingMode::linearPhase);
    target.setStateInformation (earlier.getData(), (int) earlier.getSize());
    EXPECT_EQ (target.getOversamplingFactor(), 4);
    // With no mode attribute the mode reads as minimum phase, even though the target was set to
    // linear phase beforehand.
    EXPECT_EQ (target.getOversamplingMode(), OversamplingMode::minimumPhase);
}
