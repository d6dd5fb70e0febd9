// quorvane-render: runs the plug-in's processor over audio files, offline.

#include "AudioFiles.h"
#include "AudioMeasures.h"
#include "FactoryPresets.h"
#include "ParameterText.h"
#include "PluginProcessor.h"
#include "RenderChecks.h"
#include "RenderOptions.h"

#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace
{
using quorvane::render::AudioFileReader;
using quorvane::render::FileError;
using quorvane::render::RenderOptions;
using Processor = TWQuorvaneMidSideProcessorAudioProcessor;

// Every failure in rendering goes through here; main catches the FileError, prints its message and
// exits with 1, and any AtomicOutput still alive deletes its temporary file as the stack unwinds.
[[noreturn]] void failWith (const juce::String& message) { throw FileError { message }; }

void applyLayout (juce::AudioProcessor& processor, int channels)
{
    // A count of 1 asks for mono, and any other count asks for stereo; the input and output buses
    // always get the same set.
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (! processor.setBusesLayout (layout))
        failWith ("the processor refused a " + juce::String (channels) + "-channel layout");
}

void loadState (Processor& processor, const juce::File& file)
{
    juce::MemoryBlock block;
    // A missing file and an unreadable one both give the same message, before the bytes are
    // checked at all.
    if (! file.existsAsFile() || ! file.loadFileAsData (block))
        failWith ("state file not found: " + file.getFullPathName());
    // The processor ignores bytes that are not a state, as a host expects; here
    // that would render the defaults as if the state had been loaded.
    if (const auto problem = quorvane::render::describeStateProblem (file.getFullPathName(), block,
                                                                      processor.parameters.state.getType());
        problem.isNotEmpty())
        failWith (problem);
    // Reached only when describeStateProblem returned an empty string, so the bytes passed here
    // have already been checked against the state's type.
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

void loadPreset (Processor& processor, const juce::String& name)
{
    const auto& presets = quorvane::presets::factoryPresets();
    const auto* preset = quorvane::presets::findPreset (presets, name);
    // findPreset returns null when no preset has that name, and the message gives the count of
    // presets so the user knows where to look.
    if (preset == nullptr)
        failWith ("unknown preset '" + name + "'; there are " + juce::String ((int) presets.size())
                  + ", listed by quorvane-render --list-presets");
    quorvane::presets::applyPreset (processor, *preset);
}

void applyAssignments (Processor& processor, const RenderOptions& options)
{
    // Assignments run in command-line order, so when an ID is given twice, the later value is the
    // one left on the parameter.
    for (const auto& [id, text] : options.assignments)
    {
        auto* parameter = processor.parameters.getParameter (id);
        if (parameter == nullptr)
            failWith ("unknown parameter ID: " + id + " (quorvane-render --list-parameters lists them)");

        const auto typed = quorvane::render::readParameterValue (id, text);
        if (! typed.value)
            failWith (typed.error);
        // Compared in the parameter's own precision, so that the ends of a range
        // typed as text (0.1 for a Q) are inside it.
        const auto& range = parameter->getNormalisableRange();
        if (*typed.value < range.start || *typed.value > range.end)
            failWith ("bad value for " + id + ": " + text + " is outside " + juce::String (range.start) + " to "
                      + juce::String (range.end));

        // The range check above is on the plain value; convertTo0to1 then maps it to the
        // normalised 0 to 1 value that setValueNotifyingHost takes.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (*typed.value));
    }
}

/** Sets up a processor for a file of that many channels as the options ask. */
void configure (Processor& processor, const RenderOptions& options, int channels)
{
    // The order sets precedence: the layout comes first, then the loaded state, the preset and the
    // assignments, each able to override the one before; the listen mode is always set, so the
    // default stereo replaces whatever mode a loaded state carried.
    applyLayout (processor, channels);
    if (options.stateToLoad)
        loadState (processor, *options.stateToLoad);
    if (options.presetName)
        loadPreset (processor, *options.presetName);
    applyAssignments (processor, options);
    if (options.oversampling)
        processor.setOversamplingFactor (*options.oversampling);
    processor.setListenMode (options.listen);
    if (options.oversamplingMode)
        processor.setOversamplingMode (*options.oversamplingMode);
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    // With both files present they are compared by filesystem identity, so two different paths to
    // one file still match; the error_code makes a failed check return false instead of throwing.
    // If either file is missing, only the paths are compared.
    std::error_code error;
    if (a.exists() && b.exists())
        return std::filesystem::equivalent (a.getFullPathName().toStdString(), b.getFullPathName().toStdString(), error);
    return a == b;
}

/** Writes through a temporary file next to the target, moved into place only
    when everything has succeeded, so a failed run leaves no partial file. */
class AtomicOutput
{
public:
    explicit AtomicOutput (const juce::File& target)
        : file (target), temp (target.getSiblingFile ("." + target.getFileName() + ".partial"))
    {
    }

    // Always deletes the temporary file; after a successful commit it has already been moved away,
    // so this only removes files left by a failed run.
    ~AtomicOutput() { temp.deleteFile(); }

    const juce::File& getTarget() const { return file; }
    const juce::File& getTempFile() const { return temp; }

    void commit()
    {
        if (! temp.moveFileTo (file))
            failWith ("cannot write " + file.getFullPathName());
    }

private:
    juce::File file, temp;
};

/** An output's folder must exist and take a new file, before any rendering. */
void checkWritable (const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory())
        failWith ("output folder does not exist: " + folder.getFullPathName());
    if (target.isDirectory())
        failWith ("the output is a folder: " + target.getFullPathName());
    if (! folder.hasWriteAccess() || (target.exists() && ! target.hasWriteAccess()))
        failWith ("cannot write " + target.getFullPathName());
}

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
        // Clears the line only if a percentage was ever printed: the carriage return goes back to
        // the start and the escape sequence erases to the end of the line.
        if (enabled && lastPercent >= 0)
            std::cerr << "\r\033[K" << std::flush;
    }

    void update (juce::int64 done)
    {
        // For example, 44100 of 88200 samples gives 50; jmax keeps a zero total from dividing by
        // zero, and the product is taken in 64 bits.
        const auto percent = (int) (100 * done / juce::jmax ((juce::int64) 1, totalSamples));
        // Writes only when the whole percentage changes, so a file prints at most 101 updates
        // however many blocks it has.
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

/** One input and where its render goes, checked before anything is rendered. */
struct Job
{
    juce::File input;
    std::unique_ptr<AudioFileReader> reader;
    std::unique_ptr<AtomicOutput> output;
    quorvane::render::SoundFileFormat format;
};

// Does every check that needs no rendering: each reader is opened, its output format resolved and
// its target checked, so a bad argument fails before any audio is processed.
std::vector<Job> prepareJobs (const RenderOptions& options)
{
    const auto outputs = options.outputs();
    std::optional<quorvane::render::SoundFileFormat> depth;
    if (options.bitDepth)
        depth = quorvane::render::sampleFormatNamed (*options.bitDepth);
    if (options.outDir && ! options.outDir->isDirectory())
        failWith ("output folder does not exist: " + options.outDir->getFullPathName());

    std::vector<Job> jobs;
    for (size_t i = 0; i < options.inputs.size(); ++i)
    {
        const auto& input = options.inputs[i];
        // options.outputs() gives one file per input in the same order, so outputs[i] belongs to
        // inputs[i].
        const auto& output = outputs[i];
        auto reader = AudioFileReader::open (input);
        const auto format = quorvane::render::outputFormatFor (output, reader->info().format, depth);
        checkWritable (output);
        // Each output is checked against every input, not only its own, so one input's render can
        // never overwrite another input.
        for (const auto& other : options.inputs)
            if (isSameFile (other, output))
                failWith ("the output would overwrite the input " + other.getFullPathName() + "; give another output");
        // Duplicate targets are found by comparing paths, since none of these output files has
        // been created yet.
        for (const auto& job : jobs)
            if (job.output->getTarget() == output)
                failWith ("two inputs would render into " + output.getFullPathName());
        // Only the AtomicOutput is created here; its temporary file is written later, in
        // renderFile.
        jobs.push_back ({ input, std::move (reader), std::make_unique<AtomicOutput> (output), format });
    }
    if (options.stateToSave)
    {
        checkWritable (*options.stateToSave);
        for (const auto& job : jobs)
            if (isSameFile (job.input, *options.stateToSave) || job.output->getTarget() == *options.stateToSave)
                failWith ("--save-state would overwrite " + options.stateToSave->getFullPathName());
    }
    return jobs;
}

quorvane::measure::Summary renderFile (Processor& processor, Job& job, int blockSize,
                                       quorvane::measure::Summary& inputSummary)
{
    auto& reader = *job.reader;
    const auto channels = reader.info().numChannels;
    const auto rate = reader.info().sampleRate;
    const auto totalSamples = reader.info().numFrames;

    // Audio goes to the temporary file; the target itself changes only when run commits it.
    quorvane::render::AudioFileWriter writer (job.output->getTempFile(), job.format, channels, rate);
    quorvane::measure::SignalMeter inputMeter (channels, rate), outputMeter (channels, rate);

    processor.setNonRealtime (true);
    // The block size is the largest block the processor is told to expect; the last block may be
    // shorter.
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    ProgressLine progress (job.input.getFileName(), totalSamples);
    for (juce::int64 position = 0; position < totalSamples; position += blockSize)
    {
        // The last block holds what remains, e.g. 1000 frames at 512 gives blocks of 512 and 488.
        const auto count = (int) juce::jmin ((juce::int64) blockSize, totalSamples - position);
        // Shrinking with avoidReallocating set keeps the buffer's storage, so the short last block
        // allocates nothing.
        block.setSize (channels, count, false, false, true);
        reader.read (block, count);
        inputMeter.add (block, count);
        // The block is processed in place, so the meters on either side of this call measure the
        // same samples before and after.
        processor.processBlock (block, midi);
        outputMeter.add (block, count);
        writer.write (block, count);
        progress.update (position + count);
    }
    processor.releaseResources();
    writer.close();
    inputSummary = inputMeter.summary();
    return outputMeter.summary();
}

int run (const RenderOptions& options)
{
    auto jobs = prepareJobs (options);

    // The settings are checked once before anything is rendered.
    {
        Processor processor;
        // A processor configured with the first input's channel count and then dropped at the
        // closing brace, so a bad state, preset or parameter value stops the run here.
        configure (processor, options, jobs.front().reader->info().numChannels);
    }

    std::unique_ptr<AtomicOutput> state;
    for (auto& job : jobs)
    {
        // Each file gets a fresh processor, so no internal state carries over from the file
        // before.
        Processor processor;
        configure (processor, options, job.reader->info().numChannels);
        quorvane::measure::Summary before {};
        const auto after = renderFile (processor, job, options.blockSize, before);
        std::cout << job.input.getFileName() << " -> " << job.output->getTarget().getFileName() << ": "
                  << quorvane::measure::describeChange (before, after) << std::endl;

        // The state is taken once, from the first job's processor after its render, and written to
        // a temporary file that is committed with the others.
        if (options.stateToSave && state == nullptr)
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            state = std::make_unique<AtomicOutput> (*options.stateToSave);
            if (! state->getTempFile().replaceWithData (block.getData(), block.getSize()))
                failWith ("cannot write " + options.stateToSave->getFullPathName());
        }
    }

    // Outputs move into place only after every file has rendered, with the saved state last.
    for (auto& job : jobs)
        job.output->commit();
    if (state != nullptr)
        state->commit();
    return 0;
}

void listPresets()
{
    for (const auto& preset : quorvane::presets::factoryPresets())
        std::cout << preset.name << "\t" << preset.description << "\n";
}
} // namespace

int main (int argc, char* argv[])
{
    // argv[0] is skipped, since parseArguments takes the command line without the program name.
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = quorvane::render::parseArguments (args, juce::File::getCurrentWorkingDirectory());
    if (! parsed.options)
    {
        std::cerr << "quorvane-render: " << parsed.error << std::endl;
        // Exit code 2 marks a command-line error; failures while rendering exit with 1.
        return 2;
    }

    const auto& options = *parsed.options;
    switch (options.request)
    {
        // Help, version and the parameter listing are answered here, before JUCE is initialised.
        case quorvane::render::Request::help: std::cout << quorvane::render::usage(); return 0;
        case quorvane::render::Request::version: std::cout << "quorvane-render " << QUORVANE_VERSION << std::endl; return 0;
        case quorvane::render::Request::listParameters: std::cout << quorvane::render::parameterListing(); return 0;
        case quorvane::render::Request::listPresets:
        case quorvane::render::Request::render: break;
    }

    // Listing presets and rendering both go past this point, after JUCE has been initialised.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    if (options.request == quorvane::render::Request::listPresets)
    {
        listPresets();
        return 0;
    }

    // Only FileError is caught here; any other exception leaves main uncaught.
    try
    {
        return run (options);
    }
    catch (const FileError& error)
    {
        std::cerr << "quorvane-render: " << error.message << std::endl;
        return 1;
    }
}
