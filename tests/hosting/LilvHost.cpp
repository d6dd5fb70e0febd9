// A small LV2 host on lilv: loads a plug-in by URI from LV2_PATH, gives it the
// features a real host gives (URID map and unmap, options with the sample rate
// and block lengths, bounded block length), connects every port including the
// atom sequence ports, and renders a WAV file through it in fixed-size blocks.
// Parameters are set the way LV2 hosts automate patch-based parameters: a
// patch:Set message for each on the control input before the first block.
// A preset is loaded as lilv-based hosts load one: found among the plug-in's
// pset:Preset resources by its label and restored with lilv's state API.
//
// usage: quorvane-lv2-host URI IN.wav OUT.wav [--block N] [--set ID=VALUE ...]
//            [--preset LABEL] [--save-state FILE]
// (the property of parameter ID is the plug-in URI, a colon and the ID;
// --save-state writes each string property the plug-in saves after the render
// as a line "KEY-URI<tab>VALUE")
#include "LilvHostSetup.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using quorvane::lv2::UridMap;

namespace
{
// Prints the message with the program's prefix to stderr and returns 1, so callers can write
// "return fail (...)" as main's exit status; only the usage error returns 2 instead.
int fail (const std::string& message)
{
    std::fprintf (stderr, "quorvane-lv2-host: %s\n", message.c_str());
    return 1;
}

/** Restores the preset with the given label; false when the plug-in has none. */
bool restorePreset (LilvWorld* world, const LilvPlugin* plugin, LilvInstance* instance, LV2_URID_Map* map,
                    const std::string& label, const LV2_Feature* const* features)
{
    // Preset resources are the plug-in's related resources of class pset:Preset; each one's first
    // rdfs:label is compared exactly with the requested label.
    LilvNode* presetClass = lilv_new_uri (world, LV2_PRESETS__Preset);
    LilvNode* labelProperty = lilv_new_uri (world, LILV_NS_RDFS "label");
    LilvNodes* presets = lilv_plugin_get_related (plugin, presetClass);
    LilvState* state = nullptr;
    LILV_FOREACH (nodes, i, presets)
    {
        const LilvNode* preset = lilv_nodes_get (presets, i);
        // A preset's own triples are not in the world until its resource is loaded, so without
        // this the label lookup would find nothing.
        lilv_world_load_resource (world, preset);
        LilvNodes* labels = lilv_world_find_nodes (world, preset, labelProperty, nullptr);
        // Only the first matching preset is turned into a state; later presets with the same label
        // are still loaded but ignored, and a preset without any label never matches.
        if (state == nullptr && labels != nullptr && lilv_nodes_size (labels) > 0
            && label == lilv_node_as_string (lilv_nodes_get_first (labels)))
            state = lilv_state_new_from_world (world, map, preset);
        lilv_nodes_free (labels);
    }
    lilv_nodes_free (presets);
    lilv_node_free (labelProperty);
    lilv_node_free (presetClass);
    // All lilv nodes are already freed on this path, so a miss leaks nothing; the caller turns
    // false into an error message.
    if (state == nullptr)
        return false;
    // Restored with no port-value callback and no flags, passing the host's features; the state is
    // freed straight after.
    lilv_state_restore (state, instance, nullptr, nullptr, 0, features);
    lilv_state_free (state);
    return true;
}

// Handle given to the plug-in's save call: it gathers the properties of one atom type, here the
// URID of atom:String, into newline-separated "KEY-URI<tab>VALUE" text.
struct SavedStrings
{
    const UridMap* urids;
    LV2_URID stringType;
    std::string text;

    // Properties of any other type, or empty ones, are skipped but still answered with success, so
    // they never make the plug-in's save fail. The value is cut at its first NUL within size, so a
    // trailing terminator is dropped and nothing past size is read. A key that cannot be unmapped
    // is written as "?". Example: key URI K, value "abc\0", size 4 gives the line "K<tab>abc".
    static LV2_State_Status store (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
    {
        auto& self = *static_cast<SavedStrings*> (handle);
        if (type == self.stringType && size > 0)
        {
            const auto* keyUri = self.urids->unmap (key);
            self.text += std::string (keyUri != nullptr ? keyUri : "?") + "\t"
                         + std::string (static_cast<const char*> (value), strnlen (static_cast<const char*> (value), size)) + "\n";
        }
        return LV2_STATE_SUCCESS;
    }
};

/** Asks the plug-in to save its state and writes its string properties to a file. */
bool saveStrings (LilvInstance* instance, const UridMap& urids, LV2_URID stringType, const std::string& path,
                  const LV2_Feature* const* features)
{
    // A plug-in without the state interface, or with no save function in it, cannot be saved and
    // yields false.
    const auto* iface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    if (iface == nullptr || iface->save == nullptr)
        return false;
    SavedStrings saved { &urids, stringType, {} };
    // The output file is opened only after save succeeds, so a failed save leaves any existing
    // file untouched; "wb" truncates it otherwise.
    if (iface->save (lilv_instance_get_handle (instance), SavedStrings::store, &saved, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                     features) != LV2_STATE_SUCCESS)
        return false;
    FILE* file = std::fopen (path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const auto written = std::fwrite (saved.text.data(), 1, saved.text.size(), file);
    // Success needs both a complete write and a successful close; an empty text still creates an
    // empty file.
    return std::fclose (file) == 0 && written == saved.text.size();
}

// Storage of 64-bit words gives the 8-byte alignment atoms need; the size rounds up to whole words
// plus one spare. Example: 65536 bytes give 8193 words, so capacity() is 65544.
struct AtomBuffer
{
    explicit AtomBuffer (size_t bytes) : storage ((bytes + 7) / 8 + 1) {}
    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (storage.data()); }
    size_t capacity() const { return storage.size() * sizeof (uint64_t); }
    std::vector<uint64_t> storage;
};
} // namespace

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf (stderr, "usage: quorvane-lv2-host URI IN.wav OUT.wav [--block N] [--set ID=VALUE ...] [--preset LABEL] [--save-state FILE]\n");
        return 2;
    }
    const std::string uri = argv[1];
    int blockSize = 512;
    std::vector<std::pair<std::string, float>> settings;
    std::string presetLabel, stateFile;
    // Options come in pairs from argv[4] on, and every option needs a value. A later --block or
    // --preset replaces an earlier one, while every --set is kept in order. --set needs an '='
    // that is not first; text after it that strtof cannot read gives 0.
    for (int i = 4; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return fail ("missing value after " + option);
        const std::string value = argv[++i];
        if (option == "--block")
            blockSize = std::atoi (value.c_str());
        else if (option == "--preset")
            presetLabel = value;
        else if (option == "--save-state")
            stateFile = value;
        else if (option == "--set" && value.find ('=') != std::string::npos && value.find ('=') > 0)
            settings.emplace_back (value.substr (0, value.find ('=')), std::strtof (value.c_str() + value.find ('=') + 1, nullptr));
        else
            return fail ("bad option " + option + " " + value);
    }
    // std::atoi gives 0 for a non-number, so such a --block value is refused here too.
    if (blockSize < 1 || blockSize > 65536)
        return fail ("bad block size");

    SF_INFO inInfo {};
    SNDFILE* in = sf_open (argv[2], SFM_READ, &inInfo);
    if (in == nullptr)
        return fail (std::string ("cannot read ") + argv[2]);
    const int fileChannels = inInfo.channels;
    // The whole file is read into memory as interleaved floats, frames times channels.
    std::vector<float> interleaved (static_cast<size_t> (inInfo.frames) * static_cast<size_t> (fileChannels));
    const auto framesRead = sf_readf_float (in, interleaved.data(), inInfo.frames);
    sf_close (in);
    if (framesRead != inInfo.frames)
        return fail ("short read");

    // The world, the plug-in and the features.
    quorvane::lv2::LilvHostSetup host (inInfo.samplerate, blockSize);
    const LilvPlugin* plugin = host.findPlugin (uri);
    if (plugin == nullptr)
        return fail ("no plug-in " + uri + " on LV2_PATH");

    // Refuse plainly when the plug-in needs something this host lacks.
    if (const auto missing = host.missingRequiredFeatures (plugin); ! missing.empty())
        return fail ("plug-in requires unsupported features:" + missing);

    auto& urids = host.urids();
    const auto* features = host.features();
    LilvInstance* instance = host.instantiate (plugin);
    if (instance == nullptr)
        return fail ("instantiation failed");

    // Ports.
    LilvNode* audioClass = lilv_new_uri (host.world(), LILV_URI_AUDIO_PORT);
    LilvNode* controlClass = lilv_new_uri (host.world(), LILV_URI_CONTROL_PORT);
    LilvNode* atomClass = lilv_new_uri (host.world(), LV2_ATOM__AtomPort);
    LilvNode* inputClass = lilv_new_uri (host.world(), LILV_URI_INPUT_PORT);
    LilvNode* optionalProperty = lilv_new_uri (host.world(), LV2_CORE__connectionOptional);

    // controlValues is indexed by port index and never resized, so the addresses handed to the
    // plug-in stay valid; the reserve keeps audioBuffers from reallocating while pointers into it
    // are handed out.
    const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> controlValues (numPorts, 0.0f);
    std::vector<std::vector<float>> audioBuffers;
    std::vector<uint32_t> audioInputs, audioOutputs;
    std::vector<std::unique_ptr<AtomBuffer>> atomBuffers;
    std::vector<std::pair<uint32_t, bool>> atomPorts; // index into atomBuffers, is input
    const LV2_URID sequenceType = urids.map (LV2_ATOM__Sequence), chunkType = urids.map (LV2_ATOM__Chunk);
    audioBuffers.reserve (numPorts);

    for (uint32_t i = 0; i < numPorts; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
        const bool isInput = lilv_port_is_a (plugin, port, inputClass);
        if (lilv_port_is_a (plugin, port, audioClass))
        {
            // audioInputs and audioOutputs hold indices into audioBuffers, in port order, not port
            // indices.
            audioBuffers.emplace_back (static_cast<size_t> (blockSize), 0.0f);
            (isInput ? audioInputs : audioOutputs).push_back (static_cast<uint32_t> (audioBuffers.size() - 1));
            lilv_instance_connect_port (instance, i, audioBuffers.back().data());
        }
        else if (lilv_port_is_a (plugin, port, controlClass))
        {
            LilvNode* def = nullptr;
            // A control port without a default starts at 0.
            lilv_port_get_range (plugin, port, &def, nullptr, nullptr);
            controlValues[i] = def != nullptr ? lilv_node_as_float (def) : 0.0f;
            lilv_node_free (def);
            lilv_instance_connect_port (instance, i, &controlValues[i]);
        }
        else if (lilv_port_is_a (plugin, port, atomClass))
        {
            // Every atom port, input or output, gets its own 64 KiB sequence buffer.
            atomBuffers.push_back (std::make_unique<AtomBuffer> (65536));
            atomPorts.emplace_back (static_cast<uint32_t> (atomBuffers.size() - 1), isInput);
            lilv_instance_connect_port (instance, i, atomBuffers.back()->sequence());
        }
        else if (! lilv_port_has_property (plugin, port, optionalProperty))
        {
            lilv_instance_free (instance);
            return fail ("port " + std::to_string (i) + " has a type this host does not know");
        }
    }
    lilv_node_free (audioClass);
    lilv_node_free (controlClass);
    lilv_node_free (atomClass);
    lilv_node_free (inputClass);
    lilv_node_free (optionalProperty);

    if (audioInputs.empty() || audioOutputs.empty())
    {
        lilv_instance_free (instance);
        return fail ("the plug-in has no audio inputs or outputs");
    }

    const int inputs = static_cast<int> (audioInputs.size()), outputs = static_cast<int> (audioOutputs.size());
    // Output samples are kept interleaved with one channel per audio output, for the WAV writer.
    std::vector<float> rendered (static_cast<size_t> (inInfo.frames) * static_cast<size_t> (outputs));

    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, host.map());
    const LV2_URID patchSet = urids.map (LV2_PATCH__Set), patchProperty = urids.map (LV2_PATCH__property),
                   patchValue = urids.map (LV2_PATCH__value);
    // Settings can only travel through an atom input, so with settings given at least one must
    // exist.
    bool anyInputSequence = false;
    for (const auto& port : atomPorts)
        anyInputSequence = anyInputSequence || port.second;
    if (! settings.empty() && ! anyInputSequence)
        return fail ("the plug-in has no control input to set parameters through");

    // The preset is restored before activation, so the first block already runs with its values.
    if (! presetLabel.empty() && ! restorePreset (host.world(), plugin, instance, host.map(), presetLabel, features))
        return fail ("the plug-in has no preset labelled '" + presetLabel + "'");

    lilv_instance_activate (instance);
    // The last block is shorter when the length is not a multiple of the block size. Example: 4800
    // frames in blocks of 512 give nine full blocks and a final one of 192.
    for (sf_count_t start = 0; start < inInfo.frames; start += blockSize)
    {
        const auto frames = static_cast<uint32_t> (std::min<sf_count_t> (blockSize, inInfo.frames - start));

        // The input sequence carries the settings before the first block and is
        // empty afterwards; an output sequence offers its whole capacity.
        for (const auto& [index, isInput] : atomPorts)
        {
            auto& buffer = *atomBuffers[index];
            auto* seq = buffer.sequence();
            if (isInput)
            {
                // Each input sequence is rewritten from the buffer's start every block, so an
                // earlier block's events are never seen again; every atom input receives the same
                // settings.
                lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (seq), buffer.capacity());
                LV2_Atom_Forge_Frame sequenceFrame;
                lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
                if (start == 0)
                {
                    for (const auto& [id, value] : settings)
                    {
                        LV2_Atom_Forge_Frame objectFrame;
                        // Every setting is an event at time 0 whose property is the URID of the
                        // plug-in URI, a colon and the ID; for example ID width under URI U maps
                        // "U:width".
                        lv2_atom_forge_frame_time (&forge, 0);
                        lv2_atom_forge_object (&forge, &objectFrame, 0, patchSet);
                        lv2_atom_forge_key (&forge, patchProperty);
                        lv2_atom_forge_urid (&forge, urids.map ((uri + ":" + id).c_str()));
                        lv2_atom_forge_key (&forge, patchValue);
                        lv2_atom_forge_float (&forge, value);
                        lv2_atom_forge_pop (&forge, &objectFrame);
                    }
                }
                lv2_atom_forge_pop (&forge, &sequenceFrame);
                if (seq->atom.type != sequenceType)
                    return fail ("the settings do not fit the control buffer");
            }
            else
            {
                // An output sequence is announced as a Chunk filling the buffer minus its header,
                // the space the plug-in may write into; this is repeated each block because the
                // plug-in overwrites the header with its output.
                seq->atom.size = static_cast<uint32_t> (buffer.capacity() - sizeof (LV2_Atom));
                seq->atom.type = chunkType;
            }
        }

        // A mono file feeds every input; otherwise channel c feeds input c.
        for (int c = 0; c < inputs; ++c)
        {
            auto& buffer = audioBuffers[audioInputs[static_cast<size_t> (c)]];
            // With more inputs than a multi-channel file has channels, the extra inputs get
            // silence. Example: a stereo file into three inputs leaves input 2 silent.
            const int source = fileChannels == 1 ? 0 : c;
            for (uint32_t n = 0; n < frames; ++n)
                buffer[n] = source < fileChannels ? interleaved[static_cast<size_t> (start + n) * static_cast<size_t> (fileChannels) + static_cast<size_t> (source)] : 0.0f;
        }

        // frames never exceeds blockSize, the length every audio buffer was sized for.
        lilv_instance_run (instance, frames);

        for (int c = 0; c < outputs; ++c)
        {
            // Output c of this block goes to interleaved slot (start + n) * outputs + c.
            const auto& buffer = audioBuffers[audioOutputs[static_cast<size_t> (c)]];
            for (uint32_t n = 0; n < frames; ++n)
                rendered[static_cast<size_t> (start + n) * static_cast<size_t> (outputs) + static_cast<size_t> (c)] = buffer[n];
        }
    }
    // State is saved after deactivation and before the instance is freed, since saving calls into
    // the live instance.
    lilv_instance_deactivate (instance);
    if (! stateFile.empty() && ! saveStrings (instance, urids, urids.map (LV2_ATOM__String), stateFile, features))
        return fail ("cannot save the plug-in's state to " + stateFile);
    lilv_instance_free (instance);

    // The output keeps the input's sample rate but has one channel per audio output, stored as
    // 32-bit float WAV.
    SF_INFO outInfo {};
    outInfo.samplerate = inInfo.samplerate;
    outInfo.channels = outputs;
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* out = sf_open (argv[3], SFM_WRITE, &outInfo);
    if (out == nullptr)
        return fail (std::string ("cannot write ") + argv[3]);
    const auto written = sf_writef_float (out, rendered.data(), inInfo.frames);
    sf_close (out);
    if (written != inInfo.frames)
    {
        // A partly written output file is deleted so that no truncated render is left behind.
        std::remove (argv[3]);
        return fail ("short write");
    }
    return 0;
}
