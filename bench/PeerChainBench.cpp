// Times a chain of LV2 plug-ins on lilv, the way a host runs them: the same
// uniform noise (48 kHz stereo, fixed seed) in fixed-size blocks, each plug-in's
// output feeding the next one's input, controls at their defaults unless set.
// A setting names a control port by symbol, or else a patch parameter of the
// plug-in (URI:NAME), which is sent as a patch:Set message before the first
// block, the way hosts set and automate such parameters. NAME=A~B automates
// it: before every block it moves along a ramp from A to B over 100 blocks.
// --state FILE after a plug-in's URI restores that plug-in's saved state (the
// bytes a JUCE plug-in's getStateInformation writes, e.g. quorvane-render
// --save-state) before it is activated, as a host does when it opens a
// project; settings only the state holds, such as oversampling, come from it.
// Prints the real-time factor (seconds of audio per second of thread CPU time,
// less the cost of reading the clock) of each plug-in and of the whole chain,
// from the fastest of the timed passes: the pass least disturbed by the rest
// of the machine, taken the same way for every plug-in.
//
// usage: quorvane-peer-bench [--seconds S] [--block N] [--passes P]
//                            URI [--state FILE] [NAME=VALUE|NAME=A~B ...] [-- URI [...]] ...
#include "JuceStateText.h"
#include "LilvHostSetup.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int channels = 2;

double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

/** What reading the thread clock twice costs; subtracted from every timed
    block, so that small blocks are not charged for the measurement. */
double timerOverhead()
{
    static const double overhead = []
    {
        constexpr int rounds = 20000;
        double least = 1.0;
        for (int repeat = 0; repeat < 5; ++repeat)
        {
            const auto start = threadSeconds();
            for (int i = 0; i < rounds; ++i)
                threadSeconds();
            least = std::min (least, (threadSeconds() - start) / rounds);
        }
        return least;
    }();
    return overhead;
}

struct Setting
{
    std::string name;
    float from, to; // equal unless automated
    bool automated() const { return from != to; }
    float at (long block) const { return from + (to - from) * (float) (block % 100) / 100.0f; }
};

struct Settings
{
    std::string uri;
    std::string stateFile; // empty: the plug-in's own starting state
    std::vector<Setting> controls;
};

/** Hands a JUCE plug-in its saved state the way JUCE's LV2 wrapper stores it:
    one string property, URI:StateString, holding the state bytes in JUCE's
    base64 form. */
class JuceStateRestorer
{
public:
    JuceStateRestorer (quorvane::lv2::UridMap& urids, const std::string& uri, const std::string& file)
        : key (urids.map (uri + ":StateString")), stringType (urids.map (LV2_ATOM__String))
    {
        text = juceStateText (file);
        if (text.empty())
            throw std::runtime_error ("cannot read the state " + file);
    }

    void restoreInto (LilvInstance* instance) const
    {
        const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
        const LV2_Feature* const noFeatures[] = { nullptr };
        if (state == nullptr || state->restore == nullptr
            || state->restore (lilv_instance_get_handle (instance), retrieve, const_cast<JuceStateRestorer*> (this), 0, noFeatures) != LV2_STATE_SUCCESS)
            throw std::runtime_error ("the plug-in did not take its state");
    }

private:
    static const void* retrieve (LV2_State_Handle handle, uint32_t wanted, size_t* size, uint32_t* type, uint32_t* flags)
    {
        const auto& self = *static_cast<const JuceStateRestorer*> (handle);
        if (wanted != self.key)
            return nullptr;
        *size = self.text.size() + 1;
        *type = self.stringType;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return self.text.c_str();
    }

    LV2_URID key, stringType;
    std::string text;
};

/** One instantiated plug-in with its port buffers. */
class Stage
{
public:
    Stage (quorvane::lv2::LilvHostSetup& host, const Settings& settings, int blockSize) : name (settings.uri)
    {
        auto* world = host.world();
        plugin = host.findPlugin (settings.uri);
        if (plugin == nullptr)
            throw std::runtime_error ("no plug-in " + settings.uri);
        instance = host.instantiate (plugin);
        if (instance == nullptr)
            throw std::runtime_error ("cannot instantiate " + settings.uri);

        LilvNode* audioClass = lilv_new_uri (world, LILV_URI_AUDIO_PORT);
        LilvNode* controlClass = lilv_new_uri (world, LILV_URI_CONTROL_PORT);
        LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
        LilvNode* inputClass = lilv_new_uri (world, LILV_URI_INPUT_PORT);
        const auto sequenceType = host.urids().map (LV2_ATOM__Sequence), chunkType = host.urids().map (LV2_ATOM__Chunk);

        const auto numPorts = lilv_plugin_get_num_ports (plugin);
        controls.assign (numPorts, 0.0f);
        audio.reserve (numPorts);
        atoms.reserve (numPorts);
        std::map<std::string, uint32_t> controlInputs;
        for (uint32_t i = 0; i < numPorts; ++i)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
            const bool isInput = lilv_port_is_a (plugin, port, inputClass);
            if (lilv_port_is_a (plugin, port, audioClass))
            {
                audio.emplace_back ((size_t) blockSize, 0.0f);
                (isInput ? inputs : outputs).push_back (audio.back().data());
                lilv_instance_connect_port (instance, i, audio.back().data());
            }
            else if (lilv_port_is_a (plugin, port, controlClass))
            {
                LilvNode* def = nullptr;
                lilv_port_get_range (plugin, port, &def, nullptr, nullptr);
                controls[i] = def != nullptr ? lilv_node_as_float (def) : 0.0f;
                lilv_node_free (def);
                if (isInput)
                    controlInputs[lilv_node_as_string (lilv_port_get_symbol (plugin, port))] = i;
                lilv_instance_connect_port (instance, i, &controls[i]);
            }
            else if (lilv_port_is_a (plugin, port, atomClass))
            {
                // An empty sequence in; a whole chunk offered out.
                atoms.emplace_back (8192, 0);
                auto* atom = reinterpret_cast<LV2_Atom_Sequence*> (atoms.back().data());
                atom->atom.type = isInput ? sequenceType : chunkType;
                atom->atom.size = isInput ? (uint32_t) sizeof (LV2_Atom_Sequence_Body)
                                          : (uint32_t) (atoms.back().size() * sizeof (uint64_t) - sizeof (LV2_Atom));
                atomPorts.push_back ({ atom, isInput });
                lilv_instance_connect_port (instance, i, atom);
            }
            else
                lilv_instance_connect_port (instance, i, nullptr);
        }
        lilv_node_free (audioClass);
        lilv_node_free (controlClass);
        lilv_node_free (atomClass);
        lilv_node_free (inputClass);
        atomTypes = { sequenceType, chunkType };

        for (const auto& setting : settings.controls)
        {
            const auto found = controlInputs.find (setting.name);
            if (found != controlInputs.end() && ! setting.automated())
                controls[found->second] = setting.from;
            else if (found != controlInputs.end())
                automatedPorts.push_back ({ found->second, setting });
            else if (hasAtomInput())
                patchSettings.push_back ({ host.urids().map (settings.uri + ":" + setting.name), setting });
            else
                throw std::runtime_error (settings.uri + " has no control input " + setting.name);
        }
        lv2_atom_forge_init (&forge, host.map());
        patchSet = host.urids().map (LV2_PATCH__Set);
        patchProperty = host.urids().map (LV2_PATCH__property);
        patchValue = host.urids().map (LV2_PATCH__value);
        if (inputs.size() != (size_t) channels || outputs.size() != (size_t) channels)
            throw std::runtime_error (settings.uri + " is not a stereo effect");
        if (! settings.stateFile.empty())
            JuceStateRestorer (host.urids(), settings.uri, settings.stateFile).restoreInto (instance);
        lilv_instance_activate (instance);
    }

    ~Stage()
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }

    Stage (const Stage&) = delete;
    Stage& operator= (const Stage&) = delete;

    /** Runs one block from `in` (one pointer per channel) and returns the CPU time it took. */
    double run (const float* const* in, uint32_t frames)
    {
        for (int ch = 0; ch < channels; ++ch)
            std::copy (in[ch], in[ch] + frames, inputs[(size_t) ch]);
        for (auto& [atom, isInput] : atomPorts)
        {
            atom->atom.type = isInput ? atomTypes.first : atomTypes.second;
            atom->atom.size = isInput ? (uint32_t) sizeof (LV2_Atom_Sequence_Body) : 8192 * sizeof (uint64_t) - sizeof (LV2_Atom);
            if (isInput)
                writeParameterChanges (atom);
        }
        for (const auto& [port, setting] : automatedPorts)
            controls[port] = setting.at (blocks);
        ++blocks;
        const auto start = threadSeconds();
        lilv_instance_run (instance, frames);
        return std::max (0.0, threadSeconds() - start - timerOverhead());
    }

    const float* const* output() const { return outputs.data(); }

    std::string name;
    double seconds = 0.0; // of the fastest timed pass
    double passSeconds = 0.0;

private:
    bool hasAtomInput() const
    {
        for (const auto& port : atomPorts)
            if (port.isInput)
                return true;
        return false;
    }

    // patch:Set messages: every parameter before the first block, the
    // automated ones before every block.
    void writeParameterChanges (LV2_Atom_Sequence* sequence)
    {
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (sequence), 8192 * sizeof (uint64_t));
        LV2_Atom_Forge_Frame sequenceFrame;
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
        for (const auto& [property, setting] : patchSettings)
        {
            if (blocks > 0 && ! setting.automated())
                continue;
            LV2_Atom_Forge_Frame objectFrame;
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_object (&forge, &objectFrame, 0, patchSet);
            lv2_atom_forge_key (&forge, patchProperty);
            lv2_atom_forge_urid (&forge, property);
            lv2_atom_forge_key (&forge, patchValue);
            lv2_atom_forge_float (&forge, setting.at (blocks));
            lv2_atom_forge_pop (&forge, &objectFrame);
        }
        lv2_atom_forge_pop (&forge, &sequenceFrame);
    }

    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::vector<float> controls;
    std::vector<std::vector<float>> audio;
    std::vector<float*> inputs, outputs;
    std::vector<std::vector<uint64_t>> atoms;
    struct AtomPort
    {
        LV2_Atom_Sequence* atom;
        bool isInput;
    };
    std::vector<AtomPort> atomPorts;
    std::pair<LV2_URID, LV2_URID> atomTypes;
    std::vector<std::pair<uint32_t, Setting>> automatedPorts;
    std::vector<std::pair<LV2_URID, Setting>> patchSettings;
    LV2_Atom_Forge forge {};
    LV2_URID patchSet = 0, patchProperty = 0, patchValue = 0;
    long blocks = 0;
};

int usage()
{
    std::fprintf (stderr, "usage: quorvane-peer-bench [--seconds S] [--block N] [--passes P] URI [--state FILE] [NAME=VALUE|NAME=A~B ...] [-- URI ...]\n");
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    double seconds = 20.0;
    int blockSize = 512, passes = 3;
    std::vector<Settings> chain;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if ((arg == "--seconds" || arg == "--block" || arg == "--passes") && i + 1 < argc)
        {
            const auto value = std::atof (argv[++i]);
            if (arg == "--seconds")
                seconds = value;
            else if (arg == "--block")
                blockSize = (int) value;
            else
                passes = (int) value;
        }
        else if (arg == "--")
            chain.emplace_back();
        else if (arg == "--state" && i + 1 < argc && ! chain.empty() && ! chain.back().uri.empty())
            chain.back().stateFile = argv[++i];
        else if (chain.empty() || chain.back().uri.empty())
        {
            if (chain.empty())
                chain.emplace_back();
            chain.back().uri = arg;
        }
        else if (arg.find ('=') != std::string::npos && arg.find ('=') > 0)
        {
            // NAME=VALUE, or NAME=A~B for a ramp over 100 blocks.
            const auto equals = arg.find ('=');
            char* end = nullptr;
            const auto from = std::strtof (arg.c_str() + equals + 1, &end);
            const auto to = *end == '~' ? std::strtof (end + 1, nullptr) : from;
            chain.back().controls.push_back ({ arg.substr (0, equals), from, to });
        }
        else
            return usage();
    }
    if (chain.empty() || chain.back().uri.empty() || blockSize < 1 || blockSize > 65536 || seconds <= 0.0 || passes < 1)
        return usage();

    // Uniform noise at half scale on both channels.
    const auto frames = (size_t) (seconds * sampleRate);
    std::vector<std::vector<float>> noise (channels, std::vector<float> (frames));
    std::mt19937 random (3);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    for (auto& channel : noise)
        for (auto& sample : channel)
            sample = uniform (random);

    try
    {
        quorvane::lv2::LilvHostSetup host (sampleRate, blockSize);
        std::vector<std::unique_ptr<Stage>> stages;
        for (const auto& settings : chain)
            stages.push_back (std::make_unique<Stage> (host, settings, blockSize));

        // The first pass warms caches and envelopes and is not counted.
        double chainSeconds = 0.0;
        for (int pass = 0; pass <= passes; ++pass)
        {
            for (auto& stage : stages)
                stage->passSeconds = 0.0;
            for (size_t start = 0; start < frames; start += (size_t) blockSize)
            {
                const auto n = (uint32_t) std::min<size_t> ((size_t) blockSize, frames - start);
                const float* in[channels] = { noise[0].data() + start, noise[1].data() + start };
                const float* const* signal = in;
                for (auto& stage : stages)
                {
                    stage->passSeconds += stage->run (signal, n);
                    signal = stage->output();
                }
            }
            if (pass == 0)
                continue;
            double passTotal = 0.0;
            for (auto& stage : stages)
            {
                stage->seconds = pass == 1 ? stage->passSeconds : std::min (stage->seconds, stage->passSeconds);
                passTotal += stage->passSeconds;
            }
            chainSeconds = pass == 1 ? passTotal : std::min (chainSeconds, passTotal);
        }

        for (const auto& stage : stages)
            std::printf ("%s xRealtime=%.1f\n", stage->name.c_str(), seconds / stage->seconds);
        std::printf ("chain xRealtime=%.1f\n", seconds / chainSeconds);
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "quorvane-peer-bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
