// The saved-state reader's steps on their own, as tables of bytes and trees.
#include "Parameters.h"
#include "state/SavedState.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace state = quorvane::state;

namespace
{
/** Text in the framework's binary wrapper; the length field is the text's
    length plus its terminating zero unless given. */
juce::MemoryBlock wrap (const std::string& text, std::optional<juce::int32> lengthField = std::nullopt)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt (lengthField.value_or ((juce::int32) text.size() + 1));
    out.write (text.data(), text.size());
    out.writeByte (0);
    out.flush();
    return block;
}

std::string nested (int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<x>";
    for (int i = 0; i < levels; ++i)
        text += "</x>";
    return text;
}

juce::ValueTree treeFromXml (const juce::String& xml)
{
    const auto element = juce::parseXML (xml);
    return element != nullptr ? juce::ValueTree::fromXml (*element) : juce::ValueTree();
}

float valueForId (const juce::String& id) { return (float) id.length(); }

std::vector<juce::MemoryBlock> keptStateFiles()
{
    std::vector<juce::MemoryBlock> blocks;
    const juce::File fuzzDir (QUORVANE_FUZZ_INPUTS_DIR);
    for (const auto* folder : { "corpus", "regressions" })
        for (const auto& file : fuzzDir.getChildFile (folder).findChildFiles (juce::File::findFiles, false))
        {
            juce::MemoryBlock block;
            file.loadFileAsData (block);
            blocks.push_back (block);
        }
    return blocks;
}
} // namespace

// Runs state::parseWrappedXml and the framework's getXmlFromBinary on the same bytes and requires
// the same result from both. Each input is tried at its full size, cut to at most 9 bytes, and cut
// to exactly 8 bytes. Sizes that isSafeToParse rejects are skipped.
TEST (SavedState, ReadsTheWrapperExactlyAsTheFramework)
{
    auto inputs = keptStateFiles();
    // Guards against an empty or misplaced inputs directory, which would otherwise let the
    // comparison loop pass while checking almost nothing.
    ASSERT_GT (inputs.size(), 20u);
    // Crafted wrappers: default length, zero, negative, far longer than the data, shorter than the
    // text, text holding an embedded zero, and text that is not XML.
    for (const auto& extra : { wrap ("<PARAMETERS/>"), wrap ("<PARAMETERS/>", 0), wrap ("<PARAMETERS/>", -5),
                               wrap ("<PARAMETERS/>", 4000), wrap ("<PARAMETERS/>", 6), wrap (std::string ("<a/>\0<b/>", 9)),
                               wrap ("not xml") })
        inputs.push_back (extra);
    juce::MemoryBlock wrongMagic = wrap ("<PARAMETERS/>");
    // Spoiling the first magic byte makes both readers face a wrapper whose header is wrong, and
    // they must agree on it.
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    inputs.push_back (wrongMagic);

    for (size_t i = 0; i < inputs.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& block = inputs[i];
        // The 9-byte cut leaves the header plus one byte and the 8-byte cut leaves the header
        // alone. Both leave less data than most declared lengths claim.
        for (const auto size : { (int) block.getSize(), juce::jmin (9, (int) block.getSize()), 8 })
        {
            if (! state::isSafeToParse (block.getData(), size))
                continue; // the framework's reader is not safe on these
            const auto ours = state::parseWrappedXml (block.getData(), size);
            const auto framework = juce::AudioProcessor::getXmlFromBinary (block.getData(), size);
            // ASSERT rather than EXPECT, because the comparison below dereferences framework,
            // which is only valid when ours is non-null too.
            ASSERT_EQ (ours == nullptr, framework == nullptr) << "size " << size;
            if (ours != nullptr)
            {
                // Comparing the serialised text checks tag names, attributes and their order, not
                // just that both readers succeeded.
                EXPECT_EQ (ours->toString(), framework->toString());
            }
        }
    }
}

// Each case wraps its text with the default length field and states whether isSafeToParse must
// accept it. Together the cases map the checker's rules: well-formed UTF-8 only, nesting depth at
// most 64, and no comments, CDATA, document types or processing instructions apart from a leading
// declaration.
TEST (SavedState, TextThatWouldMisleadTheXmlReaderIsUnsafe)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool safe;
    };
    const Case cases[] {
        { "plain state", R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMETERS><PARAM id="midVol" value="6"/></PARAMETERS>)", true },
        { "declaration after leading blanks", "  \n<?xml version=\"1.0\"?><a/>", true },
        { "two, three and four byte UTF-8", "<a v=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5\"/>", true },
        { "byte that never leads", "<a v=\"\xff\"/>", false },
        { "overlong lead byte", "<a v=\"\xc0\xaf\"/>", false },
        { "continuation byte missing", "<a v=\"\xe2\x82x\"/>", false },
        { "sequence cut by the end", "<a/>\xe2\x82", false },
        { "nesting at the limit", nested (64), true },
        { "nesting past the limit", nested (65), false },
        { "empty elements do not nest", "<a>" + [] {
              // Two hundred self-closing tags inside one root must pass, so empty elements cannot
              // add to the depth that the limit counts.
              std::string s;
              for (int i = 0; i < 200; ++i)
                  s += "<b/>";
              return s;
          }() + "</a>",
          true },
        { "closing tags undo the depth", nested (60) + nested (60), true },
        { "quoted '>' stays inside its tag", "<a v=\">>\"><b v='>'/></a>", true },
        { "'<' inside a tag", "<a v=\"x\" <b>", false },
        { "comment", "<a><!-- note --></a>", false },
        { "CDATA", "<a><![CDATA[x]]></a>", false },
        { "document type", "<!DOCTYPE a><a/>", false },
        { "processing instruction after text", "<a>text<?pi x?></a>", false },
        { "processing instruction after the root", "<a/><?pi?>", false },
        { "bytes after a zero are not read", std::string ("<a/>") + '\0' + "\xff<!--", true },
    };

    for (const auto& c : cases)
    {
        // wrap appends its own zero, so the last case ends up with two zeros; it passes only if
        // reading stops at the first.
        const auto block = wrap (c.text);
        EXPECT_EQ (state::isSafeToParse (block.getData(), (int) block.getSize()), c.safe) << c.what;
    }

    // Only the declared length is read, and nothing at all when the reader
    // would reject the wrapper.
    const auto cutBeforeBadByte = wrap ("<a/>\xff", 4);
    // A declared length of 4 covers "<a/>" alone, so the invalid byte after it is never examined
    // and the text counts as safe.
    EXPECT_TRUE (state::isSafeToParse (cutBeforeBadByte.getData(), (int) cutBeforeBadByte.getSize()));
    for (const auto length : { 0, -1 })
    {
        const auto ignored = wrap ("\xff", length);
        EXPECT_TRUE (state::isSafeToParse (ignored.getData(), (int) ignored.getSize())) << length;
    }
    // A bare eight-byte header with no text after it is expected to count as safe as well.
    EXPECT_TRUE (state::isSafeToParse ("\x56\x43\x32\x21\xff\xff\xff\x7f", 8));
}

// As the cases show, limitExponentDigits caps an exponent at 999999. It keeps the sign, the letter
// case and any text after the digits, and leaves non-numbers alone. Leading zeros count by value:
// "2e00000000000000000001" has exponent 1 and stays as written, while "-1e0000000099999999999"
// exceeds the cap and becomes "-1e999999".
TEST (SavedState, ExponentsTooLongForTheNumberReaderAreShortened)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] {
        { "7.5", "7.5" },
        { "nan", "nan" },
        { "1e39", "1e39" },
        { "1e999999", "1e999999" },
        { "1e1000000", "1e999999" },
        { "-1e-1234567", "-1e-999999" },
        { "5E+99999999999999", "5E+999999" },
        { "2e00000000000000000001", "2e00000000000000000001" },
        { "-1e0000000099999999999", "-1e999999" },
        { "3e12345678x", "3e999999x" },
        { "e", "e" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (state::limitExponentDigits (c.text), juce::String (c.expected)) << c.text;
}

// The expected results: a NaN value in either case or sign is removed, while inf and plain words
// stay. An over-long exponent is shortened. When value appears twice, what remains is the value
// that is not NaN.
TEST (SavedState, ValuesThatAreNotNumbersAreDroppedAndOthersKept)
{
    struct Case
    {
        const char* child;
        std::optional<const char*> value; // the value left, if any
    };
    const Case cases[] {
        { R"(<PARAM id="midVol" value="6"/>)", "6" },
        { R"(<PARAM id="midVol" value="nan"/>)", std::nullopt },
        { R"(<PARAM id="midVol" value="-NaN"/>)", std::nullopt },
        { R"(<PARAM id="midVol" value="inf"/>)", "inf" },
        { R"(<PARAM id="midVol" value="loud"/>)", "loud" },
        { R"(<PARAM id="midVol"/>)", std::nullopt },
        { R"(<PARAM id="midVol" value="nan" value="3"/>)", "3" },
        { R"(<PARAM id="midVol" value="nan" value="nan"/>)", std::nullopt },
        { R"(<PARAM id="midVol" value="1e99999999999999"/>)", "1e999999" },
        { R"(<PARAM id="midVol" value="nan" value="-2e-12345678"/>)", "-2e-999999" },
    };

    for (const auto& c : cases)
    {
        // Each case sits beside a width child that must come through unchanged, showing only the
        // values dropped or shortened are touched.
        auto tree = treeFromXml (juce::String ("<PARAMETERS>") + c.child + R"(<PARAM id="width" value="40"/></PARAMETERS>)");
        ASSERT_TRUE (tree.isValid()) << c.child;
        state::dropValuesThatAreNotNumbers (tree);

        const auto child = tree.getChildWithProperty ("id", "midVol");
        // Presence is checked first, so a dropped value shows up as a missing property rather than
        // as an empty string.
        EXPECT_EQ (child.hasProperty ("value"), c.value.has_value()) << c.child;
        if (c.value)
        {
            EXPECT_EQ (child.getProperty ("value").toString(), juce::String (*c.value)) << c.child;
        }
        EXPECT_EQ (tree.getChildWithProperty ("id", "width").getProperty ("value").toString(), "40") << c.child;
    }
}

// appendMissingParameters leaves existing children in place, unknown ones included. It then
// appends a PARAM for each known id not yet present, sorted, with the value the callback returns.
TEST (SavedState, MissingParametersAreAppendedInOrderOfTheirIdsWithTheirCurrentValues)
{
    std::vector<std::string> ids;
    for (const auto& spec : quorvane::parameterSpecs())
        ids.push_back (spec.id.toStdString());
    // std::string comparison is byte order, so upper-case letters sort before lower-case ones; the
    // appended children must follow that order.
    std::sort (ids.begin(), ids.end());

    auto partial = treeFromXml (R"(<PARAMETERS><PARAM id="midVol" value="6"/><PARAM id="stranger" value="1"/></PARAMETERS>)");
    state::appendMissingParameters (partial, valueForId);

    // The two kept children plus one for each known parameter other than midVol, which is already
    // present. stranger is no known id, so it removes nothing from the count.
    ASSERT_EQ (partial.getNumChildren(), 2 + quorvane::numParameters - 1);
    EXPECT_EQ (partial.getChild (0).getProperty ("value").toString(), "6");
    EXPECT_EQ (partial.getChild (1).getProperty ("id").toString(), "stranger");
    ids.erase (std::find (ids.begin(), ids.end(), "midVol"));
    for (size_t i = 0; i < ids.size(); ++i)
    {
        // Appended children start at index 2, after the two that were already in the tree.
        const auto child = partial.getChild (2 + (int) i);
        EXPECT_EQ (child.getType().toString(), "PARAM");
        EXPECT_EQ (child.getProperty ("id").toString(), juce::String (ids[i]));
        EXPECT_EQ ((float) child.getProperty ("value"), valueForId (ids[i]));
    }

    // A complete tree gains nothing.
    auto complete = partial.createCopy();
    // A second call finds every known id present, so the tree must stay equivalent to the result
    // of the first call.
    state::appendMissingParameters (complete, valueForId);
    EXPECT_TRUE (complete.isEquivalentTo (partial));
}

// readState chains the steps. It returns a tree only when the bytes pass the safety check, parse,
// and have a root matching the type ignoring case. Any tree it returns is completed to
// numParameters children and holds no NaN value.
TEST (SavedState, ReadStateGivesACheckedTreeOrNothing)
{
    const juce::Identifier type ("PARAMETERS");
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        std::optional<const char*> rootType; // the type of the tree read, if any
    };
    const Case cases[] {
        { "a partial state", wrap (R"(<PARAMETERS><PARAM id="midVol" value="nan"/></PARAMETERS>)"), "PARAMETERS" },
        { "the root tag in lower case", wrap ("<parameters/>"), "parameters" },
        { "another root tag", wrap ("<STATE/>"), std::nullopt },
        { "not XML", wrap ("not xml"), std::nullopt },
        { "unsafe text", wrap ("<PARAMETERS><!-- --></PARAMETERS>"), std::nullopt },
        { "length zero", wrap ("<PARAMETERS/>", 0), std::nullopt },
        { "header only", juce::MemoryBlock ("\x56\x43\x32\x21\x05\x00\x00\x00", 8), std::nullopt },
    };

    for (const auto& c : cases)
    {
        const auto tree = state::readState (c.bytes.getData(), (int) c.bytes.getSize(), type, valueForId);
        ASSERT_EQ (tree.has_value(), c.rootType.has_value()) << c.what;
        if (! tree)
            continue;
        EXPECT_EQ (tree->getType().toString(), juce::String (*c.rootType)) << c.what;
        // The first case holds a single child, so this count shows that the missing parameters
        // were appended.
        EXPECT_EQ (tree->getNumChildren(), quorvane::numParameters) << c.what;
        // A child without a value passes, which covers midVol in the first case. Its NaN is
        // dropped, and because the child itself remains, nothing is appended for its id.
        for (const auto& child : *tree)
            EXPECT_FALSE (child.hasProperty ("value") && std::isnan ((double) child.getProperty ("value"))) << c.what;
    }
    // A null pointer with a non-zero size must give no tree rather than read memory.
    EXPECT_FALSE (state::readState (nullptr, 100, type, valueForId).has_value());
}

TEST (SavedState, OversamplingFactorReadsOnlyTheOfferedFactorsAsWritten)
{
    // The property's text as a save writes it, or anything a hand-edited or
    // foreign state may hold: only 2, 4 and 8 exactly count, the rest is off.
    const std::vector<std::pair<juce::var, int>> cases {
        { "2", 2 },  { "4", 4 },   { "8", 8 },    { 8, 8 },     { "1", 1 },     { "0", 1 },   { "3", 1 },
        { "16", 1 }, { "-4", 1 },  { "4.0", 1 },  { " 4", 1 },  { "4x", 1 },    { "abc", 1 }, { "", 1 },
        { "8e0", 1 }, { 4.5, 1 },  { juce::var(), 1 },
    };
    // A void var leaves the property unset, which must read as off. Numeric vars count only when
    // their text is exactly an offered factor: the integer 8 reads as 8, while 4.5, "4.0", " 4"
    // and "8e0" all read as 1.
    for (const auto& [value, expected] : cases)
    {
        juce::ValueTree tree ("PARAMETERS");
        if (! value.isVoid())
            tree.setProperty ("oversampling", value, nullptr);
        EXPECT_EQ (state::readOversamplingFactor (tree), expected) << value.toString();
    }
    EXPECT_EQ (state::readOversamplingFactor (juce::ValueTree ("PARAMETERS")), 1);
}

// Writing 8 first shows two things. Writing off removes an existing property instead of keeping
// the old factor, and an unsupported factor such as 3 or 0 is stored as off.
TEST (SavedState, OversamplingFactorIsWrittenOnlyWhenNotOff)
{
    for (int factor : { 2, 4, 8, 1, 3, 0 })
    {
        juce::ValueTree tree ("PARAMETERS");
        state::writeOversamplingFactor (tree, 8);
        state::writeOversamplingFactor (tree, factor);
        // Only 2, 4 and 8 survive; 1, 3 and 0 all become 1, which is stored as a missing property.
        const auto expected = (factor == 2 || factor == 4 || factor == 8) ? factor : 1;
        EXPECT_EQ (tree.hasProperty ("oversampling"), expected != 1) << factor;
        EXPECT_EQ (state::readOversamplingFactor (tree), expected) << factor;
    }
}

// The mode is kept as text, and only exactly "linear" reads as linear phase. Other casing, a
// trailing blank, a number or a missing property all give minimum phase.
TEST (SavedState, OversamplingModeIsWrittenOnlyWhenNotTheDefaultAndReadOnlyAsWritten)
{
    using quorvane::OversamplingMode;
    const std::vector<std::pair<juce::var, OversamplingMode>> cases {
        { "linear", OversamplingMode::linearPhase }, { "iir", OversamplingMode::minimumPhase },
        { "Linear", OversamplingMode::minimumPhase }, { "linear ", OversamplingMode::minimumPhase },
        { 1, OversamplingMode::minimumPhase },        { juce::var(), OversamplingMode::minimumPhase },
    };
    for (const auto& [value, expected] : cases)
    {
        juce::ValueTree tree ("PARAMETERS");
        if (! value.isVoid())
            tree.setProperty ("oversamplingMode", value, nullptr);
        EXPECT_EQ (state::readOversamplingMode (tree), expected) << value.toString();
    }

    for (auto mode : { OversamplingMode::linearPhase, OversamplingMode::minimumPhase })
    {
        juce::ValueTree tree ("PARAMETERS");
        // Writing linear first means the minimum-phase pass must remove the property, since
        // minimum phase is stored as its absence.
        state::writeOversamplingMode (tree, OversamplingMode::linearPhase);
        state::writeOversamplingMode (tree, mode);
        EXPECT_EQ (tree.hasProperty ("oversamplingMode"), mode == OversamplingMode::linearPhase);
        EXPECT_EQ (state::readOversamplingMode (tree), mode);
    }
}
