// quorvane-render: runs the plug-in's processor over a WAV file, offline.

#include "FactoryPresets.h"
#include "PluginProcessor.h"
#include "RenderChecks.h"
#include "RenderOptions.h"

#include <iostream>
#include <unistd.h>

namespace
{
using quorvane::render::RenderOptions;

struct RenderError
{
    juce::String message;
};

[[noreturn]] void failWith (const juce::String& message) { throw RenderError { message }; }

/** The framework's reader pads a cut-off file with silence; a render of it
    would look complete. */
void checkComplete (const juce::File& file, const juce::AudioFormatReader& reader)
{
    juce::FileInputStream stream (file);
    const auto frames = stream.openedOk() ? quorvane::render::inspectWavFrames (stream) : std::nullopt;
    if (! frames)
        failWith ("cannot find the audio data in " + file.getFullPathName());
    const auto promised = juce::jmax (frames->promised, reader.lengthInSamples);
    if (frames->found < promised)
        failWith (file.getFileName() + " is truncated: its header promises " + juce::String (promised)
                  + " frames, the file holds " + juce::String (frames->found));
}

std::unique_ptr<juce::AudioFormatReader> openInput (const juce::File& file)
{
    if (! file.existsAsFile())
        failWith ("input file not found: " + file.getFullPathName());

    juce::WavAudioFormat wav;
    auto stream = file.createInputStream();
    if (stream == nullptr)
        failWith ("cannot read " + file.getFullPathName());

    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));
    if (reader == nullptr)
        failWith ("not a WAV file: " + file.getFullPathName());
    if (reader->numChannels != 1 && reader->numChannels != 2)
        failWith ("only mono and stereo files are supported, " + file.getFileName() + " has "
                  + juce::String (reader->numChannels) + " channels");
    if (const auto problem = quorvane::render::describeSampleRateProblem (file.getFileName(), reader->sampleRate);
        problem.isNotEmpty())
        failWith (problem);
    checkComplete (file, *reader);
    return reader;
}

void applyLayout (juce::AudioProcessor& processor, int channels)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (! processor.setBusesLayout (layout))
        failWith ("the processor refused a " + juce::String (channels) + "-channel layout");
}

void loadState (TWQuorvaneMidSideProcessorAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock block;
    if (! file.existsAsFile() || ! file.loadFileAsData (block))
        failWith ("state file not found: " + file.getFullPathName());
    // The processor ignores bytes that are not a state, as a host expects; here
    // that would render the defaults as if the state had been loaded.
    if (const auto problem = quorvane::render::describeStateProblem (file.getFullPathName(), block,
                                                                      processor.parameters.state.getType());
        problem.isNotEmpty())
        failWith (problem);
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

void loadPreset (TWQuorvaneMidSideProcessorAudioProcessor& processor, const juce::String& name)
{
    const auto& presets = quorvane::presets::factoryPresets();
    const auto* preset = quorvane::presets::findPreset (presets, name);
    if (preset == nullptr)
        failWith ("unknown preset '" + name + "'; there are " + juce::String ((int) presets.size())
                  + ", listed by quorvane-render --list-presets");
    quorvane::presets::applyPreset (processor, *preset);
}

void listPresets()
{
    for (const auto& preset : quorvane::presets::factoryPresets())
        std::cout << preset.name << "\t" << preset.description << "\n";
}

void applyAssignments (TWQuorvaneMidSideProcessorAudioProcessor& processor, const RenderOptions& options)
{
    for (const auto& [id, text] : options.assignments)
    {
        auto* parameter = processor.parameters.getParameter (id);
        if (parameter == nullptr)
            failWith ("unknown parameter ID: " + id);

        const auto value = quorvane::render::parseNumber (text);
        const auto& range = parameter->getNormalisableRange();
        if (! value)
            failWith ("bad value for " + id + ": '" + text + "' is not a number");
        // Compared in the parameter's own precision, so that the ends of a range
        // typed as text (0.1 for a Q) are inside it.
        if ((float) *value < range.start || (float) *value > range.end)
            failWith ("bad value for " + id + ": " + text + " is outside " + juce::String (range.start) + " to "
                      + juce::String (range.end));

        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) *value));
    }
}

/** Writes through a temporary file next to the target, moved into place only
    when complete, so a failed run leaves no partial file. */
class AtomicOutput
{
public:
    explicit AtomicOutput (const juce::File& target) : file (target), temp (target.getSiblingFile ("." + target.getFileName() + ".partial"))
    {
        if (! target.getParentDirectory().isDirectory())
            failWith ("output folder does not exist: " + target.getParentDirectory().getFullPathName());
    }

    ~AtomicOutput() { temp.deleteFile(); }

    const juce::File& getTempFile() const { return temp; }

    void commit()
    {
        if (! temp.moveFileTo (file))
            failWith ("cannot write " + file.getFullPathName());
    }

private:
    juce::File file, temp;
};

/** A percentage on standard error, only when a person is watching it. */
class ProgressLine
{
public:
    ProgressLine (juce::String name, juce::int64 total)
        : fileName (std::move (name)), totalSamples (total), enabled (isatty (STDERR_FILENO) != 0 && total > 0)
    {
    }

    ~ProgressLine()
    {
        if (enabled && lastPercent >= 0)
            std::cerr << "\r\033[K" << std::flush;
    }

    void update (juce::int64 done)
    {
        const auto percent = (int) (100 * done / juce::jmax ((juce::int64) 1, totalSamples));
        if (! enabled || percent == lastPercent)
            return;
        lastPercent = percent;
        std::cerr << "\rquorvane-render: " << fileName << " " << percent << "%" << std::flush;
    }

private:
    juce::String fileName;
    juce::int64 totalSamples;
    bool enabled;
    int lastPercent = -1;
};

void renderFile (TWQuorvaneMidSideProcessorAudioProcessor& processor, juce::AudioFormatReader& reader,
                 const RenderOptions& options)
{
    const auto channels = (int) reader.numChannels;
    const auto totalSamples = reader.lengthInSamples;

    AtomicOutput output (options.output);
    {
        auto stream = std::make_unique<juce::FileOutputStream> (output.getTempFile());
        if (! stream->openedOk())
            failWith ("cannot write " + options.output.getFullPathName());

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), reader.sampleRate, (unsigned int) channels, 32, {}, 0));
        if (writer == nullptr)
            failWith ("cannot create a WAV writer for " + options.output.getFullPathName());
        stream.release();

        processor.setNonRealtime (true);
        processor.prepareToPlay (reader.sampleRate, options.blockSize);

        juce::AudioBuffer<float> block (channels, options.blockSize);
        juce::MidiBuffer midi;
        ProgressLine progress (options.input.getFileName(), totalSamples);
        for (juce::int64 position = 0; position < totalSamples; position += options.blockSize)
        {
            const auto count = (int) juce::jmin ((juce::int64) options.blockSize, totalSamples - position);
            block.setSize (channels, count, false, false, true);
            if (! reader.read (&block, 0, count, position, true, true))
                failWith ("read error in " + options.input.getFullPathName());
            processor.processBlock (block, midi);
            if (! writer->writeFromAudioSampleBuffer (block, 0, count))
                failWith ("write error in " + options.output.getFullPathName());
            progress.update (position + count);
        }
        processor.releaseResources();

        if (! writer->flush())
            failWith ("write error in " + options.output.getFullPathName());
    }
    output.commit();
}

void saveState (TWQuorvaneMidSideProcessorAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    AtomicOutput output (file);
    if (! output.getTempFile().replaceWithData (block.getData(), block.getSize()))
        failWith ("cannot write " + file.getFullPathName());
    output.commit();
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = quorvane::render::parseArguments (args, juce::File::getCurrentWorkingDirectory());
    if (! parsed.options)
    {
        std::cerr << "quorvane-render: " << parsed.error << std::endl;
        return 2;
    }

    const auto& options = *parsed.options;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    if (options.listPresets)
    {
        listPresets();
        return 0;
    }

    try
    {
        auto reader = openInput (options.input);
        TWQuorvaneMidSideProcessorAudioProcessor processor;
        applyLayout (processor, (int) reader->numChannels);

        if (options.stateToLoad)
            loadState (processor, *options.stateToLoad);
        if (options.presetName)
            loadPreset (processor, *options.presetName);
        applyAssignments (processor, options);
        if (options.oversampling)
            processor.setOversamplingFactor (*options.oversampling);
        if (options.oversamplingMode)
            processor.setOversamplingMode (*options.oversamplingMode);

        renderFile (processor, *reader, options);

        if (options.stateToSave)
            saveState (processor, *options.stateToSave);
    }
    catch (const RenderError& error)
    {
        std::cerr << "quorvane-render: " << error.message << std::endl;
        return 1;
    }

    return 0;
}
