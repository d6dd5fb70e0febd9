// quorvane-render: runs the plug-in's processor over a WAV file, offline.

#include "PluginProcessor.h"
#include "RenderOptions.h"

#include <iostream>

namespace
{
using quorvane::render::RenderOptions;

struct RenderError
{
    juce::String message;
};

[[noreturn]] void failWith (const juce::String& message) { throw RenderError { message }; }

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
    if (reader->sampleRate <= 0.0)
        failWith ("invalid sample rate in " + file.getFileName());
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
    processor.setStateInformation (block.getData(), (int) block.getSize());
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
        for (juce::int64 position = 0; position < totalSamples; position += options.blockSize)
        {
            const auto count = (int) juce::jmin ((juce::int64) options.blockSize, totalSamples - position);
            block.setSize (channels, count, false, false, true);
            if (! reader.read (&block, 0, count, position, true, true))
                failWith ("read error in " + options.input.getFullPathName());
            processor.processBlock (block, midi);
            if (! writer->writeFromAudioSampleBuffer (block, 0, count))
                failWith ("write error in " + options.output.getFullPathName());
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

    try
    {
        auto reader = openInput (options.input);
        TWQuorvaneMidSideProcessorAudioProcessor processor;
        applyLayout (processor, (int) reader->numChannels);

        if (options.stateToLoad)
            loadState (processor, *options.stateToLoad);
        applyAssignments (processor, options);
        if (options.oversampling)
            processor.setOversamplingFactor (*options.oversampling);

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
