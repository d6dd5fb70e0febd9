/*
 * Turns factory presets into the bytes and text that VST3 and LV2 hosts load. A VST3 file wraps
 * the processor state from stateFor and a small XML meta-information block in a header and a chunk
 * list, and the list's offset is written into the header at the end. For LV2, the framework's
 * manifest is filtered paragraph by paragraph to drop its own preset statements. Each preset then
 * gets a manifest entry pointing at a separate presets file, and that file carries each preset's
 * state as quoted text.
 */
#include "PresetFiles.h"

#include "Lv2Description.h"

namespace quorvane::presets
{
namespace
{
// Fetched once at startup and shared by every URI and statement written below, so all presets name
// the same plug-in.
const juce::String lv2PluginUri = lv2::pluginUri();
const juce::String lv2StateKey = lv2::stateProperty();

juce::String turtleString (const juce::String& text)
{
    // Backslashes are doubled before quotes are escaped; the other order would double the
    // backslash added for each quote. Example: a"b\c becomes "a\"b\\c".
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}

juce::String vst3MetaInfo (const Preset& preset)
{
    // Four Attr children, each marked as a write-protected string, with the preset's name in the
    // one whose id is Name.
    juce::XmlElement info ("MetaInfo");
    const auto add = [&info] (const char* id, const juce::String& value)
    {
        auto* attr = info.createNewChildElement ("Attr");
        attr->setAttribute ("id", id);
        attr->setAttribute ("value", value);
        attr->setAttribute ("type", "string");
        attr->setAttribute ("flags", "writeProtected");
    };
    add ("MediaType", "VstPreset");
    add ("PlugInName", JucePlugin_Name);
    add ("PlugInCategory", JucePlugin_Vst3Category);
    add ("Name", preset.name);
    juce::XmlElement::TextFormat format;
    // Fixed line ends, so the chunk's bytes are the same on every platform.
    format.newLineChars = "\n";
    return info.toString (format);
}

struct Chunk
{
    // Exactly four characters are copied from it into the chunk list.
    const char* id;
    juce::MemoryBlock data;
};
} // namespace

juce::String vst3ComponentClassId()
{
    // The framework's VST3 client declares its component with these four words;
    // outside Windows a class ID is written as their bytes, most significant first.
    const juce::uint32 words[] = { 0xABCDEF01, 0x9182FAEB, (juce::uint32) JucePlugin_ManufacturerCode,
                                   (juce::uint32) JucePlugin_PluginCode };
    juce::String id;
    // Each word becomes eight upper-case hex digits, zero-padded (0x1F gives 0000001F), so the ID
    // is always 32 characters, the length the header reserves for it.
    for (auto word : words)
        id << juce::String::toHexString ((juce::int64) word).paddedLeft ('0', 8).toUpperCase();
    return id;
}

juce::String vst3PresetSubfolder()
{
    return juce::String (JucePlugin_Manufacturer) + "/" + JucePlugin_Name;
}

juce::MemoryBlock vst3PresetFile (const Preset& preset)
{
    const Chunk chunks[] = {
        { "Comp", stateFor (preset) },
        { "Info", juce::MemoryBlock (vst3MetaInfo (preset).toRawUTF8(), vst3MetaInfo (preset).getNumBytesAsUTF8()) },
    };

    juce::MemoryOutputStream out;
    // Header: 4-byte tag, 4-byte version, 32-byte class ID, then an 8-byte list offset at byte 40,
    // so the first chunk starts at byte 48.
    out.write ("VST3", 4);
    out.writeInt (1); // format version
    out.write (vst3ComponentClassId().toRawUTF8(), 32);
    // Remembered so that the zero placeholder can be overwritten once the chunks' total size is
    // known.
    const auto listOffsetPosition = out.getPosition();
    out.writeInt64 (0); // the chunk list's offset, known at the end

    // Chunk data follows the header back to back; each chunk's start and length are recorded for
    // its list entry.
    std::vector<std::pair<juce::int64, juce::int64>> placed; // offset, size
    for (const auto& chunk : chunks)
    {
        placed.emplace_back (out.getPosition(), (juce::int64) chunk.data.getSize());
        out.write (chunk.data.getData(), chunk.data.getSize());
    }

    const auto listOffset = out.getPosition();
    // The list holds its tag and the chunk count, then for each chunk its four-character id,
    // 64-bit offset and 64-bit size, in the same order as the data.
    out.write ("List", 4);
    out.writeInt ((int) std::size (chunks));
    for (size_t i = 0; i < std::size (chunks); ++i)
    {
        out.write (chunks[i].id, 4);
        out.writeInt64 (placed[i].first);
        out.writeInt64 (placed[i].second);
    }

    // Seeks back to byte 40 and replaces the placeholder with the list's real offset.
    out.setPosition (listOffsetPosition);
    out.writeInt64 (listOffset);
    return out.getMemoryBlock();
}

juce::String lv2PresetUri (const Preset& preset)
{
    return lv2PluginUri + "/presets/" + slugFor (preset);
}

juce::String lv2ManifestWithPresets (const juce::String& frameworkManifest, const std::vector<Preset>& presets,
                                     const juce::String& presetsFileName)
{
    // The framework writes one statement per paragraph.
    juce::StringArray paragraphs;
    // Line ends are normalised first, so the output uses only LF; a blank or whitespace-only line
    // ends a paragraph.
    paragraphs.addTokens (frameworkManifest.replace ("\r\n", "\n"), "\n", {});
    juce::String manifest, paragraph;
    // Keeps the gathered paragraph unless it mentions pset:Preset, so the framework's own preset
    // statements are dropped. Each kept paragraph is followed by one blank line.
    const auto flush = [&]
    {
        if (paragraph.isNotEmpty() && ! paragraph.contains ("pset:Preset"))
            manifest << paragraph << "\n";
        paragraph.clear();
    };
    for (const auto& line : paragraphs)
    {
        if (line.trim().isEmpty())
            flush();
        else
            paragraph << line << "\n";
    }
    // The last paragraph may not be followed by a blank line, so it is flushed here too.
    flush();

    // One short entry per preset: its type, its plug-in, its label and a seeAlso pointing at the
    // presets file that holds its state.
    for (const auto& preset : presets)
        manifest << "<" << lv2PresetUri (preset) << ">\n"
                 << "\ta pset:Preset ;\n"
                 << "\tlv2:appliesTo <" << lv2PluginUri << "> ;\n"
                 << "\trdfs:label " << turtleString (preset.name) << " ;\n"
                 << "\trdfs:seeAlso <" << presetsFileName << "> .\n\n";
    return manifest;
}

juce::String lv2PresetsTurtle (const std::vector<Preset>& presets)
{
    juce::String ttl;
    ttl << "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
           "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n";
    // Each preset's state is produced afresh by stateFor and stored as the MemoryBlock's base64
    // text under the state key, inside an anonymous state:state node.
    for (const auto& preset : presets)
        ttl << "<" << lv2PresetUri (preset) << ">\n"
            << "\ta pset:Preset ;\n"
            << "\tlv2:appliesTo <" << lv2PluginUri << "> ;\n"
            << "\trdfs:label " << turtleString (preset.name) << " ;\n"
            << "\trdfs:comment " << turtleString (preset.description) << " ;\n"
            << "\tstate:state [\n"
            << "\t\t<" << lv2StateKey << "> " << turtleString (stateFor (preset).toBase64Encoding()) << "\n"
            << "\t] .\n\n";
    return ttl;
}
} // namespace quorvane::presets
